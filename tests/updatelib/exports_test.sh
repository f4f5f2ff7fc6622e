#!/usr/bin/env bash
# The library's export table, exactly: what a program bound to it at load time finds by name, and
# nothing of the implementation. Checked on the test build the tests load and on the 32-bit release
# build that ships (dist/pallix.dll), whose decoration marks the __stdcall worker entry with @4.
# usage: exports_test.sh OBJDUMP pallix.dll I686_OBJDUMP dist/pallix.dll
set -euo pipefail
status=0

# The interface's names in this compiler's decoration: each constructor as the complete object and the
# base part of a derived one (C1, C2), each destructor with delete, complete and base part (D0, D1, D2),
# each class's virtual table (_ZTV) and type information (_ZTI), for programs that make or derive
# modules. The copy constructors and assignment operators are deleted, so they have no names.
expected() {
  local worker_suffix=$1
  echo AU_CHECKUPDATE
  for class in 15CKVUpdateModule 18CKVFtpUpdateModule 19CKVHttpUpdateModule; do
    echo "_ZN${class}C1Ev" "_ZN${class}C2Ev"                   # default constructor
    echo "_ZN${class}C1EPctS0_S0_" "_ZN${class}C2EPctS0_S0_"   # constructor with host, port, user, password
    echo "_ZN${class}D0Ev" "_ZN${class}D1Ev" "_ZN${class}D2Ev" # destructor
    echo "_ZTV${class}" "_ZTI${class}"
  done
  for op in 13DoUpdateFilesEPc 15SetLastErrorMsgEiiPc 15GetLastErrorMsgEv 16GetLastErrorCodeEv 10LoadConfigEPc \
            10SaveConfigEPc 12CheckVersionEPc 9UpdateRunEPc "18UpdateWorkerThreadEPv$worker_suffix"; do
    echo "_ZN15CKVUpdateModule${op}"
  done
  for class in 18CKVFtpUpdateModule 19CKVHttpUpdateModule; do
    for op in 7ConnectEPctS0_S0_ 7ConnectEv 10DisconnectEv 11StartUpdateEPFviPvR24UPDATING_FILEINFO_STRUCTEPc \
              12DownloadFileEPcS0_; do
      echo "_ZN${class}${op}"
    done
  done
}

check() {
  local objdump=$1 dll=$2 worker_suffix=$3
  if [ ! -f "$dll" ]; then
    echo "$dll: missing (scripts/build.sh builds it)"
    status=1
    return
  fi
  local dump table exported want
  dump=$("$objdump" -p "$dll")
  table=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump")
  # Bound by name: no export may exist by ordinal only.
  if grep -q 'Export Address Table' <<<"$dump" && [ -z "$table" ]; then
    echo "$dll: no name table"
    status=1
    return
  fi
  exported=$(awk '/^[ \t]*\[ *[0-9]+\]/ {print $NF}' <<<"$table" | sort)
  want=$(expected "$worker_suffix" | tr ' ' '\n' | sed '/^$/d' | sort)
  if [ "$exported" != "$want" ]; then
    echo "$dll exports:"
    diff <(echo "$want") <(echo "$exported") | sed -n 's/^< /  missing: /p; s/^> /  not of the interface: /p' || true
    status=1
  else
    echo "$dll: the interface's $(wc -l <<<"$want") names, and no other"
  fi
}

check "$1" "$2" ""
check "$3" "$4" "@4"
exit $status
