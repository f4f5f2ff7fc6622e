#!/usr/bin/env bash
# The launcher with a StartUp.ini and stand-in server programs (copies of the test fake server) in sub-folders.
set -euo pipefail
dir="$KIT_SAMPLE/stavrun"
mkdir -p "$dir"
cp "$KIT_BIN/Stavrun.exe" "$dir/"

# folder, exe name, window title of each stand-in server
servers=(
  "Gate Gate.exe Gate_55960"
  "Gate2 Gate.exe Gate_55962"
  "Store Store.exe Store"
  "World World.exe World"
)
for entry in "${servers[@]}"; do
  read -r folder exe title <<<"$entry"
  mkdir -p "$dir/$folder"
  cp "$KIT_BIN/fakeserver.exe" "$dir/$folder/$exe"
  printf '[fake]\r\ntitle=%s\r\nlifetime=3600000\r\n' "${title//_/ }" >"$dir/$folder/fake.ini"
done

# With an IP the launcher counts down from five and starts the four programs by itself.
printf '%s\r\n' \
  '[captions]' 'v0v=Gate' 'v1v=Gate 2' 'v2v=Store' 'v3v=World' \
  '[paths]' 'v0v=Gate\' 'v1v=Gate2\' 'v2v=Store\' 'v3v=World\' \
  '[exenames]' 'v0v=Gate.exe' 'v1v=Gate.exe' 'v2v=Store.exe' 'v3v=World.exe' \
  '[parametrs]' 'v0v=55960' 'v1v=55962' 'v2v=' 'v3v=:IP: 55970 :IP: 55960 55901' \
  '[waitintervals]' 'v0v=750' 'v1v=750' 'v2v=1000' 'v3v=1000' \
  '[needrestart]' 'v0v=NO' 'v1v=NO' 'v2v=YES' 'v3v=NO' \
  '[main]' 'enableautorestart=0' 'restartinterval=20' 'ipadd=127.0.0.1' >"$dir/StartUp.ini"
