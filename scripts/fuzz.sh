#!/usr/bin/env bash
# Builds the engine's reader fuzz target with clang (libFuzzer and AddressSanitizer) and runs it
# for a bounded time, seeded from the shared fuzzing seeds and the regression inputs.
#   scripts/fuzz.sh BUILD_DIR SECONDS
# Exits non-zero when the fuzzer finds a crash, a leak or a timeout; the input that did it is
# left in BUILD_DIR/fuzz-artifacts/ (add it to tests/vantzip/ext/data/fuzz/ once it is fixed).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: scripts/fuzz.sh BUILD_DIR SECONDS}
seconds=${2:-60}
seeds=${KELMAR_FUZZ_SEEDS:-$top/tests/data/testzips/fuzzseeds_klauspost_raw}
regressions=$top/tests/vantzip/ext/data/fuzz

flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g"
cmake -S "$top" -B "$build" -G Ninja -DKELMAR_QT=OFF -DKELMAR_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target fuzz_vantzip_reader
fuzzer=$(find "$build" -type f -name fuzz_vantzip_reader -perm -u+x | head -n 1)

corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
scratch=$build/fuzz-tmp
rm -rf "$scratch"
mkdir -p "$corpus" "$artifacts" "$scratch"
inputs=("$corpus")
[ -d "$seeds" ] && inputs+=("$seeds") || echo "fuzz: no seeds at $seeds" >&2
[ -d "$regressions" ] && inputs+=("$regressions")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
echo "fuzz: running $fuzzer for $seconds s"
status=0
TMPDIR=$scratch "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=131072 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "${inputs[@]}" || status=$?
rm -rf "$scratch"
exit $status
