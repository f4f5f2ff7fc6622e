#!/usr/bin/env bash
# tarnby at the size of a large installation, in the environment scripts/bench.sh prepares (Wine prefix, and
# the ODBC setup in which driver "SQL Server" is served by SQLite, DATABASE naming the file, with the options
# of data source "SQL Server"). Every figure is the median of RUNS runs.
#   CHARACTERS=300000 WAREHOUSES=100000 COPY_PERCENT=1 RUNS=3 bash bench/tarnby/run.sh
# COPY_PERCENT: share of rows that get a copy of an item of another row (each makes one pair).
#
# 1. Nothing to wipe: tarnby against a bare read of the same rows through the same ODBC path, both reading
#    row by row (StepAPI=1). Goals: tarnby at most 1.3x the bare read; peak memory of the whole process under
#    256 MiB. tarnby's own share is its peak less the bare read's (the runtime and the driver).
# 2. With pairs: every wiped copy is one update and one commit, so the disk's sync decides; shown on its own,
#    with a full sync of every commit and with the write-ahead log (synchronous NORMAL), not as a ratio.
#
# READ_OPTIONS replaces the data source lines of the reading runs (READ_OPTIONS= measures a driver that
# builds every result whole in memory); KIT_BENCH_BIN runs other builds of the programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin="${KIT_BENCH_BIN:-$root/build/x86_64/bin}"
work="${KIT_BENCH_WORK:-${KIT_TESTENV:-$root/build/x86_64/testenv}/bench-tarnby}"
characters=${CHARACTERS:-300000}
warehouses=${WAREHOUSES:-100000}
copies=${COPY_PERCENT:-1}
runs=${RUNS:-3}
read_options=${READ_OPTIONS-StepAPI=1}
wine=/usr/lib/wine/wine64

rm -rf "$work"
mkdir -p "$work"
cd "$work"

# One data source file per setup; each names only data source "SQL Server", which the driver of that name
# reads its options from.
datasource() {  # file, option lines...
  local file=$1
  shift
  printf '[SQL Server]\nDriver=SQL Server\n' >"$file"
  local line
  for line in "$@"; do [ -n "$line" ] && printf '%s\n' "$line" >>"$file"; done
}
# shellcheck disable=SC2086
datasource reading.ini $read_options
datasource fullsync.ini StepAPI=1 SyncPragma=FULL
datasource wal.ini StepAPI=1 JournalMode=WAL SyncPragma=NORMAL

echo "generating $characters characters, $warehouses warehouses ($copies% of rows with a copied item)..."
ODBCINI="$work/fullsync.ini" "$wine" "$bin/tarnby_benchgen.exe" "$work/pristine.db" "$characters" "$warehouses" \
  "$copies" </dev/null
printf '[Tarnby]\r\nDatabase=game.db\r\n' >tarnby.ini

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
measure() {  # data source file, label, program...: prints the runner's line, keeps the output in <label>.out
  local ini=$1 label=$2
  shift 2
  ODBCINI="$work/$ini" "$wine" "$bin/tarnby_benchrun.exe" "$@" </dev/null >"$label.out" 2>&1
  local line
  line=$(grep '^bench:' "$label.out")
  if [ "$(field exit "$line")" != 0 ]; then
    echo "$label failed:" >&2
    tail -n 5 "$label.out" >&2
    exit 1
  fi
  echo "$line"
}
fresh() {  # database file to start from
  rm -f game.db game.db-wal game.db-shm game.db-journal tarnby.log
  cp "$1" game.db
}
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }

# With pairs. The first run's result, every copy wiped, is the database with nothing to wipe.
declare -A ms peak
pairs=0
for setup in fullsync wal; do
  ms[$setup]="" peak[$setup]=""
  for ((i = 1; i <= runs; i++)); do
    fresh pristine.db
    line=$(measure "$setup.ini" "$setup$i" "$bin/tarnby.exe")
    ms[$setup]+=" $(field ms "$line")" peak[$setup]+=" $(field peak_working_set_mb "$line")"
    pairs=$(grep -c -- "-------- DUPE" tarnby.log || true)
    if [ ! -f clean.db ]; then
      cp game.db clean.db
    fi
  done
done

# Nothing to wipe, the bare read and tarnby taking turns so that both see the same machine.
bare_ms="" bare_peak="" scan_ms="" scan_peak=""
for ((i = 1; i <= runs; i++)); do
  fresh clean.db
  line=$(measure reading.ini "bare$i" "$bin/tarnby_bareread.exe" game.db)
  bare_ms+=" $(field ms "$line")" bare_peak+=" $(field peak_working_set_mb "$line")"
  line=$(measure reading.ini "scan$i" "$bin/tarnby.exe")
  scan_ms+=" $(field ms "$line")" scan_peak+=" $(field peak_working_set_mb "$line")"
  if [ -f tarnby.log ]; then
    echo "tarnby found pairs in the database that should have none" >&2
    exit 1
  fi
done

bm=$(median <<<"$bare_ms") bp=$(median <<<"$bare_peak") sm=$(median <<<"$scan_ms") sp=$(median <<<"$scan_peak")
echo "medians of $runs runs; $characters characters, $warehouses warehouses; reading with: ${read_options:-(nothing)}"
echo "bare read:                     $bm ms  peak working set $bp MB  (runs:$bare_ms)"
echo "tarnby, nothing to wipe:       $sm ms  ratio $(ratio "$sm" "$bm")  peak working set $sp MB, own share $(minus "$sp" "$bp") MB  (runs:$scan_ms)"
for setup in fullsync wal; do
  label="full sync:      "
  [ "$setup" = wal ] && label="write-ahead log:"
  m=$(median <<<"${ms[$setup]}")
  per_pair=$(awk -v m="$m" -v s="$sm" -v p="$pairs" 'BEGIN { if (p) printf "%.2f", (m - s) / p; else printf "-" }')
  echo "tarnby, $pairs pairs, $label $m ms  write-back $per_pair ms per pair  peak working set $(median <<<"${peak[$setup]}") MB  (runs:${ms[$setup]})"
done
