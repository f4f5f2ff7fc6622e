# Sourced by the benchmarks' run.sh files, in the environment scripts/bench.sh prepares: where things are,
# how many runs, the loopback test servers, the Wine prefix's internet cache, and the lines a benchmark
# prints (one figure a line: its median, then every run in brackets).
bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_build="${KIT_BENCH_BUILD:-$bench_root/build/x86_64}"
bench_bin="$bench_build/bin"

# The benchmark's own folder, $work: made empty (a new temporary folder when none is named) and removed at
# the end, which also ends the loopback servers whose port files it holds.
bench_work() {  # [folder]
  work=${1:-$(mktemp -d)}
  rm -rf "$work"
  mkdir -p "$work"
  trap 'rm -rf "$work"' EXIT
}

# Runs per figure: KIT_BENCH_RUNS, at least 3.
bench_runs() {
  local runs=${KIT_BENCH_RUNS:-3}
  [ "$runs" -ge 3 ] || runs=3
  echo "$runs"
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A Unix path as Wine's Windows path.
winpath() { echo "Z:$1" | tr / '\\'; }

# Runs a Windows program of the build under Wine, with the variables of bench_env added to its environment
# (not to this shell's: a locale that only Wine's programs know makes the shell complain); its output
# without carriage returns.
bench_env=()
wine_program() {  # program.exe arguments...
  local program=$1
  shift
  env "${bench_env[@]}" "$bench_root/cmake/wine-run.sh" "$bench_bin/$program" "$@" </dev/null | tr -d '\r'
}

# The value of KEY in a line of KEY=VALUE words, or "" when the line has none.
field() {  # line key
  tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p" | head -n 1
}

# --- loopback test servers ----------------------------------------------------------------------------
# Starts the tests' FTP or HTTP server (user kit, password kit) on a free port of 127.0.0.1 serving a
# folder; prints the port. The server ends by itself once its port file is gone: keep that file in $work.
start_test_server() {  # kind folder port-file
  /usr/bin/python3 "$bench_root/tests/support/testserver.py" "$1" --root "$2" --port-file "$3" \
    --user kit --password kit </dev/null >/dev/null 2>&1 &
  for _ in $(seq 100); do [ -s "$3" ] && break; sleep 0.05; done
  cat "$3"
}

# --- the Wine prefix's internet cache -----------------------------------------------------------------
bench_cache="${WINEPREFIX:-$bench_build/testenv/prefix}/drive_c/users/$(whoami)/AppData/Local/Microsoft/Windows/INetCache"
mkdir -p "$bench_cache"
cache_files() { find "$bench_cache" -type f ! -name index.dat | sort; }
# Removes the cache files that are not in the list given (an earlier cache_files); prints their bytes.
forget_new_cache_files() {  # earlier list
  local bytes=0 f
  while read -r f; do
    [ -n "$f" ] || continue
    bytes=$((bytes + $(stat -c %s "$f")))
    rm -f "$f"
  done < <(comm -13 <(echo "$1") <(cache_files))
  echo "$bytes"
}

# --- what a benchmark prints --------------------------------------------------------------------------
# The runs of a figure are kept one a line in a file; a run that gave no number holds a word instead.
# "  LABEL   MEDIAN s  [RUN RUN RUN]"; runs that gave no number are named and left out of the median.
figure() {  # label file
  local numbers others
  numbers=$(grep -E '^[0-9.]+$' "$2" || true)
  others=$(grep -cvE '^[0-9.]+$' "$2" || true)
  if [ -z "$numbers" ]; then
    printf '  %-58s %9s    [%s]\n' "$1" "-" "$(tr '\n' ' ' <"$2" | sed 's/ $//')"
    return
  fi
  printf '  %-58s %7.2f s  [%s]%s\n' "$1" "$(median <<<"$numbers")" \
    "$(awk '/^[0-9.]+$/ { printf "%s%.2f", (n++ ? " " : ""), $1; next } { printf "%s%s", (n++ ? " " : ""), $1 }' "$2")" \
    "$([ "$others" = 0 ] || echo "  ($others of $(wc -l <"$2") runs did not end)")"
}
# The median of a figure's file, or "" when no run gave a number.
figure_median() { grep -E '^[0-9.]+$' "$1" | median; }
# "  goal: TEXT: met|NOT met (VALUE s)" for VALUE at most (or below, with "<") LIMIT.
goal() {  # text value "<"|"<=" limit
  local verdict="NOT met"
  if [ -n "$2" ] && awk -v v="$2" -v op="$3" -v l="$4" 'BEGIN { exit !(op == "<" ? v < l : v <= l) }'; then
    verdict="met"
  fi
  printf '  goal: %s: %s (%s s)\n' "$1" "$verdict" "$([ -n "$2" ] && printf '%.2f' "$2" || echo -)"
}
