#!/usr/bin/env bash
# Window benchmarks: opening an archive of 100,000 entries, listing a directory of 50,000 files,
# extracting and verifying an archive of 60,000 entries through its window beside vzip.
#   bench/gui/run.sh [BUILD_DIR]     builds both benchmarks in BUILD_DIR (default build-gui-bench,
#                                    the program's own RelWithDebInfo build) and runs them offscreen
# Environment: KELMAR_BENCH_RUNS (openings of each, default 3), BENCH_ENTRIES (default 100000),
# BENCH_FILES (default 50000), BENCH_EXTRACT_ENTRIES (default 60000). Fixtures go into a temporary directory ($TMPDIR or /tmp).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$top/build-gui-bench}")
cmake -S "$top" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target bench_gui_open_archive bench_gui_list_directory \
  bench_gui_extract_verify vzip >/dev/null
archive=$build/bench/gui/bench_gui_open_archive
directory=$build/bench/gui/bench_gui_list_directory
[ -x "$archive" ] && [ -x "$directory" ] || { echo "benchmarks not built" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
echo "machine: $(nproc) processors, $(uname -m)"
"$archive" "${BENCH_ENTRIES:-100000}" 2> >(grep -v propagateSizeHints >&2)
"$directory" "${BENCH_FILES:-50000}" 2> >(grep -v propagateSizeHints >&2)
"$build/bench/gui/bench_gui_extract_verify" "$build/vantzip/vzip" "${BENCH_EXTRACT_ENTRIES:-60000}" \
  2> >(grep -v propagateSizeHints >&2)
