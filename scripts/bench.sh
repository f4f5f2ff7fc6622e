#!/usr/bin/env bash
# Builds and runs every benchmark (bench/*/run.sh) in the Wine environment. Not part of the tests.
#   bash scripts/bench.sh [NAME...]   only the named benchmarks (bench/NAME/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/testenv.sh build/x86_64
trap kit_env_stop EXIT
benches=("$@")
if [ ${#benches[@]} = 0 ]; then
  for b in bench/*/run.sh; do benches+=("$(basename "$(dirname "$b")")"); done
fi
for name in "${benches[@]}"; do
  b=bench/$name/run.sh
  [ -f "$b" ] || { echo "no benchmark $name" >&2; exit 2; }
  echo "== $b"
  bash "$b"
done
