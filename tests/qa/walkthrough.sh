#!/usr/bin/env bash
# Replays the core of the hands-on walkthrough of the archive and file manager windows with real
# input events (xdotool) under Xvfb and a small window manager, with a temporary KELMAR.INI, drive
# table, HOME and XDG directories. It checks the results on disk with unzip and Python's zipfile and
# leaves screenshots to look at in the output directory. Not run by ctest.
#   tests/qa/walkthrough.sh [output dir] [build dir]     (defaults: qa-walkthrough/, build/)
# Needs: Xvfb, xdotool, openbox (apt-get install xvfb xdotool openbox), unzip, python3.
# Without a window manager Qt never sees its window as active and no accelerator fires.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${2:-$top/build}")
kelmar=$build/shell/kelmar grab=$build/tests/shell/screengrab
for needed in Xvfb xdotool openbox unzip python3 "$kelmar" "$grab"; do
  command -v "$needed" >/dev/null || { echo "missing $needed (install it or build first)" >&2; exit 1; }
done
out=$(realpath -m "${1:-qa-walkthrough}")
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{a,c,d,home,config,run}
chmod 700 "$work/run"
printf '[General]\nShowWelcome=FALSE\nLastWindowPos=0,0,1024,768,1\n' > "$work/KELMAR.INI"
export KELMAR_INI=$work/KELMAR.INI
export KELMAR_DRIVES="*=none;A=$work/a,removable;C=$work/c;D=$work/d"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run

mkdir -p "$work/c/data/sub" "$work/c/docs"
for i in 1 2 3; do seq 1 $((i * 3000)) > "$work/c/data/file$i.txt"; done
head -c 20000 /dev/urandom > "$work/c/data/random.bin"
echo hello > "$work/c/data/sub/inner.txt"
echo readme > "$work/c/docs/README"
echo hidden > "$work/c/.hidden"

display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

failures=0
check() {  # check <what> <command...>
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok     $what"; else echo "FAILED $what"; failures=$((failures + 1)); fi
}
shot() { "$grab" "$out/$1.png"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.8; }
typed() { xdotool type --delay 25 "$1"; sleep 0.3; }

start_kelmar() {
  "$kelmar" >"$out/kelmar.log" 2>&1 &
  kelmar_pid=$!
  pids+=("$kelmar_pid")
  sleep 3
  xdotool search --sync --name '^Kelmar' windowactivate >/dev/null 2>&1 || true
  sleep 0.5
}
zip=$work/c/test.zip


start_kelmar
shot 01-start

# New archive, typed as a DOS path.
keys ctrl+n
typed 'c:\test.zip'
keys Return
shot 02-new-archive

# Add four files from c:\data (Ins = Add; a DOS directory typed into the dialog is entered).
keys Insert
typed 'c:\data'
keys Return
typed '"file1.txt" "file2.txt" "file3.txt" "random.bin"'
keys Return
sleep 1.5
shot 03-added
check "four entries added" python3 -c "import zipfile,sys; sys.exit(len(zipfile.ZipFile('$zip').namelist()) != 4)"
check "archive tests clean" unzip -tq "$zip"

# Select all in the file list and extract to d:\out.
keys ctrl+a ctrl+e
keys ctrl+a
typed 'd:\out'
keys Return
sleep 1.5
shot 04-extracted
check "extracted file matches" cmp "$work/c/data/file2.txt" "$work/d/out/file2.txt"

# Verify: the information box is answered with Enter.
keys ctrl+v
sleep 1
shot 05-verified
keys Return

# Comment.
keys ctrl+m
typed 'walkthrough comment'
keys Tab space
sleep 1
check "comment written" sh -c "unzip -z '$zip' | grep -q 'walkthrough comment'"

# A second file manager window, then exit and start again.
keys F9
keys F12
shot 06-before-exit
keys alt+F4
sleep 2
check "program ended on Exit" sh -c "! kill -0 $kelmar_pid"
check "window counts written" grep -q '^FileManagers=2' "$KELMAR_INI"
check "archive reopened next time" grep -qi '^ArchiveFile=c:\\test.zip' "$KELMAR_INI"

start_kelmar
keys Escape
shot 07-restarted
keys alt+F4

echo "screenshots in $out"
[ "$failures" -eq 0 ]
