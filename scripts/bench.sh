#!/usr/bin/env bash
# Builds and runs every benchmark (bench/*/run.sh) in the Wine environment. Not part of the tests.
#   bash scripts/bench.sh [NAME...]   only the named benchmarks (bench/NAME/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/testenv.sh build/x86_64
trap kit_env_stop EXIT
benches=(bench/*/run.sh)
if [ $# -gt 0 ]; then
  benches=()
  for name in "$@"; do benches+=("bench/$name/run.sh"); done
fi
for b in "${benches[@]}"; do
  echo "== $b"
  bash "$b"
done
