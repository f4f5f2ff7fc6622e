#!/usr/bin/env bash
# One auto-reset tick over 100,000 characters against one set-based UPDATE, in the environment that
# scripts/bench.sh prepared (build/x86_64 unless KIT_BENCH_BUILD says otherwise). Twice: on the data source
# "Meridal" as the test environment sets it up (each single-row update commits with a full sync, so the
# disk's sync time decides), and on a copy set up as an operator tunes a SQLite game database (write-ahead
# log, normal sync).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${KIT_BENCH_BUILD:-$root/build/x86_64}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ODBCINI" "$work/odbc.ini"
cat >>"$work/odbc.ini" <<INI

[MeridalWal]
Driver=SQLite3
Database=$work/meridal-wal.db
Timeout=5000
JournalMode=WAL
SyncPragma=NORMAL
INI
export ODBCINI="$work/odbc.ini"
"$root/cmake/wine-run.sh" "$build/bin/dorrow_bench.exe" Meridal
"$root/cmake/wine-run.sh" "$build/bin/dorrow_bench.exe" MeridalWal
