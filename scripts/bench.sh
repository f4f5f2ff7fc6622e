#!/usr/bin/env bash
# Builds and runs every benchmark (bench/*/run.sh) in the Wine environment. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/testenv.sh build/x86_64
trap kit_env_stop EXIT
for b in bench/*/run.sh; do
  echo "== $b"
  bash "$b"
done
