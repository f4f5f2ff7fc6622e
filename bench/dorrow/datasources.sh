# Sourced by the Dorrow benchmark: data sources of its own on a SQLite file in folder $1 (never the test
# environment's game database), added to a copy of the environment's ODBC setup, which ODBCINI then names.
# As SQLite comes by default: rollback journal, full sync (each commit waits for the disk).
# Timeout (SQLite's busy time-out, ms) is the bound Dorrow's statements wait for a lock on SQLite; it is set to
# the 30 s that Dorrow gives a statement on a server. At the driver's 5 s, a statement begun just after another
# client took its 5 s lock would wait within moments of the bound, and fail whenever that client let go a moment
# late; and a commit has to wait for a reader of the whole table to finish its pass, which at 500,000 characters
# takes longer than 5 s.
# DorrowBenchReader, on the same file, is the other client that reads the whole table: it fetches row by row
# (StepAPI=1), as a server's forward-only cursor does, instead of building each pass of close to a gigabyte in
# memory first.
dorrow_datasources() {  # folder
  cp "$ODBCINI" "$1/odbc.ini"
  cat >>"$1/odbc.ini" <<INI

[DorrowBenchFullSync]
Driver=SQLite3
Database=$1/full-sync.db
Timeout=30000
SyncPragma=FULL

[DorrowBenchReader]
Driver=SQLite3
Database=$1/full-sync.db
Timeout=30000
SyncPragma=FULL
StepAPI=1
INI
  export ODBCINI="$1/odbc.ini"
}
