# Sourced by the Dorrow benchmarks: a data source of their own on a SQLite file in folder $1 (never the test
# environment's game database), added to a copy of the environment's ODBC setup, which ODBCINI then names.
# As SQLite comes by default: rollback journal, full sync (each commit waits for the disk).
dorrow_datasources() {  # folder
  cp "$ODBCINI" "$1/odbc.ini"
  cat >>"$1/odbc.ini" <<INI

[DorrowBenchFullSync]
Driver=SQLite3
Database=$1/full-sync.db
Timeout=5000
SyncPragma=FULL
INI
  export ODBCINI="$1/odbc.ini"
}
