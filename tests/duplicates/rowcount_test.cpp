// Every update must change exactly the row of its entry. When it changes none (a NULL key, a row deleted
// since the load) or more than one, the update is undone and the run stops with status 1: the log's last
// line says that the entry was not wiped, names the other copies of the item that stay unwiped, and nothing
// else is written.
#include <functional>
#include <string>
#include <vector>

#include "tarnbyrun.h"
#include "transcript.h"

namespace {

TEST_P(TarnbyRun, UpdateThatChangesOtherThanOneRowStopsTheRun) {
  const Item x{0, 1, 0x00000102}, y{3, 1, 0x00000102};
  const std::string bob = Image(kInventory, {x}), other = Image(kInventory, {y});
  struct Case {
    const char* what;
    std::function<void(GameDb&)> rows;  // besides Bob of acc1, who holds x
    std::vector<std::string> written;   // keys of the rows written, in order
    std::string log;                    // before the error line: the pair's block, written whole before any wipe
    std::string error;                  // the error line, less "ERROR: " and its end
  };
  const std::string itsCopy = ": its copy of serial 0x00000102 is not wiped";
  const Case cases[] = {
      {"a character whose name is NULL",
       [&](GameDb& db) {
         db.AddCharacter("Nul", "acc2", other);
         db.Exec("UPDATE character SET Name = NULL WHERE Name = 'Nul'");
       },
       {"Bob"},
       kPairHeader + InventoryLines("acc1", "Bob", 0x102) + InventoryLines("acc2", "", 0x102),
       "the update of character \"\" of account \"acc2\" changed 0 rows instead of 1" + itsCopy},
      {"a warehouse whose account id is NULL",
       [&](GameDb& db) {
         db.AddWarehouse("Nul", Image(kWarehouse, {y}));
         db.Exec("UPDATE warehouse SET AccountID = NULL");
       },
       {},
       kPairHeader + WarehouseLines("", 0x102) + InventoryLines("acc1", "Bob", 0x102),
       "the update of the warehouse of account \"\" changed 0 rows instead of 1" + itsCopy +
           "; also not wiped: the copy of serial 0x00000102 in character \"Bob\" of account \"acc1\""},
      {"two characters with one name and account",
       [&](GameDb& db) {
         db.AddCharacter("Bob", "acc1", Image(kInventory, {}));
         db.AddCharacter("Eve", "acc2", other);
       },
       {},
       kPairHeader + InventoryLines("acc1", "Bob", 0x102) + InventoryLines("acc2", "Eve", 0x102),
       "the update of character \"Bob\" of account \"acc1\" changed 2 rows instead of 1" + itsCopy +
           "; also not wiped: the copy of serial 0x00000102 in character \"Eve\" of account \"acc2\""},
      {"a character deleted since the load",
       [&](GameDb& db) {
         db.AddCharacter("Eve", "acc2", other);
         db.DeleteWhenUpdated("Bob", "Eve");
       },
       {"Bob"},
       kPairHeader + InventoryLines("acc1", "Bob", 0x102) + InventoryLines("acc2", "Eve", 0x102),
       "the update of character \"Eve\" of account \"acc2\" changed 0 rows instead of 1" + itsCopy},
  };
  db_.reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A database and a folder of the case's own.
    testkit::TempDir folder;
    GameDb db(GetParam(), folder.path());
    db.AddCharacter("Bob", "acc1", bob);
    c.rows(db);
    db.Exec("DELETE FROM audit");
    WriteIni(db.databaseSetting(), "kit", folder.path());

    const testkit::RunResult run = RunTarnby(folder.path());
    EXPECT_EQ(1u, run.exitCode) << run.output;
    const StoppedRun stopped = SplitAtError(run.output);
    EXPECT_TRUE(EndsWith(stopped.before, Shown("1"))) << run.output;
    EXPECT_EQ("ERROR: " + c.error + "\r\n", stopped.error) << run.output;
    EXPECT_EQ(c.log + "ERROR: " + c.error + "\r\n", Log(folder.path()));
    std::vector<std::string> written;
    for (const GameDb::Write& w : db.Audit()) written.push_back(w.key);
    EXPECT_EQ(c.written, written);
    EXPECT_TRUE((c.written.empty() ? bob : Wiped(bob, 0)) == db.Inventory("Bob"));
  }
}

}  // namespace
