#!/usr/bin/env bash
# The layer check passes on a tree whose includes point down, and fails, naming the file, on an
# include of a higher layer or a folder outside the order.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/processing" "$tree/cli"
printf '#include <vector>\n#include "core/bytes.h"\n' > "$tree/core/bytes.h"
printf '#include "core/bytes.h"\n#include "processing/steps.h"\n' > "$tree/processing/steps.h"
printf '#include "processing/steps.h"\n' > "$tree/cli/main.cpp"
"$check" "$tree" >/dev/null || { echo "a clean tree was refused"; exit 1; }

printf '#include "cli/main.h"\n' >> "$tree/processing/steps.h"
if out="$("$check" "$tree")"; then echo "an upward include passed"; exit 1; fi
grep -q 'processing/steps.h includes cli/main.h' <<<"$out" || { echo "unexpected: $out"; exit 1; }

sed -i '$d' "$tree/processing/steps.h"
mkdir -p "$tree/misc" && printf '\n' > "$tree/misc/x.h"
if "$check" "$tree" >/dev/null; then echo "a folder outside the order passed"; exit 1; fi
echo "ok"
