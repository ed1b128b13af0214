# Shared by ./run and ./run-tests: install the Debian packages, then configure and build.
set -euo pipefail
KELMAR_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What building and running the program need (./run).
KELMAR_PACKAGES=(build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  zlib1g-dev libdeflate-dev libmspack-dev libxcb1-dev
  libbz2-dev liblzma-dev libzstd-dev libssl-dev)
# What the tests add (./run-tests): GoogleTest, the oracles, the sanitizer runtime, the X server,
# and the checkers of the package, desktop entry, metainfo and manual pages.
KELMAR_TEST_PACKAGES=(libgtest-dev libgmock-dev
  zip unzip 7zip libarchive-tools zstd
  clang libclang-rt-14-dev xvfb xauth
  desktop-file-utils appstream lintian man-db xdg-utils)

# kelmar_install_packages PACKAGE...: installs those that are missing.
kelmar_install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# kelmar_build DIR [cmake options...]
kelmar_build() {
  local dir=$1; shift
  cmake -S "$KELMAR_TOP" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
