#!/usr/bin/env bash
# A Windows program run the way the tests run theirs (cmake/wine-run.sh) starts with address randomisation off, so
# the loader's heap can never come to lie over the page at 0x7ffe0000 that Wine maps into every process first: the
# fake server's Unix process carries that setting and its heap follows the loader, below that page.
# usage: loader_layout_test.sh FAKESERVER_EXE
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${KIT_TESTENV:-/tmp}/tmp/layout.XXXXXX" 2>/dev/null || mktemp -d)
exe_name=layoutprobe_$$.exe
cp "$1" "$work/$exe_name"
printf '[fake]\r\nlifetime=60000\r\n' >"$work/fake.ini"
(cd "$work" && exec "$here/cmake/wine-run.sh" "$exe_name") >/dev/null 2>&1 &
runner=$!
status=1
pid=""
for _ in $(seq 600); do
  # The Unix process whose Windows program is the fake server, once its window shows that it runs.
  pid=$(pgrep -f "$exe_name" | while read -r p; do grep -qF "$exe_name" "/proc/$p/maps" 2>/dev/null && echo "$p"; done | head -n 1)
  [ -n "$pid" ] && grep -q "^window " "$work/started.txt" 2>/dev/null && break
  pid=""
  sleep 0.1
done
if [ -z "$pid" ]; then
  echo "the fake server did not come up"
else
  personality=$(cat "/proc/$pid/personality")
  heap=$(awk '/\[heap\]/ { split($1, r, "-"); print r[1]; exit }' "/proc/$pid/maps")
  if (( (0x$personality & 0x0040000) == 0 )); then
    echo "the program runs with address randomisation on (personality $personality)"
  elif [ -n "$heap" ] && (( 0x$heap >= 0x7ffe0000 - 0x1000000 )); then
    echo "the loader's heap starts at 0x$heap, not right after the loader"
  else
    echo "the program runs with its address space laid out the same every time (heap at 0x${heap:-none})"
    status=0
  fi
fi
# Ended only while the id still names it.
[ -n "$pid" ] && grep -qF "$exe_name" "/proc/$pid/maps" 2>/dev/null && kill "$pid" 2>/dev/null
wait "$runner" 2>/dev/null
rm -rf "$work"
exit $status
