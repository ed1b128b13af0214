#!/usr/bin/env bash
# Starts kelmar under Xvfb with a temporary KELMAR.INI and drive table, and saves a screenshot of
# the screen (the main window with its menu, toolbar and status bar). With KELMAR_SCREENSHOT_ARCHIVE=1
# a small archive made with Python's zipfile is opened from the command line.
#   tests/shell/screenshot.sh [out.png] [build dir]     (default: kelmar-screenshot.png, build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-kelmar-screenshot.png}")
build=$(realpath -m "${2:-$top/build}")
kelmar=$build/shell/kelmar
grab=$build/tests/shell/screengrab
for f in "$kelmar" "$grab"; do
  [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
kelmar_pid=""
cleanup() {
  [ -n "$kelmar_pid" ] && kill "$kelmar_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d"
printf '[General]\nShowWelcome=FALSE\nLastWindowPos=0,0,800,600,1\n' > "$work/KELMAR.INI"
export KELMAR_INI=$work/KELMAR.INI
export KELMAR_DRIVES="*=none;C=$work/c;D=$work/d"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

args=()
if [ "${KELMAR_SCREENSHOT_ARCHIVE:-0}" = 1 ]; then
  python3 - "$work/c/demo.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("readme.txt", "Kelmar screenshot archive\n" * 40)
    z.writestr("docs/guide.txt", "guide\n" * 300)
    z.writestr("docs/notes.txt", "notes\n" * 20)
    z.writestr("src/main.c", "int main(void) { return 0; }\n")
PY
  args=("c:\\demo.zip")
fi
"$kelmar" "${args[@]}" >/dev/null 2>&1 &
kelmar_pid=$!
sleep "${KELMAR_SCREENSHOT_WAIT:-3}"
kill -0 "$kelmar_pid" 2>/dev/null || { echo "kelmar ended early" >&2; exit 1; }
"$grab" "$out"
echo "screenshot: $out"
