#!/usr/bin/env bash
# A walk through the desktop behaviours under Xvfb and openbox with real input events (xdotool),
# a temporary KELMAR.INI, drive table, HOME and XDG directories:
#   - open an archive that Info-ZIP encrypted with the traditional method, no password set:
#     extracting asks for it (a wrong one first, then the right one) and extracts;
#   - add a folder into the folder viewed in the archive;
#   - Extract Here: into a new folder named after the archive (the password is kept for the session);
#   - create and delete a file from the shell while a file manager window shows its directory;
#   - delete a file in the file manager: it goes to the Trash with its .trashinfo.
# Checks the results on disk and leaves screenshots in the output directory. Not run by ctest.
#   tests/qa/desktop_walk_b.sh [output dir] [build dir] [display]   (defaults: qa-desktop-b/, build/, :17)
# Needs: Xvfb, xdotool, openbox, zip, unzip.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${2:-$top/build}")
kelmar=$build/shell/kelmar grab=$build/tests/shell/screengrab
for needed in Xvfb xdotool openbox zip unzip "$kelmar" "$grab"; do
  command -v "$needed" >/dev/null || { echo "missing $needed (install it or build first)" >&2; exit 1; }
done
out=$(realpath -m "${1:-qa-desktop-b}")
display=${3:-:17}
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{a,c,d,home/data,config,run}
chmod 700 "$work/run"
printf '[General]\nShowWelcome=FALSE\nLastWindowPos=0,0,1600,1000,1\n' > "$work/KELMAR.INI"
export KELMAR_INI=$work/KELMAR.INI
export KELMAR_DRIVES="*=none;A=$work/a,removable;C=$work/c;D=$work/d"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/run

# The encrypted archive is Info-ZIP's, made with -P (traditional PKWARE encryption).
mkdir -p "$work/c/in/docs" "$work/c/src/proj/sub"
echo "first secret" > "$work/c/in/one.txt"
echo "docs readme" > "$work/c/in/docs/readme.txt"
(cd "$work/c/in" && zip -q -r -P secret ../secret.zip one.txt docs)
echo "int main() { return 0; }" > "$work/c/src/proj/main.c"
echo "deep" > "$work/c/src/proj/sub/deep.h"
echo "trash me" > "$work/c/src/gone.txt"
zip=$work/c/secret.zip

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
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
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.6; }

"$kelmar" >"$out/kelmar.log" 2>&1 &
pids+=($!)
sleep 3
xdotool search --sync --name '^Kelmar' windowactivate >/dev/null 2>&1 || true
sleep 0.5
shot 01-start

# The archive opens beside the file manager window that the first start shows on C:.
keys ctrl+o
typed 'c:\secret.zip'
keys Return
sleep 1
shot 02-opened

# Extract everything from the tree's top row: the password is asked, a wrong one names the entry
# again, the right one extracts.
click 451 92
keys ctrl+e
keys ctrl+a
typed 'd:\out'
keys Return
sleep 1
shot 03-password-asked
typed 'wrong'
keys Return
sleep 1
shot 04-password-wrong
typed 'secret'
keys Return
sleep 1.5
shot 05-extracted
check "encrypted entry extracted" grep -qx "first secret" "$work/d/out/one.txt"
check "encrypted entry below a folder extracted" grep -qx "docs readme" "$work/d/out/docs/readme.txt"

# Add the folder c:\src\proj into the folder viewed (docs): Add Folder with the box checked.
click 452 108
keys Insert
typed 'c:\src'
keys Return
typed 'proj'
sleep 0.5
shot 06-add-folder-dialog
keys alt+v
keys alt+f
sleep 1.5
shot 07-folder-added
check "folder stored below the viewed folder" sh -c "unzip -Z1 '$zip' | grep -qx 'docs/proj/sub/deep.h'"
check "the viewed-folder box is remembered" grep -q '^AddIntoViewed=TRUE' "$KELMAR_INI"

# Extract Here: from the top row into a new folder named after the archive; the password of this
# session is taken without asking.
click 451 92
keys ctrl+e
keys ctrl+a
typed 'd:\here'
keys alt+f
shot 08-extract-here-dialog
keys Return
sleep 1.5
shot 09-extracted-here
check "extracted into d:\\here\\secret" grep -qx "first secret" "$work/d/here/secret/one.txt"
check "the added folder came along" test -f "$work/d/here/secret/docs/proj/main.c"

# The file manager window shows c:\src: files made and removed by the shell show within a second.
click 49 149
shot 10-file-manager-src
echo "made by the shell" > "$work/c/src/shell-made.txt"
sleep 1
shot 11-shell-made-file-shown
rm "$work/c/src/shell-made.txt"
sleep 1
shot 12-shell-removed-file-gone

# Delete gone.txt from the file list: to the Trash, with its .trashinfo.
click 204 137
keys Delete
shot 13-trash-question
keys alt+y
sleep 1
shot 14-after-trash
check "gone.txt left c:\\src" test ! -e "$work/c/src/gone.txt"
check "gone.txt is in the Trash" test -f "$XDG_DATA_HOME/Trash/files/gone.txt"
check ".trashinfo names its path" grep -qx "Path=$work/c/src/gone.txt" "$XDG_DATA_HOME/Trash/info/gone.txt.trashinfo"

keys alt+F4
echo "screenshots in $out"
[ "$failures" -eq 0 ]
