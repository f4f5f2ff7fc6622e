#!/usr/bin/env bash
# A test program reads in ctest's summary as what it said in its last word, and only so: a pass, a skip and a failure
# as such; a run ended from outside (which under Wine leaves with exit status 0) and a crash at the exit after the
# skip report as failed, each with its exit status, its running time and, for the crash, Wine's error messages.
# usage: lastword_test.sh PROBE_PROJECT   (the ctest project that tests/smoke/CMakeLists.txt writes)
set -uo pipefail
project=$1
log=$(ctest --test-dir "$project" --output-on-failure -j 2 2>&1)
status=0
fail() {
  echo "$1"
  status=1
}
verdict() {  # probe mode, the verdict ctest gives it
  grep -qE "Test +#[0-9]+: probe_$1 \.+ *(\*\*\*)?$2 " <<<"$log" || fail "probe '$1': not reported as $2"
}
said() {  # probe mode, a text its output in ctest's log must contain
  # --output-on-failure prints a failed test's output after the summary line of that test.
  awk -v name="probe_$1" '$0 ~ "Test +#[0-9]+: " name " " { on = 1; next } / Test +#[0-9]+: / { on = 0 } on' \
    <<<"$log" | grep -qF -- "$2" || fail "probe '$1': its output lacks \"$2\""
}

verdict passes Passed
verdict skips Skipped
verdict skips-and-fails Failed
verdict ended-from-outside Failed
said ended-from-outside "test program ended without its last word: killed from outside or crashed"
verdict crashes-after-skip Failed
said crashes-after-skip "test program ended without its last word: killed from outside or crashed"
for mode in skips-and-fails ended-from-outside crashes-after-skip; do
  said "$mode" "lastword_probe.exe exited with status"
done
said crashes-after-skip "Wine's error messages of this run:"
[ "$status" = 0 ] || echo "$log"
exit $status
