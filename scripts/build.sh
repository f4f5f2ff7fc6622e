#!/usr/bin/env bash
# Builds both targets: build/x86_64 (tests run it under Wine) and build/i686 (the release), copies the
# release programs into dist/ and packs them, with the README's "On Windows" section as README.txt, into
# dist/ServerKit.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in x86_64 i686; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
rm -rf dist && mkdir -p dist
cp build/i686/bin/*.exe build/i686/bin/*.dll dist/
rm -f dist/*_test.exe dist/fake*.exe dist/bench_*.exe
# The release is linked stripped; a debug section here means that step was lost.
for file in dist/*.exe dist/*.dll; do
  if i686-w64-mingw32-objdump -h "$file" | grep -q ' \.debug'; then
    echo "build: $file carries debug sections" >&2
    exit 1
  fi
done
# Plain text for Notepad: no Markdown quotes, CR LF line ends.
awk '/^## On Windows$/ { on = 1; print "On Windows"; print "=========="; next }
     on && /^## / { exit }
     on && /^$/ { blank++; next }
     on { for (; blank > 0; blank--) print ""; print }' README.md |
  tr -d '`' | sed 's/$/\r/' >dist/README.txt
(cd dist && zip -q -X ServerKit.zip ./*.exe ./*.dll README.txt)
