#!/usr/bin/env bash
# tarnby against a bare read of the same rows through the same ODBC path, in one run: ratio of wall
# times and tarnby's peak memory. Runs in the environment scripts/bench.sh prepares (Wine prefix, and
# the ODBC setup in which driver "SQL Server" is served by SQLite, DATABASE naming the file).
#   CHARACTERS=300000 WAREHOUSES=100000 COPY_PERCENT=1 bash bench/tarnby/run.sh
# COPY_PERCENT: share of rows that get a copy of an item of another row (each makes one pair).
# Goal: tarnby at most 1.5x the bare read, peak memory under 400 MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin="${KIT_BENCH_BIN:-$root/build/x86_64/bin}"
work="${KIT_BENCH_WORK:-${KIT_TESTENV:-$root/build/x86_64/testenv}/bench-tarnby}"
characters=${CHARACTERS:-300000}
warehouses=${WAREHOUSES:-100000}
copies=${COPY_PERCENT:-1}
wine=/usr/lib/wine/wine64

rm -rf "$work"
mkdir -p "$work"
cd "$work"
echo "generating $characters characters, $warehouses warehouses ($copies% of rows with a copied item)..."
"$wine" "$bin/tarnby_benchgen.exe" "$work/game.db" "$characters" "$warehouses" "$copies" </dev/null
printf '[Tarnby]\r\nDatabase=game.db\r\n' >tarnby.ini

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
measure() {  # label, program...: prints the runner's line, keeps the program's output in <label>.out
  local label=$1
  shift
  "$wine" "$bin/tarnby_benchrun.exe" "$@" </dev/null >"$label.out" 2>&1
  grep '^bench:' "$label.out"
}

bare=$(measure bare "$bin/tarnby_bareread.exe" game.db)
full=$(measure tarnby "$bin/tarnby.exe")
pairs=0
[ -f tarnby.log ] && pairs=$(grep -c -- "-------- DUPE" tarnby.log || true)
# The first run wiped every copy: the second finds nothing and shows the cost of the scan alone.
bare2=$(measure bare2 "$bin/tarnby_bareread.exe" game.db)
scan=$(measure tarnby2 "$bin/tarnby.exe")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The bare read's peak is mostly the ODBC driver's own copy of the result set (SQLite's driver holds a
# whole result in memory); tarnby's peak holds that too.
echo "bare read:               $(field ms "$bare") ms  peak working set $(field peak_working_set_mb "$bare") MB"
echo "tarnby, $pairs pairs:    $(field ms "$full") ms  ratio $(ratio "$(field ms "$full")" "$(field ms "$bare")")  peak working set $(field peak_working_set_mb "$full") MB, private $(field peak_pagefile_mb "$full") MB"
echo "bare read again:         $(field ms "$bare2") ms"
echo "tarnby, nothing to wipe: $(field ms "$scan") ms  ratio $(ratio "$(field ms "$scan")" "$(field ms "$bare2")")  peak working set $(field peak_working_set_mb "$scan") MB"
