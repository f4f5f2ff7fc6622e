#!/usr/bin/env bash
# Runs one Windows program under wine64 with the test environment.
# scripts/test.sh prepares the prefix, the display and the ODBC files and exports them;
# the defaults below only matter when a test program is started by hand.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# Where scripts/testenv.sh makes the prefix of the test build.
: "${WINEPREFIX:=$here/build/x86_64/testenv/prefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export no_proxy="127.0.0.1,localhost" NO_PROXY="127.0.0.1,localhost"
unset http_proxy https_proxy ftp_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY
# The program writes into a file that is passed on as it grows. Under Wine every process a test starts
# inherits the test's own output, so with a pipe a started program that outlives the test (a server
# whose stop the test did not see through) would keep the pipe open, and whoever reads it would wait
# for that program instead of the test.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
/usr/lib/wine/wine64 "$@" >"$out" 2>&1 </dev/null &
program=$!
tail -s 0.1 -n +1 -f --pid="$program" "$out" &
follower=$!
rc=0
wait "$program" || rc=$?
wait "$follower" || true
exit "$rc"
