#!/usr/bin/env bash
# Dorrow in its own folder with Data\Config.cfg naming the sample game database's data source.
set -euo pipefail
dir="$KIT_SAMPLE/dorrow"
mkdir -p "$dir/Data"
cp "$KIT_BIN/Dorrow.exe" "$dir/"
printf '[Meridal]\r\nDSN=Meridal\r\nuser=\r\npassword=\r\n[AutoReset]\r\nLevel=300\r\nGold=1000\r\nPK=1\r\n' >"$dir/Data/Config.cfg"
