#!/usr/bin/env bash
# Dorrow at each size of SIZES characters ("100000 500000" by default; CHARACTERS or SIZES may name one), every
# tenth eligible for the auto-reset and for the batch reset at level 300, every twentieth with a player-kill state
# to clear, on data sources of the benchmark's own (never the test environment's game database) as SQLite comes by
# default: full sync, each commit waits for the disk. The rows carry an inventory image of IMAGE_BYTES bytes (1,700
# by default, the size of a real game's rows; the duplicate finder's inventory alone is 760), and the tick is also
# run on rows without one (about 50 bytes).
# 1. The program, driven through its window (bench/probe asks it every 50 ms whether it answers): its start to a
#    usable window, "Refresh char list", "Search char" for five names in the list, for one that is not and with
#    the field empty, "Reset chars" for every tenth character, START, whose first tick runs inside the click; then
#    "Reset chars" and the tick again while another program holds the database's lock for 5 s, Exit while "Reset
#    chars" waits for that lock, and again while another client reads the whole table over and over. The table is
#    put back after each.
# 2. Beside them, the library alone doing the same work with the same code.
# KIT_BENCH_RUNS sets the runs per figure (at least 3). KIT_BENCH_DORROW_BEFORE names the Dorrow.exe of another
# build (today's main, say), whose window figures are then taken in the same runs and shown after this build's.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
source "$(dirname "$0")/datasources.sh"
bench_work "$bench_build/bench-dorrow"
dorrow_datasources "$work"
runs=$(bench_runs)
image_bytes=${IMAGE_BYTES:-1700}
sizes=${SIZES:-${CHARACTERS:-100000 500000}}
dsn=DorrowBenchFullSync
reader_dsn=DorrowBenchReader
db="$work/full-sync.db"
# Dorrow is started by each run of its window: the start is the first figure of the first kind of run. The runs
# beside a client that reads the whole table come after every other, since they take by far the longest.
window_ops=start,refresh,search,missing,empty,batch,tick,batch_locked,tick_locked,exit_locked
reading_ops=batch_reading,tick_reading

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
# The same for the window's operations, each with its longest unanswered stretch; an operation that did not end
# as it should keeps "failed" for its time, and its stretch as it was.
keep_operations() {  # prefix line operations...
  local prefix=$1 line=$2 op
  shift 2
  for op in "$@"; do
    keep "$prefix" "$line" "$op" "${op}_unanswered"
    [ "$(field "$line" "${op}_done")" != NO ] || sed -i '$ s/.*/failed/' "$work/$prefix-$op"
  done
}

# One operation's figures: its time, the window's longest wait in it, and the library alone doing its work
# (this build's only).
operation_figures() {  # prefix label key [library-label library-file]
  figure "$2" "$work/$1-$3"
  figure "  window unanswered, longest" "$work/$1-$3_unanswered"
  if [[ $1 == now-* ]] && [ -n "${4:-}" ]; then figure "  library alone: $4" "$work/$5"; fi
}
window_figures() {  # prefix (build-size)
  local size=${1#*-}
  operation_figures "$1" "start: to the list filled and the window answering" start "the names read" \
    "library-$size-search-read"
  operation_figures "$1" "Refresh char list: click to the list filled" refresh "the names read" \
    "library-$size-search-read"
  operation_figures "$1" "Search char, name in the list: longest of 5 searches" search \
    "found in the names read, quick info" "library-$size-search-search"
  operation_figures "$1" "Search char, name not in the list: to \"No records found\"" missing
  operation_figures "$1" "Search char, field empty: to \"No records found\"" empty
  operation_figures "$1" "Reset chars, every tenth eligible: click to end" batch "rows read, then the pass" \
    "library-$size-batch-pass"
  operation_figures "$1" "auto-reset tick, 10% eligible: START click to end" tick "rows read, then the pass" \
    "library-$size-tick-pass"
  operation_figures "$1" "auto-reset tick, rows without image: START to end" plain-tick
  operation_figures "$1" "Reset chars, another client locking the database 5 s" batch_locked
  operation_figures "$1" "auto-reset tick, another client locking the database 5 s" tick_locked
  operation_figures "$1" "Exit while Reset chars waits for the lock: to the end" exit_locked
}
reading_figures() {  # prefix (build-size)
  operation_figures "$1" "Reset chars, another client reading the whole table" batch_reading
  operation_figures "$1" "auto-reset tick, another client reading the whole table" tick_reading
}
# Both builds' figures of a kind, under a heading.
figures_of() {  # kind characters heading
  echo
  echo "Dorrow, $2 characters with a $image_bytes-byte inventory image a row, full sync$3; medians of $runs runs [runs]"
  echo "this build:"
  "$1" "now-$2"
  if [ "${#builds[@]}" -gt 1 ]; then
    echo "before ($KIT_BENCH_DORROW_BEFORE):"
    "$1" "before-$2"
  fi
}
# Every operation of a kind of run ended as it should, in every run (this build's).
ended_goal() {  # characters kind text
  local failed
  failed=$(sort -u "$work/failed-$1-$2" | wc -l)
  printf '  goal: Dorrow at %s: %s in every run: %s (%s of %s runs failed)\n' \
    "$(thousands "$1")" "$3" "$([ "$failed" = 0 ] && echo met || echo "NOT met")" "$failed" "$runs"
}
# Runs Dorrow's window through operations on the image table, keeping their figures; a run in which one did not
# end as it should is named in $work/failed-CHARACTERS-KIND.
window_run() {  # build characters run kind operations
  local line
  use_table image
  line=$(wine_program dorrow_window_ops.exe "$dsn" "${exe[$1]}" "${5#start,}" "$reader_dsn") || true
  echo "$2, run $3, $1: ${line:-failed}" >&2
  # shellcheck disable=SC2046
  keep_operations "$1-$2" "$line" $(tr , ' ' <<<"$5")
  if [ "$(field "$line" done)" != yes ]; then
    echo "$2, run $3, $1: an operation did not end as it should" >&2
    [ "$1" != now ] || echo "run $3" >>"$work/failed-$2-$4"
  fi
}
# The window must never leave the operator waiting longer: held against the longest of every run.
largest() { grep -E '^[0-9.]+$' "$1" | sort -g | tail -n 1; }
unanswered_goal() {  # characters label key
  goal "Dorrow at $(thousands "$1"): $2: unanswered, longest of all runs <= 0.5 s" \
    "$(largest "$work/now-$1-$3_unanswered")" "<=" 0.5
}
# 100000 as 100,000.
thousands() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }

for characters in $sizes; do
  # Each table is built once and copied in before every run that changes it.
  wine_program dorrow_benchtable.exe "$dsn" "$image_bytes" "$characters"
  mv "$db" "$work/image.db"
  wine_program dorrow_benchtable.exe "$dsn" 0 "$characters"
  mv "$db" "$work/plain.db"
  : >"$work/failed-$characters-window"
  : >"$work/failed-$characters-reading"
  for ((i = 1; i <= runs; i++)); do
    for pass in tick batch; do
      use_table image
      line=$(wine_program dorrow_bench.exe "$dsn" "$pass") || true
      echo "$characters, run $i, library $pass: ${line:-failed}" >&2
      keep "library-$characters-$pass" "$line" pass
    done
    line=$(wine_program dorrow_bench.exe "$dsn" search) || true
    echo "$characters, run $i, library search: ${line:-failed}" >&2
    keep "library-$characters-search" "$line" read search
    for build in "${builds[@]}"; do
      window_run "$build" "$characters" "$i" window "$window_ops"
      use_table plain
      line=$(wine_program dorrow_window_ops.exe "$dsn" "${exe[$build]}" tick) || true
      echo "$characters, run $i, $build, rows without image: ${line:-failed}" >&2
      keep_operations "$build-$characters-plain" "$line" tick
      if [ "$(field "$line" done)" != yes ]; then
        echo "$characters, run $i, $build: the tick left characters to reset or clear" >&2
        [ "$build" != now ] || echo "run $i" >>"$work/failed-$characters-window"
      fi
    done
  done

  figures_of window_figures "$characters" ""
  n=$(thousands "$characters")
  ended_goal "$characters" window "every operation ends as it should"
  [ "$characters" != 100000 ] ||
    goal "Dorrow at $n: start, list filled and window answering: < 3 s" "$(figure_median "$work/now-$characters-start")" \
      "<" 3
  unanswered_goal "$characters" "start" start
  [ "$characters" != 100000 ] ||
    goal "Dorrow at $n: Refresh char list: < 1 s" "$(figure_median "$work/now-$characters-refresh")" "<" 1
  unanswered_goal "$characters" "Refresh char list" refresh
  goal "Dorrow at $n: search, name in the list: selected in < 0.2 s" "$(figure_median "$work/now-$characters-search")" \
    "<" 0.2
  unanswered_goal "$characters" "search, name in the list" search
  unanswered_goal "$characters" "search, name not in the list" missing
  unanswered_goal "$characters" "search, field empty" empty
  tick=$(figure_median "$work/now-$characters-tick")
  goal "Dorrow at $n: Reset chars <= 2x the tick for the same rows = $(awk -v t="${tick:-0}" 'BEGIN { printf "%.2f", 2 * t }') s" \
    "$(figure_median "$work/now-$characters-batch")" "<=" "$(awk -v t="${tick:-0}" 'BEGIN { print 2 * t }')"
  unanswered_goal "$characters" "Reset chars" batch
  unanswered_goal "$characters" "tick, rows with image" tick
  unanswered_goal "$characters" "tick, rows without image" plain-tick
  unanswered_goal "$characters" "Reset chars, database locked 5 s by another client" batch_locked
  unanswered_goal "$characters" "tick, database locked 5 s by another client" tick_locked
  goal "Dorrow at $n: Exit while Reset chars waits for another client's lock: ended in < 2 s" \
    "$(figure_median "$work/now-$characters-exit_locked")" "<" 2

  for ((i = 1; i <= runs; i++)); do
    for build in "${builds[@]}"; do window_run "$build" "$characters" "$i" reading "$reading_ops"; done
  done
  rm -f "$work/image.db" "$work/plain.db" "$db" "$db-journal"

  figures_of reading_figures "$characters" ", another client reading the whole table"
  ended_goal "$characters" reading "Reset chars and the tick beside a reader of the whole table end as they should"
  unanswered_goal "$characters" "Reset chars, another client reading the whole table" batch_reading
  unanswered_goal "$characters" "tick, another client reading the whole table" tick_reading
done
