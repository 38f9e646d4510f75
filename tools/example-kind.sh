#!/usr/bin/env bash
# The worked example of adding a product kind. A copy of the tree gets an
# eleventh kind, milk, from examples/milk-kind.patch, which touches only the
# kind's catalogue row (progress/Catalogue.h), its look
# (scenes/ProductLooks.h) and its shelf place (scenes/StoreLayout.h); the
# copy is built headless and plays examples/milk-kind.scenario (ordered,
# delivered, shelved, bought and billed, invariants checked every frame).
#   tools/example-kind.sh       (MINIMART_KIND_DIR=... keeps the copy there)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=${MINIMART_KIND_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/minimart-kind.XXXXXX")}
mkdir -p "$dir/src"
# The tree as it stands (what is being changed too), without build folders.
tar --exclude='./build*' --exclude='./.git' -cf - . | tar -xf - -C "$dir/src"
patch -d "$dir/src" -p1 --quiet --forward --no-backup-if-mismatch <examples/milk-kind.patch
changed=$(grep -c '^+++ ' examples/milk-kind.patch)
echo "example-kind: milk added in $changed files: $(grep '^+++ ' examples/milk-kind.patch | cut -c7- | tr '\n' ' ')"
cmake -S "$dir/src" -B "$dir/build" -G Ninja -DMINIMART_WINDOW=OFF -DMINIMART_WERROR=ON >/dev/null
cmake --build "$dir/build" --target minimart
"$dir/build/app/minimart" script "$root/examples/milk-kind.scenario" --data-dir "$dir/data"
