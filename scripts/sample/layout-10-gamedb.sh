#!/usr/bin/env bash
# The game database with a handful of sample characters and warehouses.
set -euo pipefail
db="$KIT_SAMPLE/meridal.db"
sqlite3 "$db" <<'SQL'
CREATE TABLE Character (
  Name VARCHAR(10) NOT NULL PRIMARY KEY,
  AccountID VARCHAR(10) NOT NULL,
  cLevel INTEGER NOT NULL DEFAULT 1,
  Experience INTEGER NOT NULL DEFAULT 0,
  Money INTEGER NOT NULL DEFAULT 0,
  Class INTEGER NOT NULL DEFAULT 0,
  MapNumber INTEGER,
  pkLevel INTEGER NOT NULL DEFAULT 3,
  pkTime INTEGER NOT NULL DEFAULT 0,
  Inventory BLOB
);
CREATE TABLE warehouse (
  AccountID VARCHAR(10) NOT NULL PRIMARY KEY,
  Items BLOB
);
INSERT INTO Character (Name, AccountID, cLevel, Experience, Money, Class, MapNumber, pkLevel, pkTime) VALUES
  ('Aldren',  'acc01', 350, 2100000000, 5000000, 0,  0, 3,    0),
  ('Brisa',   'acc01', 120,   45000000,  120000, 16, 2, 3,    0),
  ('Corvin',  'acc02', 400, 2000000000, 9000000, 32, 3, 5, 1200),
  ('Dhalia',  'acc03',  15,      30000,     500, 0,  0, 1,   60),
  ('O''Brien','acc04', 300, 1500000000,    999, 48, 1, 3,    0);
INSERT INTO warehouse (AccountID) VALUES ('acc01'), ('acc02'), ('acc03'), ('acc04');
SQL
