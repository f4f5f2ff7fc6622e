#!/usr/bin/env bash
# Sets everything up, builds both targets and runs every test under Wine.
# Extra arguments go to ctest (e.g. -R tarnby).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/setup.sh
bash scripts/build.sh
source scripts/testenv.sh build/x86_64
trap kit_env_stop EXIT
echo "test: environment ready after $(( $(date +%s) - start )) s (display $DISPLAY)"
rc=0
ctest --test-dir build/x86_64 --output-on-failure -j "${KIT_TEST_JOBS:-4}" "$@" || rc=$?
echo "test: finished after $(( $(date +%s) - start )) s"
exit $rc
