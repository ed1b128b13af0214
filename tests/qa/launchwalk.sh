#!/usr/bin/env bash
# Launching archive entries with real input events (xdotool) under Xvfb and openbox: a zip made by
# Info-ZIP, a recorder program that writes down the arguments it gets, the desktop's default
# application for text/plain in temporary XDG directories, an association made in the Associate
# dialog, a changed file stored back, and the close check. Checks the results on disk and leaves
# screenshots in the output directory. Not run by ctest.
#   tests/qa/launchwalk.sh [output dir] [build dir]     (defaults: qa-launch/, build/)
# Needs: Xvfb, xdotool, openbox, zip, unzip.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${2:-$top/build}")
kelmar=$build/shell/kelmar grab=$build/tests/shell/screengrab
for needed in Xvfb xdotool openbox zip unzip "$kelmar" "$grab"; do
  command -v "$needed" >/dev/null || { echo "missing $needed (install it or build first)" >&2; exit 1; }
done
out=$(realpath -m "${1:-qa-launch}")
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  cp "$work/recorder.log" "$work/REG.DAT" "$out/" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{c,home,config,data/applications,run,tmp,src/docs}
chmod 700 "$work/run"
printf '[General]\nShowWelcome=FALSE\nLastWindowPos=0,0,1024,768,1\nTempFilePath=c:\\tmp\n[Zip]\nLaunchDblClk=TRUE\n' \
  > "$work/KELMAR.INI"
export KELMAR_INI=$work/KELMAR.INI
export KELMAR_DRIVES="*=none;C=$work/c"
# The system data directories stay: they hold the MIME database; the user's mimeapps.list wins.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_DATA_DIRS=/usr/share
export XDG_CONFIG_DIRS=/etc/xdg XDG_RUNTIME_DIR=$work/run
unset XDG_CURRENT_DESKTOP
mkdir -p "$work/c/tmp"

log=$work/recorder.log
cat > "$work/recorder" <<RECORDER
#!/bin/sh
echo "argc=\$#" >> "$log"
for a in "\$@"; do echo "arg=[\$a]" >> "$log"; done
for f in "\$@"; do file="\$f"; done
stat -c 'mode=%a' "\$file" "\$(dirname "\$file")" >> "$log"
case "\$file" in */notes.txt) echo "changed by the recorder" >> "\$file" ;; esac
sleep "\${RECORDER_SECONDS:-4}"
echo end >> "$log"
RECORDER
chmod +x "$work/recorder"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s --desktop %%f\nMimeType=text/plain;\n' \
  "$work/recorder" > "$work/data/applications/recorder.desktop"
printf '[Default Applications]\ntext/plain=recorder.desktop\n' > "$work/config/mimeapps.list"

echo "the readme" > "$work/src/readme.txt"
echo "notes" > "$work/src/docs/notes.txt"
echo "numbers" > "$work/src/report.kq1"
echo "hostile" > "$work/src/\$(touch PWNED); -rf x.txt"
(cd "$work/src" && zip -q -r "$work/c/test.zip" .)
zip=$work/c/test.zip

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
# Rows of the archive window's lists where this window layout puts them.
file_row() { xdotool mousemove 480 $((114 + 16 * $1)) click 1; sleep 0.5; }
tree_row() { xdotool mousemove 310 $((92 + 16 * $1)) click 1; sleep 0.8; }
no_temporary_files() { [ -z "$(ls -A "$work/c/tmp")" ]; }
ends() { touch "$log"; grep -c '^end' "$log" || true; }
wait_for_end() { for _ in $(seq 100); do [ "$(ends)" -ge "$1" ] && break; sleep 0.1; done; sleep 0.5; }

"$kelmar" 'c:\test.zip' >"$out/kelmar.log" 2>&1 &
kelmar_pid=$!
pids+=("$kelmar_pid")
sleep 3
xdotool search --sync --name '^Kelmar' windowactivate >/dev/null 2>&1 || true
sleep 0.5

# The file list: the hostile name sorts first, then readme.txt, then report.kq1.
file_row 0
shot 01-archive
keys Return
wait_for_end 1
check "hostile name reached the program as one argument" grep -qF 'arg=[' "$log"
check "exactly two arguments" grep -q '^argc=2$' "$log"
check "nothing ran from the name" test ! -e PWNED -a ! -e "$work/PWNED" -a ! -e "$work/c/tmp/PWNED"
check "private file in a private directory" sh -c "grep -q '^mode=600' '$log' && grep -q '^mode=700' '$log'"
check "temporary file and directory gone after the end" no_temporary_files

# readme.txt goes to the desktop's default application for text/plain.
file_row 1
keys Return
wait_for_end 2
check "desktop default started with --desktop" grep -q 'arg=\[--desktop\]' "$log"
check "readme.txt launched" grep -q 'readme.txt\]' "$log"

# report.kq1 has no association anywhere: message 142, then the Associate dialog.
file_row 2
keys Return
shot 02-no-association
keys Return
shot 03-associate-dialog
typed 'KQ report'
keys Tab
typed "$work/recorder --associated"
shot 04-associate-filled
keys Return
wait_for_end 3
check "association written to REG.DAT" grep -q '^@=kq1file' "$work/REG.DAT"
check "associated program started" grep -q 'arg=\[--associated\]' "$log"

# docs/notes.txt is changed by the recorder: the update question, Yes stores it back.
tree_row 1
file_row 0
keys Return
wait_for_end 4
shot 05-update-question
keys Return
sleep 1.5
check "changed entry stored back" sh -c "unzip -p '$zip' docs/notes.txt | grep -q 'changed by the recorder'"
check "archive tests clean" unzip -tq "$zip"

# The close check while a launched program still runs: Yes keeps Kelmar open.
tree_row 0
file_row 1
keys Return
keys alt+F4
shot 06-close-check
keys Return
sleep 1
check "Kelmar still open after Yes" kill -0 "$kelmar_pid"
wait_for_end 5
keys alt+F4
sleep 2
check "Kelmar closed once the program ended" sh -c "! kill -0 $kelmar_pid"
check "no temporary files left" no_temporary_files

echo "screenshots in $out"
[ "$failures" -eq 0 ]
