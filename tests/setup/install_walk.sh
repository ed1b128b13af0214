#!/usr/bin/env bash
# Installs the distribution as a user would, under Xvfb: setup from a simulated floppy A:, the
# destination typed with xdotool, then checks the installed files and menu entries
# (desktop-file-validate) and starts the installed kelmar. Screenshots go to OUT.
#   tests/setup/install_walk.sh [OUT dir] [build dir]     (build the dist target first)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-setup-walk}")
build=$(realpath -m "${2:-$top/build}")
grab=$build/tests/shell/screengrab
for tool in Xvfb xdotool desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[ -x "$build/dist/setup" ] && [ -x "$grab" ] || { echo "build the dist target first" >&2; exit 1; }

mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/a" "$work/c" "$work/home" "$work/run" && chmod 700 "$work/run"
cp -a "$build/dist/." "$work/a/"
printf '[General]\nShowWelcome=FALSE\n' > "$work/KELMAR.INI"
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config XDG_RUNTIME_DIR=$work/run
export KELMAR_INI=$work/KELMAR.INI KELMAR_DRIVES="*=none;A=$work/a,removable;C=$work/c"
display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1

wait_for() {  # a window title
  for _ in $(seq 100); do xdotool search --name "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "no window \"$1\"" >&2; return 1
}

"$work/a/setup" &
setup_pid=$!
wait_for "^Kelmar Setup$" && sleep 0.5 && "$grab" "$out/1-welcome.png"
xdotool key Return
wait_for "^Destination Directory$" && sleep 0.3
xdotool key ctrl+a && xdotool type --delay 10 'C:\Kelmar Test' && "$grab" "$out/2-destination.png"
xdotool key Return
wait_for "^README$" && sleep 0.3 && "$grab" "$out/3-readme.png"
xdotool key Escape
rc=0; wait "$setup_pid" || rc=$?
echo "setup exit code: $rc"

dest="$work/c/Kelmar Test"
ls -la "$dest"
for entry in "$XDG_DATA_HOME"/applications/Kelmar/*.desktop "$XDG_DATA_HOME"/desktop-directories/Kelmar.directory; do
  desktop-file-validate "$entry" && echo "valid: ${entry#$work/}"
done
cat "$XDG_CONFIG_HOME/menus/applications-merged/Kelmar.menu"

"$dest/kelmar" &
pids+=($!)
wait_for "^Kelmar" && sleep 1 && "$grab" "$out/4-installed-kelmar.png"
echo "screenshots in $out"
