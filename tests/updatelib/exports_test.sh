#!/usr/bin/env bash
# The library's export table: what a program bound to it at load time finds by name.
# usage: exports_test.sh OBJDUMP pallix.dll
set -euo pipefail
objdump=$1
dll=$2
dump=$("$objdump" -p "$dll")
table=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump")
status=0
expect() {
  if ! grep -qE "\] $1\$" <<<"$table"; then
    echo "missing export: $1"
    status=1
  fi
}
# The plain function, undecorated.
expect 'AU_CHECKUPDATE'
for class in 18CKVFtpUpdateModule 19CKVHttpUpdateModule; do
  expect "_ZN${class}C1Ev"                  # default constructor
  expect "_ZN${class}C1EPctS0_S0_"          # constructor with host, port, user, password
  expect "_ZN${class}D0Ev"                  # destructor
  expect "_ZN${class}D1Ev"
  expect "_ZTV${class}"                     # virtual table
  expect "_ZN${class}7ConnectEPctS0_S0_"
  expect "_ZN${class}7ConnectEv"
  expect "_ZN${class}10DisconnectEv"
  expect "_ZN${class}11StartUpdateEPFviPvR24UPDATING_FILEINFO_STRUCTEPc"
  expect "_ZN${class}12DownloadFileEPcS0_"
done
for op in 13DoUpdateFilesEPc 15SetLastErrorMsgEiiPc 15GetLastErrorMsgEv 16GetLastErrorCodeEv 10LoadConfigEPc \
          10SaveConfigEPc 12CheckVersionEPc 9UpdateRunEPc 18UpdateWorkerThreadEPv; do
  expect "_ZN15CKVUpdateModule${op}"
done
expect '_ZTV15CKVUpdateModule'
# Bound by name: no export may exist by ordinal only.
if grep -q 'Export Address Table' <<<"$dump" && [ -z "$table" ]; then
  echo "no name table"
  status=1
fi
if [ $status = 0 ]; then echo "all names exported"; fi
exit $status
