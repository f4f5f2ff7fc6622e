#!/usr/bin/env bash
# tarnby at the size of a large installation, in the environment scripts/bench.sh prepares (Wine prefix, and
# the ODBC setup in which driver "SQL Server" is served by SQLite, DATABASE naming the file, with the options
# of data source "SQL Server"). Every figure is the median of RUNS runs (default KIT_BENCH_RUNS, else 5).
#   CHARACTERS=300000 WAREHOUSES=100000 COPY_PERCENT=1 RUNS=5 bash bench/tarnby/run.sh
# COPY_PERCENT: share of rows that get a copy of an item of another row (each makes one pair).
#
# 1. Nothing to wipe: tarnby against a bare read of the same rows through the same ODBC path, both reading
#    row by row (StepAPI=1). Goals: tarnby at most 1.3x the bare read; peak memory of the whole process under
#    256 MiB. tarnby's own share is its peak less the bare read's (the runtime and the driver).
#    Both also run on a console of their own, where tarnby's progress displays are written (the figures above
#    have their output sent to a file).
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
runs=${RUNS:-${KIT_BENCH_RUNS:-5}}
read_options=${READ_OPTIONS-StepAPI=1}
wine="$root/cmake/wine-loader.sh"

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

# Wall time, CPU time and peak resident memory of one program run, from the Unix side (Wine runs each Windows
# program as a process of its own); its output is kept in <label>.out.
measure() {  # data source file, label, program...
  local ini=$1 label=$2
  shift 2
  if ! ODBCINI="$work/$ini" /usr/bin/time -o "$label.time" -f "wall=%e cpu=%U+%S rss=%M" "$wine" "$@" </dev/null \
      >"$label.out" 2>&1; then
    echo "$label failed:" >&2
    tail -n 5 "$label.out" >&2
    exit 1
  fi
  local line
  line=$(tail -n 1 "$label.time")
  wall=$(sed -n 's/.*wall=\([0-9.]*\).*/\1/p' <<<"$line")
  cpu=$(sed -n 's/.*cpu=\([0-9.]*\)+\([0-9.]*\).*/\1 \2/p' <<<"$line" | awk '{ printf "%.2f", $1 + $2 }')
  rss=$(sed -n 's/.*rss=\([0-9]*\).*/\1/p' <<<"$line" | awk '{ printf "%.1f", $1 / 1024 }')
}
fresh() {  # database file to start from
  rm -f game.db game.db-wal game.db-shm game.db-journal tarnby.log
  cp "$1" game.db
}
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }

# With pairs. The first run's result, every copy wiped, is the database with nothing to wipe.
declare -A walls rsss
pairs=0
for setup in fullsync wal; do
  walls[$setup]="" rsss[$setup]=""
  for ((i = 1; i <= runs; i++)); do
    fresh pristine.db
    measure "$setup.ini" "$setup$i" "$bin/tarnby.exe"
    walls[$setup]+=" $wall" rsss[$setup]+=" $rss"
    pairs=$(grep -c -- "-------- DUPE" tarnby.log || true)
    [ -f clean.db ] || cp game.db clean.db
  done
done

# Nothing to wipe: the bare read and tarnby take turns, so that each pair of runs sees the same machine; the
# ratio is taken per pair.
bare_wall="" bare_cpu="" bare_rss="" scan_wall="" scan_cpu="" scan_rss="" wall_ratios="" cpu_ratios=""
for ((i = 1; i <= runs; i++)); do
  fresh clean.db
  measure reading.ini "bare$i" "$bin/tarnby_bareread.exe" game.db
  bw=$wall bc=$cpu
  bare_wall+=" $wall" bare_cpu+=" $cpu" bare_rss+=" $rss"
  measure reading.ini "scan$i" "$bin/tarnby.exe"
  scan_wall+=" $wall" scan_cpu+=" $cpu" scan_rss+=" $rss"
  wall_ratios+=" $(ratio "$wall" "$bw")" cpu_ratios+=" $(ratio "$cpu" "$bc")"
  if [ -f tarnby.log ]; then
    echo "tarnby found pairs in the database that should have none" >&2
    exit 1
  fi
done

# The same on a console of the programs' own, as the user runs them: tarnby's displays are written there in place.
# Timed inside Wine by the program that makes the console.
console_run() {  # label, program...
  local label=$1
  shift
  if ! ODBCINI="$work/reading.ini" "$wine" "$bin/tarnby_consolerun.exe" "$@" </dev/null >"$label.out" 2>&1; then
    echo "$label failed:" >&2
    tail -n 5 "$label.out" >&2
    exit 1
  fi
  wall=$(tail -n 1 "$label.out")
}
con_bare="" con_scan="" con_ratios=""
for ((i = 1; i <= runs; i++)); do
  fresh clean.db
  console_run "conbare$i" "$bin/tarnby_bareread.exe" game.db
  bw=$wall con_bare+=" $wall"
  console_run "conscan$i" "$bin/tarnby.exe"
  con_scan+=" $wall" con_ratios+=" $(ratio "$wall" "$bw")"
  if [ -f tarnby.log ]; then
    echo "tarnby found pairs in the database that should have none" >&2
    exit 1
  fi
done

m() { median <<<"$1"; }
least() { tr ' ' '\n' <<<"$1" | grep . | sort -n | head -n 1; }
echo "medians of $runs runs; $characters characters, $warehouses warehouses; reading with: ${read_options:-(nothing)}"
echo "bare read:               wall $(m "$bare_wall") s, cpu $(m "$bare_cpu") s, peak $(m "$bare_rss") MB"
echo "tarnby, nothing to wipe: wall $(m "$scan_wall") s, cpu $(m "$scan_cpu") s, peak $(m "$scan_rss") MB," \
  "own share $(minus "$(m "$scan_rss")" "$(m "$bare_rss")") MB"
echo "  against the bare read: wall $(m "$wall_ratios")x, cpu $(m "$cpu_ratios")x  (wall ratios:$wall_ratios; cpu ratios:$cpu_ratios)"
# A busy machine only ever adds time: the fastest runs show each program's own cost best.
echo "  fastest runs:          bare $(least "$bare_wall") s, tarnby $(least "$scan_wall") s," \
  "$(ratio "$(least "$scan_wall")" "$(least "$bare_wall")")x"
echo "on a console:            bare $(m "$con_bare") s, tarnby $(m "$con_scan") s, $(m "$con_ratios")x  (ratios:$con_ratios)"
for setup in fullsync wal; do
  label="full sync"
  [ "$setup" = wal ] && label="write-ahead log"
  w=$(m "${walls[$setup]}")
  per_pair=$(awk -v w="$w" -v s="$(m "$scan_wall")" -v p="$pairs" 'BEGIN { if (p) printf "%.1f", 1000 * (w - s) / p; else printf "-" }')
  echo "tarnby, $pairs pairs, $label: wall $w s (write-back $per_pair ms per pair), peak $(m "${rsss[$setup]}") MB  (runs:${walls[$setup]})"
done
