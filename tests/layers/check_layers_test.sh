#!/usr/bin/env bash
# The layer check passes on the checkout and fails on a tree with an include that runs upward.
set -euo pipefail
top=$1
python3 "$top/scripts/check-layers.py" "$top"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/host" "$tree/shell" "$tree/vantzip/zip"
echo '#include "host/ini.h"' > "$tree/shell/main.cpp"
: > "$tree/host/ini.h"
: > "$tree/vantzip/vantzip.h"
python3 "$top/scripts/check-layers.py" "$tree"

echo '#include "shell/main.h"' > "$tree/host/ini.cpp"
: > "$tree/shell/main.h"
echo '#include "../vantzip.h"' > "$tree/vantzip/zip/writer.cpp"
if out=$(python3 "$top/scripts/check-layers.py" "$tree"); then
  echo "an upward include was not reported"; exit 1
fi
grep -q 'host/ini.cpp: includes shell/main.h' <<<"$out"
grep -q 'vantzip/zip/writer.cpp: includes vantzip/vantzip.h' <<<"$out"
