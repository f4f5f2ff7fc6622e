#!/usr/bin/env bash
# Dorrow's start with 100,000 characters: the probe starts Dorrow on a data source of the benchmark's own
# (see bench/dorrow), asks its window every 50 ms whether it answers, and waits for the character list to
# hold every name. Beside it, the library's read of the names alone. KIT_BENCH_RUNS sets the runs (at least 3). Goal: the list filled and the window
# answering within 3 s.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
source "$(dirname "$0")/../dorrow/datasources.sh"
bench_work "$bench_build/bench-dorrowstart"
mkdir -p "$work/run/Data"
dorrow_datasources "$work"
runs=$(bench_runs)
characters=100000

wine_program dorrow_benchtable.exe DorrowBenchFullSync
printf '[Meridal]\r\nDSN=DorrowBenchFullSync\r\nuser=\r\npassword=\r\n[AutoReset]\r\nLevel=300\r\nGold=1000\r\nPK=1\r\n' \
  >"$work/run/Data/Config.cfg"
wine_program dorrow_names_bench.exe DorrowBenchFullSync "$runs" | while read -r line; do
  echo "library: $line" >&2
  field "$line" read >>"$work/library"
done
for ((i = 1; i <= runs; i++)); do
  # The window is asked up to 2 s past the end: the splash closes a second after the list is filled.
  line=$(wine_program windowprobe.exe --start "$(winpath "$bench_bin/Dorrow.exe")" --dir "$(winpath "$work/run")" \
    --window TForm1:Dorrow2004 --end "combo:$characters" --settle 2 --timeout 300) || true
  echo "run $i: ${line:-failed}" >&2
  for key in window end unanswered; do
    value=$(field "$line" "$key")
    echo "${value:-failed}" >>"$work/$key"
  done
done

echo
echo "Dorrow start with 100,000 characters; medians of $runs runs [runs]"
figure "Dorrow: start to the list filled, window answering" "$work/end"
figure "Dorrow: window unanswered, longest (to 2 s after the list)" "$work/unanswered"
figure "Dorrow: start to its main window created" "$work/window"
figure "library alone: Dorrow's read of the 100,000 names" "$work/library"
goal "Dorrow start: list filled and window answering within 3 s" "$(figure_median "$work/end")" "<=" 3
