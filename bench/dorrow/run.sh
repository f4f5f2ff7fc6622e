#!/usr/bin/env bash
# Dorrow's auto-reset tick over 100,000 characters (every tenth eligible, every twentieth with a player-kill
# state to clear), on data sources of the benchmark's own in a folder below the build folder (never the test
# environment's game database):
# 1. The library alone: one tick through the tick's own code, against set-based UPDATEs doing the same work,
#    with full sync (as SQLite comes by default: each commit waits for the disk) and with the write-ahead log.
# 2. The program: Dorrow started on the full-sync data source, its list filled, START pressed; the first tick
#    runs inside that click. The probe asks the window every 50 ms whether it answers.
# KIT_BENCH_RUNS sets the runs per figure (at least 3). Goal: the window never unanswered for 1 s in a tick.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
source "$(dirname "$0")/datasources.sh"
bench_work "$bench_build/bench-dorrow"
dorrow_datasources "$work"
runs=$(bench_runs)

library=$(wine_program dorrow_bench.exe DorrowBenchFullSync "$runs")
echo "$library"
wine_program dorrow_bench.exe DorrowBenchWal "$runs"
# "dorrow tick over ...: 0.331 s  (runs 0.329 0.331 0.340)"
sed -n 's/^dorrow tick over .*(runs \(.*\))$/\1/p' <<<"$library" | tr ' ' '\n' >"$work/library"

for ((i = 1; i <= runs; i++)); do
  line=$(wine_program dorrow_window_tick.exe DorrowBenchFullSync) || true
  echo "run $i: ${line:-failed}" >&2
  for key in tick unanswered; do
    value=$(field "$line" "$key")
    echo "${value:-failed}" >>"$work/$key"
  done
  [ "$(field "$line" reset)" = yes ] || echo "run $i: the tick left characters to reset or clear" >&2
done

echo
echo "Dorrow, auto-reset tick over 100,000 characters (10% eligible, 5% player-kill), full sync;" \
  "medians of $runs runs [runs]"
figure "Dorrow: window unanswered, longest during the tick" "$work/unanswered"
figure "Dorrow: START click to the tick's status line" "$work/tick"
figure "library alone (dorrow_bench, same table and data source)" "$work/library"
goal "Dorrow tick: longest unanswered time during a tick < 1 s" "$(figure_median "$work/unanswered")" "<" 1
