#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "connection.h"
#include "environment.h"

// A test's own way into the game database, next to the program under test: builds table Character
// from rows and reads rows back.
struct CharacterRow {
  std::string name;
  std::string accountId = "acc";
  long long level = 1;
  long long experience = 0;
  long long money = 0;
  int classCode = 0;
  std::optional<int> map = 0;  // nullopt: NULL
  int pkLevel = 3;
  int pkTime = 0;
  bool nullName = false;  // Name is NULL (name is then empty)
};
bool operator==(const CharacterRow& a, const CharacterRow& b);
void PrintTo(const CharacterRow& row, std::ostream* out);

enum class Engine { Sqlite, Postgres };

class GameDb {
 public:
  // "Meridal" (SQLite) or "MeridalPg" (PostgreSQL, login kit/kit).
  explicit GameDb(Engine engine);
  ~GameDb();

  Engine engine() const { return engine_; }
  const char* dataSource() const { return engine_ == Engine::Sqlite ? "Meridal" : "MeridalPg"; }
  const char* user() const { return engine_ == Engine::Sqlite ? "" : "kit"; }
  const char* password() const { return engine_ == Engine::Sqlite ? "" : "kit"; }

  // Drops and creates table Character (names unquoted) holding rows. Name is the key, or, with
  // nullableNames, a plain column that may be NULL or repeat.
  void Create(const std::vector<CharacterRow>& rows, bool nullableNames = false);
  // cLevel and Money made 64-bit where the engine's INTEGER is 32-bit (SQLite's holds 64 bits already).
  void WidenIntegers();
  void Insert(const CharacterRow& row);
  // A trigger that refuses every update of the character of that name.
  void RefuseUpdatesOf(const std::string& name);
  // PostgreSQL: a check, put off to the commit, that refuses to commit an update of the character of that name
  // (a lone update then fails; in a group of updates the commit fails).
  void RefuseCommitsOf(const std::string& name);
  // PostgreSQL: a trigger that ends the session that updates the character of that name, as a server restart
  // in the middle of a pass does.
  void CutSessionAtUpdateOf(const std::string& name);
  void Exec(const std::string& sql);
  // Takes a lock in a transaction of this connection and holds it until ReleaseLock. On table Character:
  // Everything keeps out every other connection's reads and writes (PostgreSQL's ACCESS EXCLUSIVE lock, SQLite's
  // exclusive transaction), Writes only their writes. NewSessions (PostgreSQL) locks the catalog of the server's
  // databases, which keeps every new session waiting.
  enum class Lock { Everything, Writes, NewSessions };
  void LockTable(Lock lock);
  void ReleaseLock();
  // The row as stored now, or nullopt.
  std::optional<CharacterRow> Row(const std::string& name);
  // Every row as stored now, NULL names first, then by name.
  std::vector<CharacterRow> Table();
  void Close();

 private:
  CharacterRow Current();

  Engine engine_;
  odbc::Environment env_;
  odbc::Connection connection_;
  std::optional<odbc::Command> command_;
};

// The PostgreSQL login the program under test uses in the tests that cut its sessions: only its own sessions
// are ended and only its own logins refused, so tests of other programs on the same server run on undisturbed.
constexpr const char* kPgUser = "dorrow";
constexpr const char* kPgPassword = "Dorrow-pw9";
// Creates the login (once) and lets it log in and work on table Character.
void AllowProgramLogin(GameDb& db);
// The standard rows on PostgreSQL with the program's login allowed; false (nothing made) when the test
// environment started no PostgreSQL server.
bool CreatePgGameDbWithLogin(std::optional<GameDb>& db);
// Ends every session of that login, as a restart of the server does; away: also refuses its new ones.
void CutProgramSessions(GameDb& db, bool away);

// A text of a pass or of the status line that names a reset: "Reset char: <name> - <outcome>", done when the
// outcome says so (the tick's "succesfull", the batch's "Succesfull").
struct ResetText {
  std::string name;
  bool done = false;
};
std::optional<ResetText> ParseResetText(const std::string& text);

// Every row with these values: a name with an apostrophe, a NULL map, pk levels 1/3/4, money at 2^31-1.
std::vector<CharacterRow> StandardRows();
