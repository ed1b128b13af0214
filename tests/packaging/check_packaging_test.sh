#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop and Debian read from it:
# the desktop entry, the metainfo, the manual pages, the icons, the help, the MIME default in a
# temporary XDG_DATA_HOME, the programs' --version, then builds the Debian package and runs lintian.
# Usage: check_packaging_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" > /dev/null
share=$work/usr/share

desktop-file-validate "$share/applications/kelmar.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=kelmar %F' "$share/applications/kelmar.desktop" || fail "Exec line"
grep -qx 'MimeType=application/zip;application/x-zip-compressed;' "$share/applications/kelmar.desktop" || fail "MimeType"
grep -qx 'Name=New Ostrel Manager' "$share/applications/kelmar.desktop" || fail "the New Ostrel Manager action"

metainfo=$(ls "$share"/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<screenshot type="default">' "$metainfo" || fail "no screenshot in the metainfo"

for page in kelmar vzip; do
  file=$share/man/man1/$page.1.gz
  [ -f "$file" ] || fail "no manual page $page"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 > "$work/$page.txt") || fail "man $page"
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  grep -q "^NAME" "$work/$page.txt" && grep -q "EXIT STATUS" "$work/$page.txt" || fail "man $page lacks its sections"
done

for size in 16 22 24 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/kelmar.png
  [ -f "$icon" ] || fail "no $size px icon"
  read -r width height < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$icon")
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$icon is ${width}x$height"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/kelmar.svg" || fail "no scalable icon"
[ -f "$share/kelmar/help/index.html" ] && [ -f "$share/kelmar/help/topics.txt" ] || fail "no help"
for helper in setup sfx sfx-cli; do
  [ -x "$work/usr/libexec/kelmar/$helper" ] || fail "no $helper"
done

env -u DISPLAY -u WAYLAND_DISPLAY "$work/usr/bin/kelmar" --version | grep -qx 'Kelmar Version 1.2' || fail "kelmar --version"
"$work/usr/bin/vzip" --version | grep -qx 'vzip 1.2 (Kelmar)' || fail "vzip --version"

# The desktop's default for ZIP files, with only this installation and a fresh user's folders.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_DATA_DIRS=$work/none HOME=$work/home
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$HOME"
cp "$share/applications/kelmar.desktop" "$XDG_DATA_HOME/applications/"
update-desktop-database "$XDG_DATA_HOME/applications"
for type in application/zip application/x-zip-compressed; do
  default=$(XDG_CURRENT_DESKTOP= xdg-mime query default "$type")
  [ "$default" = kelmar.desktop ] || fail "xdg-mime query default $type gives '$default'"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/kelmar_*.deb)
dpkg-deb -f "$deb" Package | grep -qx kelmar || fail "package name"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the dependencies were not computed from the libraries"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian"
echo "packaging: all checks passed"
