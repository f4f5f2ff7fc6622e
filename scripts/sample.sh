#!/usr/bin/env bash
# Lays out a sample installation under build/sample from the x86_64 build:
# the game database (SQLite, reached as the ODBC data source "Meridal") and one folder per tool.
# Each scripts/sample/layout-*.sh adds its own part; they run in name order.
set -euo pipefail
cd "$(dirname "$0")/.."
export KIT_ROOT=$PWD
export KIT_BIN="$PWD/build/x86_64/bin"
export KIT_SAMPLE="$PWD/build/sample"
rm -rf "$KIT_SAMPLE"
mkdir -p "$KIT_SAMPLE"
for part in scripts/sample/layout-*.sh; do
  bash "$part"
done
echo "sample installation: $KIT_SAMPLE"
