#!/usr/bin/env bash
# Replays dragging between windows with real pointer events (xdotool mousedown, mousemove,
# mouseup) under Xvfb and openbox, on temporary drives, HOME and XDG directories, and checks the
# results with unzip. Leaves screenshots in the output directory. Not run by ctest.
#   tests/qa/dragdrop.sh [output dir] [build dir] [display]   (defaults: qa-dragdrop/, build/, :11)
# The pointer positions assume the 1920x1080 screen and the two windows tiled side by side
# (the file manager left, the archive right) that a fresh start with one archive gives.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${2:-$top/build}")
kelmar=$build/shell/kelmar
recorder=$build/tests/dragdrop/droprecorder
display=${3:-:11}
for needed in Xvfb xdotool openbox unzip zip import "$kelmar" "$recorder"; do
  command -v "$needed" >/dev/null || { echo "missing $needed" >&2; exit 1; }
done
out=$(realpath -m "${1:-qa-dragdrop}")
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{c/data/sub,c/work,d/tmp,home,config,run}
chmod 700 "$work/run"
printf '[General]\nShowWelcome=FALSE\nLastWindowPos=0,0,1900,1040,1\n' > "$work/KELMAR.INI"
export KELMAR_INI=$work/KELMAR.INI KELMAR_DRIVES="*=none;C=$work/c;D=$work/d" TMPDIR=$work/d/tmp
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
cp /etc/os-release "$work/c/data/a.txt"
cp /etc/hostname "$work/c/data/sub/c.txt"
mkdir -p "$work/src/docs/old"
cp /etc/services "$work/src/docs/old/o.txt" 2>/dev/null || seq 1 500 > "$work/src/docs/old/o.txt"
echo c > "$work/src/docs/c.txt"
(cd "$work/src" && zip -qr "$work/d/src.zip" docs)

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$kelmar" 'd:\src.zip' >"$out/kelmar.log" 2>&1 &
kelmar_pid=$!
pids+=($kelmar_pid)
sleep 4
xdotool key F12
sleep 1.5

failures=0
check() {  # check <what> <command...>
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok     $what"; else echo "FAILED $what"; failures=$((failures + 1)); fi
}
shot() { import -window root "$out/$1.png"; }
drag() {  # drag x1 y1 x2 y2 [key held while moving] [screenshot while over the target]
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.3
  xdotool mousemove $(($1 + 5)) $(($2 + 12)); sleep 0.3
  [ -n "${5:-}" ] && xdotool keydown "$5"
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8)); sleep 0.15
  done
  sleep 0.5
  [ -n "${6:-}" ] && shot "$6"
  xdotool mouseup 1
  [ -n "${5:-}" ] && xdotool keyup "$5"
  sleep 2.5
}
shot 01-start
staging_left() { [ -z "$(ls "$work/d/tmp")" ]; }

# A file manager folder onto the archive's directory row "docs".
drag 50 153 1038 128 "" 02-over-docs
shot 03-folder-added
check "folder added below the row" sh -c "unzip -l '$work/d/src.zip' | grep -q 'docs/data/sub/c.txt'"
check "no staging left" staging_left

# The archive directory docs\old onto the file manager row "work": only its last level arrives.
drag 1038 176 50 169 "" 04-over-work
shot 05-extracted
check "directory extracted as work\\old" cmp "$work/src/docs/old/o.txt" "$work/c/work/old/o.txt"
check "no docs level on the disk" test ! -e "$work/c/work/docs"

# Shift moves a file of the file manager onto the archive's file list showing docs\data; the
# delete is confirmed.
xdotool mousemove 1038 144 click 1
sleep 1
drag 200 157 1300 420 shift 06-over-files
shot 07-delete-question
xdotool mousemove 810 575 click 1
sleep 1.5
shot 08-moved
check "moved file added" sh -c "unzip -l '$work/d/src.zip' | grep -q 'docs/data/o.txt'"
check "moved file gone from the disk" test ! -e "$work/c/work/old/o.txt"
check "archive tests clean" unzip -tq "$work/d/src.zip"
check "no staging left" staging_left

# Another program: the recorder window over the empty lower right of the archive's file list,
# which still shows docs\data (a.txt on the first row, o.txt on the second).
echo "from another program" > "$work/c/gift.txt"
"$recorder" "$work/recorded.txt" "$work/c/gift.txt" -geometry 500x300+1350+650 >"$out/recorder.log" 2>&1 &
pids+=($!)
sleep 2
xdotool search --sync --name '^Drop Recorder$' windowactivate --sync windowmove 1350 650 >/dev/null
sleep 0.5
shot 09-recorder
drag 1141 133 1600 800 "" 10-over-recorder
cp "$work/recorded.txt" "$out/" 2>/dev/null || true
recorded=$(cut -f1 "$work/recorded.txt" 2>/dev/null | head -1 || true)
staged=$(printf '%s' "${recorded#file://}" | python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.stdin.read()))')
check "the other program got one file URI" test "$(grep -c '^file:///.*/a\.txt'$'\t''267$' "$work/recorded.txt")" = 1
check "the extracted file is the entry" cmp "$work/c/data/a.txt" "$staged"
check "extracted into the temporary directory" test "${staged#"$work/d/tmp/"}" != "$staged"

# The recorder's file onto the archive's file list: added to docs\data, kept on the disk.
drag 1600 800 1300 420 "" 11-over-files-from-recorder
shot 12-added-from-recorder
check "another program's file added" sh -c "unzip -l '$work/d/src.zip' | grep -q 'docs/data/gift.txt'"
check "another program's file kept" test -f "$work/c/gift.txt"
check "archive tests clean" unzip -tq "$work/d/src.zip"

# The extracted copy lives until the program ends.
xdotool search --onlyvisible --name '^Kelmar' windowactivate --sync key --clearmodifiers alt+F4 || true
for i in $(seq 1 20); do kill -0 "$kelmar_pid" 2>/dev/null || break; sleep 0.5; done
shot 13-closed
check "kelmar ended" sh -c "! kill -0 $kelmar_pid"
check "no staging left at the end" staging_left

echo "screenshots in $out"
[ "$failures" -eq 0 ]
