#!/usr/bin/env bash
# Runs one Windows program under wine64 with the test environment:
#   wine-run.sh program.exe args...                 any program; exits with its exit status
#   wine-run.sh --test-program program.exe args...  a test program (ctest runs them so, see KitTesting.cmake)
# A test program passes only when it said so in its last word (tests/support/lastword.cpp) and exited with 0:
# under Wine a program ended by another process leaves with exit status 0, so the status alone would read a run
# cut short as passed. The ctest skip line comes from here, never from the program, so that a crash after the
# program's report still fails. A failing test program is followed by its exit status, how long it ran, and the
# messages of Wine's error channel from its run.
# scripts/test.sh prepares the prefix, the display and the ODBC files and exports them;
# the defaults below only matter when a program is started by hand.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
test_program=0
if [ "${1:-}" = --test-program ]; then
  test_program=1
  shift
fi
# Where scripts/testenv.sh makes the prefix of the test build.
: "${WINEPREFIX:=$here/build/x86_64/testenv/prefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine's error channel writes to the Unix standard error that every Windows process of the run inherits, never into
# a pipe or console a program opens for its child: the test program's output keeps the errors of the run it failed.
[ "$test_program" = 0 ] || [ "$WINEDEBUG" != -all ] || WINEDEBUG=err+all,fixme-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export no_proxy="127.0.0.1,localhost" NO_PROXY="127.0.0.1,localhost"
unset http_proxy https_proxy ftp_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY
# The program writes into a file that is passed on as it grows. Under Wine every process a test starts
# inherits the test's own output, so with a pipe a started program that outlives the test (a server
# whose stop the test did not see through) would keep the pipe open, and whoever reads it would wait
# for that program instead of the test.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
started=$(date +%s%N)
started_clock=$(date +%T.%3N)
"$here/cmake/wine-loader.sh" "$@" >"$out" 2>&1 </dev/null &
program=$!
tail -s 0.1 -n +1 -f --pid="$program" "$out" &
follower=$!
rc=0
wait "$program" || rc=$?
wait "$follower" || true
[ "$test_program" = 1 ] || exit "$rc"

ran=$(( ($(date +%s%N) - started) / 1000000 ))
ran="$((ran / 1000)).$(printf %03d $((ran % 1000))) s"
last_word=$(grep -a '^KIT-END: ' "$out" | tail -n 1 | tr -d '\r' || true)
verdict=failed
case "$last_word" in
  "KIT-END: passed") [ "$rc" != 0 ] || verdict=passed ;;
  "KIT-END: skipped "*) [ "$rc" != 0 ] || verdict=skipped ;;
esac
if [ "$verdict" = passed ]; then
  exit 0
elif [ "$verdict" = skipped ]; then
  # The line ctest takes as "skipped" (KitTesting.cmake).
  echo "KIT-SKIPPED: ${last_word#KIT-END: skipped } case(s) could not run here; the lines marked [  SKIPPED ] above say why"
  exit 0
fi
echo
if [ -z "$last_word" ]; then
  echo "wine-run: test program ended without its last word: killed from outside or crashed"
elif [ "$last_word" != "KIT-END: failed" ]; then
  echo "wine-run: test program exited with an error status after its last word (${last_word#KIT-END: })"
fi
echo "wine-run: $1 exited with status $rc after $ran (started at $started_clock)"
errors=$(grep -a -E '^([0-9a-f]+:)?err:|^(wine|wineserver|preloader)( client error)?:' "$out" | tr -d '\r' || true)
if [ -n "$errors" ]; then
  echo "wine-run: Wine's error messages of this run:"
  echo "$errors"
else
  echo "wine-run: Wine reported no error in this run"
fi
[ "$rc" = 0 ] && rc=1
exit "$rc"
