#!/usr/bin/env bash
# Stavrun with a 1,000-row StartUp.ini (no server IP, so nothing is launched), driven through its windows:
# start, open the configuration window, Save, Close (which reloads the file). The probe asks the window every
# 50 ms whether it answers. ROWS sets the rows, KIT_BENCH_RUNS the runs (at least 3).
# Goal: Start, Save and Close each leave the window unanswered for less than 1 s.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_work
runs=$(bench_runs)
rows=${ROWS:-1000}

keys=(start_unanswered start shown save_unanswered save close_unanswered close open)
for ((i = 1; i <= runs; i++)); do
  line=$(wine_program stavrun_window_config.exe "$rows") || true
  echo "run $i: ${line:-failed}" >&2
  for key in "${keys[@]}"; do
    value=$(field "$line" "$key")
    echo "${value:-failed}" >>"$work/$key"
  done
done

echo
echo "Stavrun with a $rows-row StartUp.ini; medians of $runs runs [runs]"
figure "Stavrun start: window unanswered, longest" "$work/start_unanswered"
figure "Stavrun start: on the screen after" "$work/shown"
figure "Stavrun start: START shown after (splash 1.5 s included)" "$work/start"
figure "Stavrun Save: window unanswered, longest" "$work/save_unanswered"
figure "Stavrun Save: click handled after" "$work/save"
figure "Stavrun Close (reload): window unanswered, longest" "$work/close_unanswered"
figure "Stavrun Close (reload): click handled, window hidden after" "$work/close"
figure "Stavrun Configuration: window open after" "$work/open"
echo "  library alone: not measured"
goal "Stavrun Start leaves the window unanswered < 1 s" "$(figure_median "$work/start_unanswered")" "<" 1
goal "Stavrun Save leaves the window unanswered < 1 s" "$(figure_median "$work/save_unanswered")" "<" 1
goal "Stavrun Close leaves the window unanswered < 1 s" "$(figure_median "$work/close_unanswered")" "<" 1
