#!/usr/bin/env bash
# Builds and runs every benchmark (bench/*/run.sh) in the Wine environment. Not part of the tests.
# The programs are timed through their windows beside their libraries alone; every figure is a median
# (KIT_BENCH_RUNS runs, at least 3). The goals of every benchmark run are repeated at the end, with those that
# a benchmark's own lines give as figures only (tarnby's, and drevan's on what the program adds).
#   bash scripts/bench.sh [NAME...]   only the named benchmarks (bench/NAME/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/testenv.sh build/x86_64
goals=$(mktemp)
out=$(mktemp)
trap 'kit_env_stop; rm -f "$goals" "$out"' EXIT
benches=("$@")
if [ ${#benches[@]} = 0 ]; then
  for b in bench/*/run.sh; do benches+=("$(basename "$(dirname "$b")")"); done
fi
for name in "${benches[@]}"; do
  [ -f "bench/$name/run.sh" ] || { echo "no benchmark $name" >&2; exit 2; }
done
# "  goal: TEXT: met|NOT met (VALUEUNIT)" for VALUE at most (or below, with "<") LIMIT.
summary_goal() {  # text value "<"|"<=" limit unit
  local verdict="NOT met"
  if [ -n "$2" ] && awk -v v="$2" -v op="$3" -v l="$4" 'BEGIN { exit !(op == "<" ? v < l : v <= l) }'; then
    verdict="met"
  fi
  printf '  goal: %s: %s (%s%s)\n' "$1" "$verdict" "${2:--}" "$5"
}
# On the first line of a benchmark's output that holds TEXT, the number that follows AFTER (by default TEXT
# itself); "" when there is none.
number_after() {  # output-file text [after]
  awk -v t="$2" -v a="${3:-$2}" 'index($0, t) && (i = index($0, a)) { rest = substr($0, i + length(a))
    if (match(rest, /-?[0-9]+(\.[0-9]+)?/)) { print substr(rest, RSTART, RLENGTH); exit } }' "$1"
}
# Goals a benchmark states only in its figures, worked out from its output.
figure_goals() {  # name output-file
  case $1 in
  tarnby)
    summary_goal "tarnby, nothing to wipe: at most 1.3x a bare read of the same tables" \
      "$(number_after "$2" "against the bare read: wall ")" "<=" 1.3 x
    summary_goal "tarnby, nothing to wipe: peak memory under 256 MiB" \
      "$(number_after "$2" "tarnby, nothing to wipe: " " peak ")" "<" 256 " MiB"
    ;;
  drevan)
    # What the program adds to the download: the one-byte run is what every run costs whatever it fetches
    # (Wine's starts, and the progress window's one-second wait before the update).
    local kind pallix limit
    for kind in HTTP FTP; do
      pallix=$(number_after "$2" "pallix alone $kind (")
      limit=$(awk -v p="${pallix:-0}" 'BEGIN { printf "%.2f", 2 * p }')
      summary_goal "drevan $kind: whole run less the one-byte run <= 2x pallix alone = $limit s" \
        "$(number_after "$2" "drevan $kind: whole run less the one-byte run's")" "<=" "$limit" " s"
    done
    ;;
  esac
}
for name in "${benches[@]}"; do
  b=bench/$name/run.sh
  echo "== $b"
  started=$SECONDS
  bash "$b" | tee "$out"
  grep -E '^ *goal: ' "$out" | sed 's/^ */  /' >>"$goals" || true
  figure_goals "$name" "$out" >>"$goals"
  echo "($name took $((SECONDS - started)) s)"
done
if [ -s "$goals" ]; then
  echo
  echo "== goals"
  cat "$goals"
fi
