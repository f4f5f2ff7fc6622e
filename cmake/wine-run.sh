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
exec /usr/lib/wine/wine64 "$@"
