// Images are binary whatever type their columns are declared with: SQLite keeps the declared type, and its
// driver hands out a value of a column it reports as text as text ("X'0102...'"). A PostgreSQL column holds
// these bytes only as BYTEA, so this runs against SQLite alone.
#include <string>

#include "tarnbyrun.h"
#include "transcript.h"

namespace {

TEST_P(TarnbyRun, ImagesAreReadWholeWhateverTheColumnTypeSays) {
  // Records with zero bytes and bytes above 0x7F, neither of which survives a reading as text.
  const Item a1{0, 1, 0x00000102}, a2{5, 1, 0x00000102}, b1{119, 2, 0x00800001}, b2{75, 2, 0x00800001};
  const std::string bob = Image(kInventory, {a1, b2}), eve = Image(kInventory, {a2}), vault = Image(kWarehouse, {b1});
  for (const char* type : {"IMAGE", "TEXT", "VARCHAR(1200)"}) {
    SCOPED_TRACE(type);
    testkit::TempDir folder;
    GameDb db(GameDb::Sqlite, folder.path(), type);
    db.AddCharacter("Bob", "acc1", bob);
    db.AddCharacter("Eve", "acc2", eve);
    db.AddWarehouse("acc1", vault);
    WriteIni(db.databaseSetting(), "kit", folder.path());

    const testkit::RunResult run = RunTarnby(folder.path());
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_TRUE(EndsWith(run.output, Shown("2") + "\r\n\r\n\r\n")) << run.output;
    EXPECT_TRUE(Wiped(Wiped(bob, 0), 75) == db.Inventory("Bob"));
    EXPECT_TRUE(Wiped(eve, 5) == db.Inventory("Eve"));
    EXPECT_TRUE(Wiped(vault, 119) == db.Items("acc1"));
  }
}

}  // namespace
