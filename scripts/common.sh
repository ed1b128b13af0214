# Shared by ./run and ./run-tests: install what the build needs, then configure and build.
set -euo pipefail
KELMAR_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KELMAR_PACKAGES=(build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  zlib1g-dev libdeflate-dev libmspack-dev
  libbz2-dev liblzma-dev libzstd-dev libssl-dev
  libgtest-dev libgmock-dev
  zip unzip 7zip libarchive-tools python3 zstd
  clang libclang-rt-14-dev xvfb xauth)

kelmar_install_packages() {
  local missing=()
  for p in "${KELMAR_PACKAGES[@]}"; do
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
