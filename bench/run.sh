#!/usr/bin/env bash
# Benchmarks vzip against Info-ZIP zip/unzip (and 7zz, bsdtar) on generated corpora.
#   bench/run.sh [BUILD_DIR]     builds vzip in BUILD_DIR (default build-bench, Release) and runs
# Environment: BENCH_SCALE (default 1: 20,000 files / 200 MB, four 200 MB files, 100,000 entries;
# 0.05 tries it quickly), BENCH_DIR (where the corpora go, default $TMPDIR or /tmp), BENCH_KEEP=1
# keeps them, VZIP=path uses an existing vzip instead of building one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
if [ -z "${VZIP:-}" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMAR_QT=OFF >/dev/null
  fi
  cmake --build "$build" --target vzip >/dev/null
  VZIP=$(find "$build" -type f -name vzip -perm -u+x | head -n 1)
fi
[ -x "$VZIP" ] || { echo "vzip not found" >&2; exit 1; }
exec python3 "$top/bench/bench.py" "$VZIP"
