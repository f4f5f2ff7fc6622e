#!/usr/bin/env bash
# A local update server folder offering two versions, and an installation at an older version with
# the auto-updater and its library: drevan brings it up to date from the server (run-drevan.sh).
set -euo pipefail
server="$KIT_SAMPLE/updateserver"
install="$KIT_SAMPLE/updater"
mkdir -p "$server/1.00.01" "$server/1.00.02" "$install"

printf '%s\r\n' '// versions this server offers, oldest first' '"1.00.01"' '"1.00.02"' >"$server/kv_version.dat"

# 1.00.01: a readme and a new copy of the library (which lands in Temp\, never over the running one)
printf '%s\r\n' '// files of version 1.00.01' 'readme.txt' 'pallix.dll' >"$server/1.00.01/kv_filelist.dat"
printf '%s\r\n' 'Korvane client, version 1.00.02' '' 'This file came from the sample update server.' \
  'The map data of 1.00.02 is in the folder Data.' >"$server/1.00.01/readme.txt"
cp "$KIT_BIN/pallix.dll" "$server/1.00.01/"

# 1.00.02: map data into the folder Data (a number starts a folder directive), and the updater itself
printf '%s\r\n' '// files of version 1.00.02' '1 Data' '"map01.dat"' '"map02.dat"' 'drevan.exe' \
  >"$server/1.00.02/kv_filelist.dat"
head -c 300000 /dev/urandom >"$server/1.00.02/map01.dat"
head -c 120000 /dev/urandom >"$server/1.00.02/map02.dat"
cp "$KIT_BIN/drevan.exe" "$server/1.00.02/"

cp "$KIT_BIN/drevan.exe" "$KIT_BIN/pallix.dll" "$install/"
printf '%s\r\n' '[UPDATE_DATA]' 'Version=1.00.00' >"$install/kv_update.ini"
