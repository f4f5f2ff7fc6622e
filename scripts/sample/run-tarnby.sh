#!/usr/bin/env bash
# Runs tarnby once in the sample installation's tarnby folder and shows its log.
set -euo pipefail
cd "$KIT_SAMPLE/tarnby"
status=0
"$KIT_ROOT/cmake/wine-loader.sh" tarnby.exe </dev/null || status=$?
echo "tarnby ended with status $status"
if [ -f tarnby.log ]; then
  echo "== tarnby.log"
  cat tarnby.log
else
  echo "(no tarnby.log: no duplicate items found)"
fi
