#pragma once
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "connection.h"
#include "environment.h"

// A game database for one test: a SQLite file in the test's folder, or a PostgreSQL database of its
// own on the test server. Holds tables character and warehouse, and an audit table that an AFTER
// UPDATE trigger fills with every written row in order.
class GameDb {
 public:
  enum Kind { Sqlite, Postgres };
  // folder: the test's folder (Windows path); the SQLite file is "game.db" in it. imageType: the declared
  // type of columns Inventory and Items (BLOB for SQLite, BYTEA for PostgreSQL when empty).
  GameDb(Kind kind, const std::string& folder, const std::string& imageType = "");
  ~GameDb();

  Kind kind() const { return kind_; }
  // The tarnby.ini value that names this database.
  std::string databaseSetting() const;

  void Exec(const std::string& sql);
  // image: the stored value; nullImage stores NULL.
  void AddCharacter(const std::string& name, const std::string& account, const std::string& image,
                    bool nullImage = false);
  void AddWarehouse(const std::string& account, const std::string& image, bool nullImage = false);
  // count characters "filler1", "filler2", ... of account "filler" whose inventories hold no item.
  void AddFillerCharacters(int count);
  // Makes every update of the named character fail.
  void FailUpdatesOf(const std::string& name);
  // Makes the commit of every update of the named character fail (PostgreSQL only: a deferred check).
  void FailCommitsOf(const std::string& name);
  // An update of character updated deletes character deleted in the same transaction.
  void DeleteWhenUpdated(const std::string& updated, const std::string& deleted);

  // The stored value; "<NULL>" for NULL.
  std::string Inventory(const std::string& name);
  std::string Items(const std::string& account);

  struct Write {
    std::string table;
    std::string key;
    std::string image;
  };
  std::vector<Write> Audit();

 private:
  std::string Read(const std::string& sql, const std::string& key);

  Kind kind_;
  std::string folder_;
  std::string pgName_;
  odbc::Environment env_;
  std::unique_ptr<odbc::Connection> conn_;
};
