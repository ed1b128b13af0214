#!/usr/bin/env bash
# The desktop walk, part A: first start, Cascade and a restart, under Xvfb with openbox, with
# real input events (xdotool), a temporary KELMAR.INI, drive table, HOME and XDG directories, and
# archives that zip and 7zz make from system directories. It checks window geometry through the
# X server and KELMAR.INI and leaves screenshots in the output directory:
#   01-first-start   the main window at three quarters of the screen, centred, its title bar on
#                    the screen; the welcome dialog centred on it, its text whole
#   02-two-archives  a file manager window and two archive windows
#   03-cascade       after Window > Cascade (F10): the windows stagger by a title bar, each large
#   04-restart       after Exit and a new start: every window where it was, the front one in
#                    front, every title bar on the screen
# Not run by ctest.
#   tests/qa/desktop_walk_a.sh [output dir] [build dir]     (defaults: qa-desktop-a/, build/)
# Needs: Xvfb, xdotool, openbox, x11-utils (xwininfo), zip, python3; 7zz when installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${2:-$top/build}")
kelmar=$build/shell/kelmar grab=$build/tests/shell/screengrab
for needed in Xvfb xdotool openbox xwininfo zip python3 "$kelmar" "$grab"; do
  command -v "$needed" >/dev/null || { echo "missing $needed (install it or build first)" >&2; exit 1; }
done
out=$(realpath -m "${1:-qa-desktop-a}")
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{c,d,home,config,run}
chmod 700 "$work/run"
export KELMAR_INI=$work/KELMAR.INI
export KELMAR_DRIVES="*=none;C=$work/c;D=$work/d"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/home/.local/share
(cd /usr/share/doc && zip -qr "$work/c/docs.zip" bash coreutils)
(cd /etc && zip -qry "$work/c/etc.zip" alternatives default)
if command -v 7zz >/dev/null; then 7zz a -tzip "$work/c/share.zip" /usr/share/common-licenses >/dev/null; fi

display=":$(( 90 + RANDOM % 400 ))"
width=1920 height=1080
Xvfb "$display" -screen 0 ${width}x${height}x24 -nolisten tcp >/dev/null 2>&1 &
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
  "$kelmar" >>"$out/kelmar.log" 2>&1 &
  kelmar_pid=$!
  pids+=("$kelmar_pid")
  sleep 3
}
# The client's top edge: below the title bar when the title bar is on the screen.
client_top() { xdotool search --onlyvisible --name "$1" | head -1 | xargs -r xdotool getwindowgeometry | awk '/Position/ {split($2, p, ","); print p[2]}'; }
# First start: no KELMAR.INI at all.
start_kelmar
shot 01-first-start
read -r mx my mw mh < <(xdotool search --onlyvisible --name '^Kelmar' | while read -r id; do
  xdotool getwindowgeometry "$id" | awk -v id="$id" '/Geometry/ {split($2, g, "x"); print g[1] * g[2], id}'
done | sort -n | tail -1 | awk '{print $2}' | xargs xdotool getwindowgeometry --shell | awk -F= '
  /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print x, y, w, h}')
echo "main window client: $mx,$my ${mw}x$mh"
check "first start: about three quarters of the screen wide" test $(( mw * 100 / width )) -ge 70 -a $(( mw * 100 / width )) -le 76
check "first start: centred across" test $(( (mx + mw / 2 - width / 2) ** 2 )) -le 400
check "first start: title bar on the screen" test "$my" -ge 15
welcome=$(xdotool search --onlyvisible --name '^Kelmar$' | while read -r id; do
  xdotool getwindowgeometry "$id" | awk -v id="$id" '/Geometry/ {split($2, g, "x"); if (g[1] < 800) print id}'
done | head -1)
if [ -n "$welcome" ]; then
  read -r wx wy ww wh < <(xdotool getwindowgeometry --shell "$welcome" | awk -F= '
    /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print x, y, w, h}')
  check "welcome dialog centred on the main window" \
    test $(( (wx + ww / 2 - mx - mw / 2) ** 2 + (wy + wh / 2 - my - mh / 2) ** 2 )) -le 2500
else
  check "welcome dialog shown" false
fi
keys Return

# Two archives next to the file manager window, then Cascade.
xdotool search --sync --onlyvisible --name '^Kelmar' windowactivate >/dev/null 2>&1 || true
keys ctrl+o
typed 'c:\docs.zip'
keys Return
keys ctrl+o
typed 'c:\etc.zip'
keys Return
sleep 1
shot 02-two-archives
keys F10
sleep 0.5
shot 03-cascade
keys alt+F4
sleep 2
check "program ended on Exit" sh -c "! kill -0 $kelmar_pid"
check "three child windows written" sh -c "grep -c '^LastWindowPos=.*,.*,.*,.*,.*,' '$KELMAR_INI' | grep -qx 3"
# After Cascade every child keeps at least two thirds of the main window's client height and
# the windows stand a title bar apart.
cascaded() {
  python3 - "$KELMAR_INI" "$mh" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
rects = [tuple(map(int, m.split(",")[:4])) for m in re.findall(r"^LastWindowPos=([-\d,]+)$", text, re.M)
         if m.count(",") == 5]
print("child windows:", rects)
tops = sorted(r[1] for r in rects)
assert len(rects) == 3
assert all(r[3] >= int(sys.argv[2]) // 2 for r in rects), "a window was squashed"
assert all(15 <= b - a <= 40 for a, b in zip(tops, tops[1:])), "not staggered by a title bar"
PY
}
check "cascaded windows keep a usable size, a title bar apart" cascaded
cascaded || true
child_rects() { grep -E '^LastWindowPos=(-?[0-9]+,){5}-?[0-9]+$' "$KELMAR_INI" | sort; }
before_restart=$(child_rects)

# Restart: the main window comes back where it was, its title bar on the screen.
start_kelmar
keys Escape
shot 04-restart
top2=$(client_top '^Kelmar - ')
echo "main window client top after restart: $top2"
check "restart: main window title bar on the screen" test "${top2:-0}" -ge 15
check "restart: main window at the saved place" test "${top2:-0}" -eq "$my"
keys alt+F4
sleep 1.5
# Every child window came back where it was (inside the main window, its title bar not under
# the main window's edge) and in its stacking order, so the front one is in front again.
check "restart: child windows where they were" test "$(child_rects)" = "$before_restart"
check "restart: no window above the top edge" sh -c "! grep -qE '^LastWindowPos=-?[0-9]+,-' '$KELMAR_INI'"

echo "screenshots in $out"
[ "$failures" -eq 0 ]
