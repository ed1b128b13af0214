#!/usr/bin/env bash
# Window benchmarks: opening an archive of 100,000 entries, listing a directory of 50,000 files.
#   bench/gui/run.sh [BUILD_DIR]     builds both benchmarks in BUILD_DIR (default build-gui-bench,
#                                    the program's own RelWithDebInfo build) and runs them offscreen
# Environment: KELMAR_BENCH_RUNS (openings of each, default 3), BENCH_ENTRIES (default 100000),
# BENCH_FILES (default 50000). Fixtures go into a temporary directory ($TMPDIR or /tmp).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$top/build-gui-bench}")
# While bench/CMakeLists.txt does not add this folder, the project include adds it.
options=()
if ! grep -qs 'add_subdirectory(gui)' "$top/bench/CMakeLists.txt"; then
  options+=("-DCMAKE_PROJECT_Kelmar_INCLUDE=$top/bench/gui/addgui.cmake")
fi
cmake -S "$top" -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target bench_gui_open_archive bench_gui_list_directory >/dev/null
find_bench() {
  find "$build" -type f -name "$1" -perm -u+x | head -n 1
}
archive=$(find_bench bench_gui_open_archive)
directory=$(find_bench bench_gui_list_directory)
[ -x "$archive" ] && [ -x "$directory" ] || { echo "benchmarks not built" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
echo "machine: $(nproc) processors, $(uname -m)"
"$archive" "${BENCH_ENTRIES:-100000}" 2> >(grep -v propagateSizeHints >&2)
"$directory" "${BENCH_FILES:-50000}" 2> >(grep -v propagateSizeHints >&2)
