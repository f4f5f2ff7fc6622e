#!/usr/bin/env bash
# Dorrow over CHARACTERS characters (100,000 by default; every tenth eligible for the auto-reset and for the batch
# reset at level 300, every twentieth with a player-kill state to clear), on a data source of the benchmark's own (never the test
# environment's game database) as SQLite comes by default: full sync, each commit waits for the disk. The rows
# carry an inventory image of IMAGE_BYTES bytes (1,700 by default, the size of a real game's rows; the
# duplicate finder's inventory alone is 760), and the tick is also run on rows without one (about 50 bytes).
# 1. The program, driven through its window (bench/probe asks it every 50 ms whether it answers): "Refresh char
#    list", "Search char" for five names in the list, "Reset chars" for every tenth character (the table put back
#    afterwards), then START, whose first tick runs inside the click.
# 2. Beside each, the library alone doing the same work with the same code.
# KIT_BENCH_RUNS sets the runs per figure (at least 3). KIT_BENCH_DORROW_BEFORE names the Dorrow.exe of another
# build (today's main, say), whose window figures are then taken in the same runs and shown after this build's.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
source "$(dirname "$0")/datasources.sh"
bench_work "$bench_build/bench-dorrow"
dorrow_datasources "$work"
runs=$(bench_runs)
image_bytes=${IMAGE_BYTES:-1700}
characters=${CHARACTERS:-100000}
dsn=DorrowBenchFullSync
db="$work/full-sync.db"

# Each table is built once and copied in before every run that changes it.
wine_program dorrow_benchtable.exe "$dsn" "$image_bytes" "$characters"
mv "$db" "$work/image.db"
wine_program dorrow_benchtable.exe "$dsn" 0 "$characters"
mv "$db" "$work/plain.db"
# The copy is written to the disk before it is used: otherwise the program's first commit, which waits for the
# file to be on the disk, would wait for the whole copy too.
use_table() { rm -f "$db" "$db-journal" && cp "$work/$1.db" "$db" && sync "$db"; }

builds=(now)
declare -A exe=([now]="$(winpath "$bench_bin/Dorrow.exe")")
if [ -n "${KIT_BENCH_DORROW_BEFORE:-}" ]; then
  builds+=(before)
  exe[before]=$(winpath "$(realpath "$KIT_BENCH_DORROW_BEFORE")")
fi

# Keeps the KEY=VALUE figures of a line, each in $work/PREFIX-KEY; "failed" where the line has none.
keep() {  # prefix line keys...
  local prefix=$1 line=$2 key value
  shift 2
  for key in "$@"; do
    value=$(field "$line" "$key")
    echo "${value:-failed}" >>"$work/$prefix-$key"
  done
}

for ((i = 1; i <= runs; i++)); do
  for pass in tick batch; do
    use_table image
    line=$(wine_program dorrow_bench.exe "$dsn" "$pass") || true
    echo "run $i, library $pass: ${line:-failed}" >&2
    keep "library-$pass" "$line" pass
  done
  line=$(wine_program dorrow_bench.exe "$dsn" search) || true
  echo "run $i, library search: ${line:-failed}" >&2
  keep library-search "$line" read search
  for build in "${builds[@]}"; do
    use_table image
    line=$(wine_program dorrow_window_ops.exe "$dsn" "${exe[$build]}" refresh,search,batch,tick) || true
    echo "run $i, $build: ${line:-failed}" >&2
    keep "$build" "$line" refresh refresh_unanswered search search_unanswered batch batch_unanswered tick \
      tick_unanswered
    [ "$(field "$line" done)" = yes ] || echo "run $i, $build: an operation did not end as it should" >&2
    use_table plain
    line=$(wine_program dorrow_window_ops.exe "$dsn" "${exe[$build]}" tick) || true
    echo "run $i, $build, rows without image: ${line:-failed}" >&2
    keep "$build-plain" "$line" tick tick_unanswered
    [ "$(field "$line" done)" = yes ] || echo "run $i, $build: the tick left characters to reset or clear" >&2
  done
done

# One operation's figures: its time, the window's longest wait in it, and the library alone doing its work
# (this build's only).
operation_figures() {  # build label key [library-label library-file]
  figure "$2" "$work/$1-$3"
  figure "  window unanswered, longest" "$work/$1-$3_unanswered"
  if [ "$1" = now ] && [ -n "${4:-}" ]; then figure "  library alone: $4" "$work/$5"; fi
}
window_figures() {  # build
  operation_figures "$1" "Reset chars, every tenth eligible: click to end" batch "rows read, then the pass" \
    library-batch-pass
  operation_figures "$1" "auto-reset tick, 10% eligible: START click to end" tick "rows read, then the pass" \
    library-tick-pass
  operation_figures "$1" "Search char, name in the list: longest of 5 searches" search \
    "found in the names read, quick info" library-search-search
  operation_figures "$1" "Refresh char list: click to the list filled" refresh "the names read" library-search-read
  operation_figures "$1" "auto-reset tick, rows without image: START to end" plain-tick
}

echo
echo "Dorrow, $characters characters with a $image_bytes-byte inventory image a row, full sync; medians of" \
  "$runs runs [runs]"
echo "this build:"
window_figures now
if [ "${#builds[@]}" -gt 1 ]; then
  echo "before ($KIT_BENCH_DORROW_BEFORE):"
  window_figures before
fi
# The window must never leave the operator waiting longer: held against the longest of every run.
largest() { grep -E '^[0-9.]+$' "$1" | sort -g | tail -n 1; }
tick=$(figure_median "$work/now-tick")
goal "Dorrow Reset chars <= 2x the tick for the same rows = $(awk -v t="${tick:-0}" 'BEGIN { printf "%.2f", 2 * t }') s" \
  "$(figure_median "$work/now-batch")" "<=" "$(awk -v t="${tick:-0}" 'BEGIN { print 2 * t }')"
goal "Dorrow tick, rows with image: unanswered, longest of all runs <= 0.5 s" \
  "$(largest "$work/now-tick_unanswered")" "<=" 0.5
goal "Dorrow tick, rows without image: unanswered, longest of all runs <= 0.5 s" \
  "$(largest "$work/now-plain-tick_unanswered")" "<=" 0.5
goal "Dorrow Reset chars: unanswered, longest of all runs <= 0.5 s" "$(largest "$work/now-batch_unanswered")" "<=" 0.5
goal "Dorrow search, name in the list: selected in < 0.2 s" "$(figure_median "$work/now-search")" "<" 0.2
goal "Dorrow Refresh char list: < 1 s" "$(figure_median "$work/now-refresh")" "<" 1
