#!/usr/bin/env bash
# Builds both targets: build/x86_64 (tests run it under Wine) and build/i686 (the release),
# and copies the release programs into dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in x86_64 i686; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
rm -rf dist && mkdir -p dist
cp build/i686/bin/*.exe build/i686/bin/*.dll dist/ 2>/dev/null || true
rm -f dist/*_test.exe dist/fake*.exe dist/bench_*.exe
