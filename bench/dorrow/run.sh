#!/usr/bin/env bash
# One auto-reset tick over 100,000 characters against set-based UPDATEs, in the environment that
# scripts/bench.sh prepared (build/x86_64 unless KIT_BENCH_BUILD says otherwise). On data sources of its own,
# in a folder on disk below the build folder (never the test environment's game database): one as SQLite
# comes by default (rollback journal, full sync: each commit waits for the disk), one as an operator tunes
# a SQLite game database (write-ahead log, normal sync). KIT_BENCH_RUNS sets the runs per figure (at least 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${KIT_BENCH_BUILD:-$root/build/x86_64}"
work="$build/bench-dorrow"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cp "$ODBCINI" "$work/odbc.ini"
cat >>"$work/odbc.ini" <<INI

[DorrowBenchFullSync]
Driver=SQLite3
Database=$work/full-sync.db
Timeout=5000
SyncPragma=FULL

[DorrowBenchWal]
Driver=SQLite3
Database=$work/wal.db
Timeout=5000
JournalMode=WAL
SyncPragma=NORMAL
INI
export ODBCINI="$work/odbc.ini"
runs="${KIT_BENCH_RUNS:-3}"
"$root/cmake/wine-run.sh" "$build/bin/dorrow_bench.exe" DorrowBenchFullSync "$runs"
"$root/cmake/wine-run.sh" "$build/bin/dorrow_bench.exe" DorrowBenchWal "$runs"
