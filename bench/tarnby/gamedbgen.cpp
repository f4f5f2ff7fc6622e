// Writes a SQLite game database for the benchmark, keyed like the game's (characters by name, warehouses
// by account): characters with their inventories and warehouses,
// a share of them holding a copy of an item of another row.
//   tarnby_benchgen <database> <characters> <warehouses> <percent of rows with a copied item> [binary type]
// The database is reached as tarnby reaches it (driver "SQL Server" on the local server); the binary
// column type defaults to BLOB (SQLite; BYTEA for PostgreSQL).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command.h"
#include "connection.h"
#include "environment.h"

namespace {

unsigned long long state = 0x9E3779B97F4A7C15ull;
unsigned Next() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<unsigned>(state >> 11);
}

unsigned serialCounter = 0x100;

// Item of serial s: its first byte follows from the serial, so a copy is the item made again.
void PutItem(std::string& image, size_t slot, unsigned s) {
  unsigned char r[10] = {static_cast<unsigned char>(s % 16),
                         0,
                         7,
                         static_cast<unsigned char>(s >> 24),
                         static_cast<unsigned char>(s >> 16),
                         static_cast<unsigned char>(s >> 8),
                         static_cast<unsigned char>(s),
                         0,
                         0,
                         0};
  std::memcpy(&image[slot * 10], r, 10);
}

std::string MakeImage(size_t slots, size_t items, bool withCopy) {
  std::string image(slots * 10, '\xFF');
  for (size_t i = 0; i < items; ++i) PutItem(image, Next() % slots, serialCounter++);
  if (withCopy && serialCounter > 0x200) PutItem(image, Next() % slots, 0x100 + Next() % (serialCounter - 0x200));
  return image;
}

void Exec(odbc::Connection& c, const char* sql) {
  odbc::Command cmd(c);
  cmd.SetCommandText(sql);
  cmd.Execute();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    fprintf(stderr, "usage: tarnby_benchgen DATABASE CHARACTERS WAREHOUSES COPY_PERCENT [BINARY_TYPE]\n");
    return 2;
  }
  const int characters = atoi(argv[2]), warehouses = atoi(argv[3]), copyPercent = atoi(argv[4]);
  const std::string binary = argc == 6 ? argv[5] : "BLOB";
  try {
    odbc::Environment env;
    odbc::Connection conn(env);
    conn.ConnectDriver({{"DRIVER", "SQL Server"}, {"SERVER", "(local)"}, {"DATABASE", argv[1]}});
    Exec(conn, "DROP TABLE IF EXISTS character");
    Exec(conn, "DROP TABLE IF EXISTS warehouse");
    Exec(conn, ("CREATE TABLE character (Name VARCHAR(10) NOT NULL PRIMARY KEY, AccountID VARCHAR(10) NOT NULL, "
                "Inventory " +
                binary + ")")
                   .c_str());
    Exec(conn, ("CREATE TABLE warehouse (AccountID VARCHAR(10) NOT NULL PRIMARY KEY, Items " + binary + ")").c_str());
    conn.SetAutoCommit(false);
    odbc::Command cmd(conn);
    char name[16], account[16];
    for (int w = 0; w < warehouses; ++w) {
      snprintf(account, sizeof account, "acc%07d", w);
      const std::string image = MakeImage(120, 8 + Next() % 32, static_cast<int>(Next() % 100) < copyPercent);
      cmd.SetCommandText("INSERT INTO warehouse (AccountID, Items) VALUES (?, ?)");
      cmd.BindText(1, account);
      cmd.BindBinary(2, image.data(), image.size());
      cmd.Execute();
      if (w % 10000 == 9999) conn.Commit();
    }
    for (int c = 0; c < characters; ++c) {
      snprintf(name, sizeof name, "ch%07d", c);
      snprintf(account, sizeof account, "acc%07d", warehouses ? c % warehouses : c);
      const std::string image = MakeImage(76, 4 + Next() % 20, static_cast<int>(Next() % 100) < copyPercent);
      cmd.SetCommandText("INSERT INTO character (Name, AccountID, Inventory) VALUES (?, ?, ?)");
      cmd.BindText(1, name);
      cmd.BindText(2, account);
      cmd.BindBinary(3, image.data(), image.size());
      cmd.Execute();
      if (c % 10000 == 9999) conn.Commit();
    }
    conn.Commit();
    printf("generated %d characters, %d warehouses, %u items\n", characters, warehouses, serialCounter - 0x100);
  } catch (const odbc::Error& e) {
    fprintf(stderr, "ERROR: %s\n", e.what());
    return 1;
  }
  return 0;
}
