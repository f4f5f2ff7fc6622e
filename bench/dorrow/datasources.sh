# Sourced by the Dorrow benchmarks: data sources of their own on SQLite files in folder $1 (never the test
# environment's game database), added to a copy of the environment's ODBC setup, which ODBCINI then names.
# One as SQLite comes by default (rollback journal, full sync: each commit waits for the disk), one as an
# operator tunes a SQLite game database (write-ahead log, normal sync).
dorrow_datasources() {  # folder
  cp "$ODBCINI" "$1/odbc.ini"
  cat >>"$1/odbc.ini" <<INI

[DorrowBenchFullSync]
Driver=SQLite3
Database=$1/full-sync.db
Timeout=5000
SyncPragma=FULL

[DorrowBenchWal]
Driver=SQLite3
Database=$1/wal.db
Timeout=5000
JournalMode=WAL
SyncPragma=NORMAL
INI
  export ODBCINI="$1/odbc.ini"
}
