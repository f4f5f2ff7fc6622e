#!/usr/bin/env bash
# Builds and runs every benchmark (bench/*/run.sh) in the Wine environment. Not part of the tests.
# The programs are timed through their windows beside their libraries alone; every figure is a median
# (KIT_BENCH_RUNS runs, at least 3). The goals of every benchmark run are repeated at the end.
#   bash scripts/bench.sh [NAME...]   only the named benchmarks (bench/NAME/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/testenv.sh build/x86_64
goals=$(mktemp)
out=$(mktemp)
trap 'kit_env_stop; rm -f "$goals" "$out"' EXIT
benches=("$@")
if [ ${#benches[@]} = 0 ]; then
  for b in bench/*/run.sh; do benches+=("$(basename "$(dirname "$b")")"); done
fi
for name in "${benches[@]}"; do
  [ -f "bench/$name/run.sh" ] || { echo "no benchmark $name" >&2; exit 2; }
done
for name in "${benches[@]}"; do
  b=bench/$name/run.sh
  echo "== $b"
  started=$SECONDS
  bash "$b" | tee "$out"
  grep -E '^ *goal: ' "$out" | sed 's/^ */  /' >>"$goals" || true
  echo "($name took $((SECONDS - started)) s)"
done
if [ -s "$goals" ]; then
  echo
  echo "== goals"
  cat "$goals"
fi
