#!/usr/bin/env bash
# Kills vzip with SIGKILL at random moments of a change and checks that the archive is then byte
# for byte either the old one or the complete result of an unkilled run, and that the next change
# leaves no temporary file of a killed one behind. vzip has no rename of entries; the changes are
# an add of a new file, an add that replaces an entry, a delete and a comment change.
#   tests/faults/kill_vzip.sh VZIP [tries per change]      (default 10 tries)
set -euo pipefail
vzip=$(realpath "$1")
tries=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KELMAR_DRIVES='*=none;C=/' KELMAR_INI="$work/KELMAR.INI"
unset VZIP_PASSWORD

mkdir -p src/docs
head -c 6000000 /dev/urandom >src/big.bin
head -c 3000000 /dev/urandom >src/docs/part.bin
for i in $(seq 1 40); do printf 'line %d of a text file\n' $(seq 1 200) >"src/docs/note$i.txt"; done
head -c 6000000 /dev/urandom >extra.bin
"$vzip" a -r base.zip src >/dev/null 2>&1
head -c 6000000 /dev/urandom >src/big.bin
touch -d '2030-01-01' src/big.bin

declare -A change=(
  [add]="a base.zip extra.bin"
  [replace]="a base.zip src/big.bin"
  [delete]="d base.zip src/big.bin"
  [comment]="c base.zip changed-comment"
)

now_ms() { date +%s%3N; }
leftovers() { find . -maxdepth 1 -name '.base.zip.vz-*' | wc -l; }
failures=0

for name in add replace delete comment; do
  # The reference: the same change, not killed, on a copy of the old archive.
  mkdir -p ref && cp base.zip ref/base.zip && cp -a src extra.bin ref/
  start=$(now_ms)
  (cd ref && "$vzip" ${change[$name]} >/dev/null 2>&1)
  took=$(( $(now_ms) - start + 1 ))
  mv ref/base.zip "expected-$name.zip"
  rm -rf ref
  cp base.zip old.zip
  killed_midway=0 left_behind=0
  for try in $(seq 1 "$tries"); do
    mkdir -p run && cp old.zip run/base.zip && cp -a src extra.bin run/
    (cd run && exec "$vzip" ${change[$name]} >/dev/null 2>&1) &
    pid=$!
    sleep "$(awk -v ms=$(( RANDOM % (took * 3 / 4 + 1) )) 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null && status=0 || status=$?
    [ "$status" -eq 137 ] && killed_midway=$((killed_midway + 1))
    cd run
    if ! cmp -s base.zip ../old.zip && ! cmp -s base.zip "../expected-$name.zip"; then
      echo "$name, try $try: the archive is neither the old one nor the result (status $status)" >&2
      failures=$((failures + 1))
    fi
    [ "$(leftovers)" -ne 0 ] && left_behind=$((left_behind + 1))
    # The next change of the archive removes what the killed one left.
    if ! "$vzip" c base.zip next >/dev/null 2>&1; then
      echo "$name, try $try: the next change failed" >&2
      failures=$((failures + 1))
    fi
    if [ "$(leftovers)" -ne 0 ]; then
      echo "$name, try $try: a temporary file survived the next change:" $(ls -A) >&2
      failures=$((failures + 1))
    fi
    cd ..
    rm -rf run
  done
  echo "$name: $tries tries, $killed_midway killed before finishing ($left_behind left a temporary file), ${took} ms unkilled"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
