#!/usr/bin/env bash
# drevan's load-time binding to pallix: it imports by name each operation of its two update modules
# (the constructors, the destructors and everything their virtual tables hold, 22 names), so the
# system loader checks every one of them before any of drevan's code runs.
# usage: binding_test.sh OBJDUMP drevan.exe pallix.dll LACKING_DIR/pallix.dll LACKING_NAME
set -euo pipefail
objdump=$1 drevan=$2 pallix=$3 lacking=$4 lacking_name=$5
loader="$(cd "$(dirname "$0")/../.." && pwd)/cmake/wine-loader.sh"
status=0
fail() {
  echo "$*"
  status=1
}

expected=$(sort <<'NAMES'
_ZN18CKVFtpUpdateModuleC1Ev
_ZN18CKVFtpUpdateModuleD1Ev
_ZN18CKVFtpUpdateModule7ConnectEPctS0_S0_
_ZN18CKVFtpUpdateModule7ConnectEv
_ZN18CKVFtpUpdateModule10DisconnectEv
_ZN18CKVFtpUpdateModule11StartUpdateEPFviPvR24UPDATING_FILEINFO_STRUCTEPc
_ZN18CKVFtpUpdateModule12DownloadFileEPcS0_
_ZN19CKVHttpUpdateModuleC1Ev
_ZN19CKVHttpUpdateModuleD1Ev
_ZN19CKVHttpUpdateModule7ConnectEPctS0_S0_
_ZN19CKVHttpUpdateModule7ConnectEv
_ZN19CKVHttpUpdateModule10DisconnectEv
_ZN19CKVHttpUpdateModule11StartUpdateEPFviPvR24UPDATING_FILEINFO_STRUCTEPc
_ZN19CKVHttpUpdateModule12DownloadFileEPcS0_
_ZN15CKVUpdateModule13DoUpdateFilesEPc
_ZN15CKVUpdateModule15SetLastErrorMsgEiiPc
_ZN15CKVUpdateModule15GetLastErrorMsgEv
_ZN15CKVUpdateModule16GetLastErrorCodeEv
_ZN15CKVUpdateModule10LoadConfigEPc
_ZN15CKVUpdateModule10SaveConfigEPc
_ZN15CKVUpdateModule12CheckVersionEPc
_ZN15CKVUpdateModule9UpdateRunEPc
NAMES
)

# The import table's entries from pallix.dll: "vma hint name", a name for every one (none by ordinal).
entries=$("$objdump" -p "$drevan" | sed -n '/DLL Name: pallix.dll/,/^$/p' | tail -n +3 | sed '/^\s*$/d')
imported=$(awk 'NF == 3 && $3 ~ /^_Z/ {print $3}' <<<"$entries" | sort)
[ "$(wc -l <<<"$entries")" = "$(wc -l <<<"$imported")" ] || fail "an import from pallix.dll is not by name: $entries"
if [ "$imported" != "$expected" ]; then
  fail "drevan imports from pallix.dll:"
  diff <(echo "$expected") <(echo "$imported") | sed -n 's/^</  missing: /p; s/^>/  not expected: /p' || true
fi
exports=$("$objdump" -p "$pallix" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '{print $NF}')
for name in $expected; do
  grep -qxF "$name" <<<"$exports" || fail "pallix.dll does not export $name"
done

# Beside a pallix.dll that lacks one of the names, the loader finds it missing before drevan runs.
# (Windows refuses to start the program; Wine binds the name to a stub that fails when called, and
# says so on its module channel, which is what is checked here.)
work=$(mktemp -d "${KIT_TESTENV:-/tmp}/tmp/binding.XXXXXX" 2>/dev/null || mktemp -d)
cp "$drevan" "$lacking" "$work/"
printf '[UPDATE_DATA]\r\nVersion=1.00.00\r\n' >"$work/kv_update.ini"
(cd "$work" && exec env WINEDEBUG=warn+module "$loader" drevan.exe "<x><1><><0><><>" \
  </dev/null >/dev/null 2>"$work/loader.log") &
pid=$!
for _ in $(seq 150); do
  grep -q "No implementation for pallix.dll.$lacking_name imported from" "$work/loader.log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
grep -q "No implementation for pallix.dll.$lacking_name imported from .*drevan.exe" "$work/loader.log" ||
  fail "the loader did not miss $lacking_name: $(grep 'No implementation' "$work/loader.log")"
kill $pid 2>/dev/null || true  # it may have ended already
wait $pid 2>/dev/null || true
rm -rf "$work"

if [ $status = 0 ]; then echo "drevan binds all 22 names of pallix by name"; fi
exit $status
