#!/usr/bin/env bash
# A test program that skips a case says so in the line ctest takes as "skipped"; one that also fails never does,
# so ctest reports its failure.
# usage: skipreport_test.sh WINE_RUN probe.exe
set -uo pipefail
run=$1 probe=$2
status=0
check() {  # mode, expected exit status (0 or "nonzero"), whether the skip line comes (yes/no)
  local out rc
  out=$(KIT_PROBE_MODE=$1 timeout 60 bash "$run" "$probe" 2>&1)
  rc=$?
  if [ "$2" = 0 ] && [ "$rc" != 0 ]; then echo "mode '$1': exit status $rc, expected 0"; status=1; fi
  if [ "$2" = nonzero ] && [ "$rc" = 0 ]; then echo "mode '$1': exit status 0, expected a failure"; status=1; fi
  if grep -q '^KIT-SKIPPED: ' <<<"$out"; then seen=yes; else seen=no; fi
  if [ "$seen" != "$3" ]; then echo "mode '$1': skip line seen: $seen, expected: $3"; echo "$out"; status=1; fi
}
check ""              0       no
check skip            0       yes
check skip-and-fail   nonzero no
exit $status
