#!/usr/bin/env bash
# Lays out a sample installation under build/sample from the x86_64 build:
# the game database (SQLite, reached as the ODBC data source "Meridal") and one folder per tool.
# Each scripts/sample/layout-*.sh adds its own part; they run in name order.
set -euo pipefail
cd "$(dirname "$0")/.."
export KIT_ROOT=$PWD
export KIT_BIN="$PWD/build/x86_64/bin"
export KIT_SAMPLE="$PWD/build/sample"
# Laid out afresh for every run; the screenshots of other tools' earlier runs stay.
mkdir -p "$KIT_SAMPLE"
find "$KIT_SAMPLE" -mindepth 1 -maxdepth 1 ! -name '*.png' -exec rm -rf {} +
for part in scripts/sample/layout-*.sh; do
  bash "$part"
done
echo "sample installation: $KIT_SAMPLE"
