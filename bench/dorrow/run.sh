#!/usr/bin/env bash
# One auto-reset tick over 100,000 characters against one set-based UPDATE, on the SQLite data source
# "Meridal" of the environment that scripts/bench.sh prepared (build/x86_64 unless KIT_BENCH_BUILD says).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${KIT_BENCH_BUILD:-$root/build/x86_64}"
"$root/cmake/wine-run.sh" "$build/bin/dorrow_bench.exe"
