#!/usr/bin/env bash
# tarnby's part of the sample installation: item images in the game database, some of them holding
# copies of one item, and the finder's folder with its settings.
set -euo pipefail
db="$KIT_SAMPLE/meridal.db"

# An image of the given number of slots, empty slots all 0xFF, with items "slot:firstbyte:serial" (hex).
image() {
  local slots=$1
  shift
  local hex=""
  for ((s = 0; s < slots; s++)); do
    local record="FFFFFFFFFFFFFFFFFFFF"
    for item in "$@"; do
      IFS=: read -r slot first serial <<<"$item"
      [ "$slot" = "$s" ] && record="${first}0001${serial}000000"
    done
    hex+=$record
  done
  echo "X'$hex'"
}

sqlite3 "$db" <<SQL
UPDATE Character SET Inventory = $(image 76 0:05:00001234 4:0C:0000BEEF) WHERE Name = 'Aldren';
UPDATE Character SET Inventory = $(image 76 3:05:00001234) WHERE Name = 'Brisa';
UPDATE Character SET Inventory = $(image 76 0:07:00A0B0C0 1:05:00001234) WHERE Name = 'Corvin';
UPDATE Character SET Inventory = $(image 76 2:06:00001234) WHERE Name = 'Dhalia';
UPDATE Character SET Inventory = $(image 76 0:01:00000042) WHERE Name = 'O''Brien';
UPDATE warehouse SET Items = $(image 120 119:07:00A0B0C0 7:02:00000777) WHERE AccountID = 'acc02';
UPDATE warehouse SET Items = $(image 120 0:01:00000043) WHERE AccountID = 'acc01';
SQL

mkdir -p "$KIT_SAMPLE/tarnby"
cp "$KIT_BIN/tarnby.exe" "$KIT_SAMPLE/tarnby/"
# The database name goes to driver "SQL Server" on the local server; the sample's ODBC setup serves
# that driver name with SQLite, for which the name is the database file.
printf '[Tarnby]\r\nDatabase=../meridal.db\r\nUsername=sa\r\nPassword=\r\n' >"$KIT_SAMPLE/tarnby/tarnby.ini"
