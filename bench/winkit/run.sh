#!/usr/bin/env bash
# winkit building one panel of 10, 20, 40 and 80 label-and-edit pairs, as the programs build their windows.
# KIT_BENCH_RUNS sets the runs (at least 3). Goal: 80 pairs take at most 4x the time of 20 (the work grows
# with the controls, not faster).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_work
runs=$(bench_runs)

# Each figure is a few milliseconds, which a busy machine moves by a third either way: three times the runs.
runs=$((runs * 3))
wine_program winkit_pairs.exe "$runs" >"$work/lines"
for pairs in 10 20 40 80; do
  while read -r line; do
    [ "$(field "$line" pairs)" = "$pairs" ] || continue
    awk -v s="$(field "$line" built)" 'BEGIN { printf "%.1f\n", s * 1000 }' >>"$work/built-$pairs"
    awk -v s="$(field "$line" shown)" 'BEGIN { printf "%.1f\n", s * 1000 }' >>"$work/shown-$pairs"
    awk -v s="$(field "$line" bare)" 'BEGIN { printf "%.1f\n", s * 1000 }' >>"$work/bare-$pairs"
  done <"$work/lines"
done

echo "winkit, label-and-edit pairs in one panel; medians of $runs runs [runs], in milliseconds"
for pairs in 10 20 40 80; do
  printf '  %-58s %7.1f ms [%s]\n' "winkit: $pairs pairs built" "$(median <"$work/built-$pairs")" \
    "$(tr '\n' ' ' <"$work/built-$pairs" | sed 's/ $//')"
done
for pairs in 10 20 40 80; do
  printf '  %-58s %7.1f ms [%s]\n' "winkit: $pairs pairs, window then shown and painted" \
    "$(median <"$work/shown-$pairs")" "$(tr '\n' ' ' <"$work/shown-$pairs" | sed 's/ $//')"
done
for pairs in 10 20 40 80; do
  printf '  %-58s %7.1f ms\n' "the same windows by CreateWindowEx alone: $pairs pairs" "$(median <"$work/bare-$pairs")"
done
ratio=$(awk -v a="$(median <"$work/built-80")" -v b="$(median <"$work/built-20")" 'BEGIN { printf "%.2f", a / b }')
bare_ratio=$(awk -v a="$(median <"$work/bare-80")" -v b="$(median <"$work/bare-20")" 'BEGIN { printf "%.2f", a / b }')
echo "  library alone: - (winkit is the library itself); CreateWindowEx alone, 80 pairs against 20: ${bare_ratio}x"
verdict="NOT met"
awk -v r="$ratio" 'BEGIN { exit !(r <= 4) }' && verdict="met"
echo "  goal: winkit: 80 pairs built in at most 4x the time of 20: $verdict (${ratio}x)"
