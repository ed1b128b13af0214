#!/usr/bin/env bash
# Makes a self-extractor from the built stub and a small archive, starts it under Xvfb, extracts
# through its window with xdotool and saves two screenshots: the window as it opens and after the
# extraction. Checks that the extracted files equal the originals.
#   tests/sfx/screenshot.sh [out directory] [build dir]     (default: ., build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-.}")
build=$(realpath -m "${2:-$top/build}")
stub=$build/sfx/sfx
grab=$build/tests/shell/screengrab
for f in "$stub" "$grab"; do
  [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
stub_pid=""
cleanup() {
  [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export KELMAR_INI=$work/KELMAR.INI KELMAR_DRIVES="*=none;C=/"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p "$work/src/Grüße"
printf 'a name with a blank\n' > "$work/src/read me.txt"
head -c 300000 /dev/urandom > "$work/src/Grüße/data.bin"
(cd "$work" && python3 -c 'import sys, zipfile, os
with zipfile.ZipFile("a.zip", "w", zipfile.ZIP_DEFLATED) as z:
    for root, _, files in os.walk("src"):
        for f in files: z.write(os.path.join(root, f))')
cat "$stub" "$work/a.zip" > "$work/backup.exe"
chmod 755 "$work/backup.exe"

display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
unset QT_QPA_PLATFORM
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

(cd "$work" && exec ./backup.exe) >/dev/null 2>&1 &
stub_pid=$!
window=""
for _ in $(seq 50); do
  window=$(xdotool search --name "Kelmar Self-Extractor" 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the stub opened no window" >&2; exit 1; }
sleep 0.5
"$grab" "$out/sfx-window.png"

# The Extract-to-Path edit and the Extract button, found by their place in the window.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 60 / 100)) click 1
xdotool key ctrl+a type "$work/out"
xdotool mousemove $((X + WIDTH * 17 / 100)) $((Y + HEIGHT * 94 / 100)) click 1
for _ in $(seq 50); do
  [ -f "$work/out/src/Grüße/data.bin" ] && break
  sleep 0.1
done
sleep 0.5
"$grab" "$out/sfx-extracted.png"
diff -r "$work/src" "$work/out/src" && echo "extracted files equal the originals"
echo "screenshots: $out/sfx-window.png $out/sfx-extracted.png"
