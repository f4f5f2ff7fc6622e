/*
 * Builds the benchmark table in three statements through one ODBC command, each run and closed by
 * Exec so the command is free for the next.
 */
#include "charactertable.h"

namespace dorrowbench {

void Exec(odbc::Command& c, const std::string& sql) {
  c.SetCommandText(sql);
  c.Execute();
  c.Close();
}

void BuildCharacterTable(odbc::Command& c, int rows, int imageBytes) {
  Exec(c, "DROP TABLE IF EXISTS Character");
  Exec(c,
       "CREATE TABLE Character (Name VARCHAR(10) NOT NULL PRIMARY KEY, AccountID VARCHAR(10) NOT NULL, "
       "cLevel INTEGER NOT NULL, Experience BIGINT NOT NULL, Money INTEGER NOT NULL, Class INTEGER NOT NULL, "
       "MapNumber INTEGER, pkLevel INTEGER NOT NULL, pkTime INTEGER NOT NULL, Inventory BLOB)");
  const std::string image = imageBytes > 0 ? "randomblob(" + std::to_string(imageBytes) + ")" : "NULL";
  // One recursive statement numbers rows 0 to rows-1: i = 20 gets level 350, money 5000, pkLevel
  // 3; i = 5 gets level 105, money 5, pkLevel 1, pkTime 600.
  Exec(c,
       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(rows) +
           ") INSERT INTO Character SELECT 'c' || i, 'a' || (i / 3), CASE WHEN i % 10 = 0 THEN 350 ELSE 100 + i % 150 "
           "END, 123456, CASE WHEN i % 10 = 0 THEN 5000 ELSE i % 900 END, 0, 0, "
           "CASE WHEN i % 40 IN (0, 5) THEN 1 ELSE 3 END, CASE WHEN i % 40 IN (0, 5) THEN 600 ELSE 0 END, " +
           image + " FROM n");
}

}  // namespace dorrowbench
