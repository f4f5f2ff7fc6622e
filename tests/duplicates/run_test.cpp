// tarnby.exe on a real game database: images, audit of writes, log, console, status.
#include <map>
#include <string>
#include <vector>

#include "files.h"
#include "tarnbyrun.h"
#include "transcript.h"

namespace {

struct Row {
  bool warehouse;
  std::string key;  // name or account id
  std::string account;
  std::string image;  // as stored before the run
};

// The console output of a whole run over the 11 characters and 2 accounts the first test lays out: checked is
// the last value of the pair display, pairs that of the count shown after it ("" when none is shown).
std::vector<std::string> RunOverTheFixture(const std::string& checked, const std::string& pairs) {
  std::vector<std::string> pieces = {"Tarnby v1.0a\r\r\n",
                                     "Accounts: 2\r\r\n",
                                     "Characters: 11\r\r\n\r\n",
                                     "getting inventories...",
                                     kRefreshes,
                                     Shown("11/11"),
                                     "\r\n",
                                     "getting vaults...",
                                     kRefreshes,
                                     Shown("2/2"),
                                     "\r\n",
                                     "sorting...(this can take a looong while)",
                                     kRefreshes,
                                     Shown(""),
                                     kNumber,
                                     " sort comparitions",
                                     "\r\n",
                                     "checking dupes...",
                                     "\r\n",
                                     "totales dupes: ",
                                     kRefreshes,
                                     Shown(checked)};
  if (!pairs.empty()) pieces.push_back(Shown(pairs));
  pieces.push_back("\r\n\r\n\r\n");
  return pieces;
}

TEST_P(TarnbyRun, WipesEveryCopyWritesInOrderAndLogsEachPair) {
  const Item T1{10, 3, 0x01000000}, T2{7, 3, 0x01000000}, T3{75, 3, 0x01000000};  // three copies
  const Item D1{8, 4, 0x00000500}, D2{9, 4, 0x00000500};                          // two in one inventory
  const Item P1{0, 2, 0x00000102}, P2{3, 2, 0x00000102};                          // across two characters
  const Item A1{2, 1, 0x0A0B0C0D}, A2{5, 1, 0x0A0B0C0D};                          // warehouse and inventory
  const Item S1{1, 7, 0x00777777}, S2{0, 8, 0x00777777};                          // other first byte: no pair
  const Item X5a{0, 5, 0x12345678}, X6{0, 6, 0x12345678}, X5b{0, 5, 0x12345678};  // 5/6/5
  const Item Q1{119, 9, 0x00ABCDEF}, Q2{4, 9, 0x00ABCDEF};                        // last warehouse slot, short value
  const Item P3{1, 2, 0x00000102};                                                // in a value too long to take

  std::vector<Row> rows = {
      {true, "acc1", "acc1", Image(kWarehouse, {A1, Q1})},
      {true, "acc%s", "acc%s", "<NULL>"},
      {false, "Bob", "acc1", Image(kInventory, {P1, A2, T1})},
      {false, "O'Neil", "acc'2", Image(kInventory, {P2, T2, D1, D2})},
      {false, "50%off", "acc%d3", Image(kInventory, {S1, T3})},
      {false, "%s%d", "acc4", Image(kInventory, {S2})},
      {false, "Ivy", "acc5", Image(kInventory, {X5a})},
      {false, "Jon", "acc5", Image(kInventory, {X6})},
      {false, "Kay", "acc6", Image(kInventory, {X5b})},
      {false, "Short", "acc7", Image(500, {Q2})},
      {false, "Empty0", "acc8", ""},
      {false, "Long761", "acc8", Image(761, {P3})},
      {false, "Nul", "acc9", "<NULL>"},
  };
  for (const Row& r : rows) {
    const bool null = r.image == "<NULL>";
    if (r.warehouse)
      db_->AddWarehouse(r.key, r.image, null);
    else
      db_->AddCharacter(r.key, r.account, r.image, null);
  }
  WriteIni(db_->databaseSetting());
  testkit::WriteFile(dir_ / "tarnby.log", "an old log\r\n");

  const testkit::RunResult run = RunTarnby();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(0u, run.exitCode) << run.output;
  EXPECT_TRUE(MatchesTranscript(run.output, RunOverTheFixture("16/16", "8"))) << run.output;

  // Entries handled, in order: (row index in rows, slot).
  const std::vector<std::pair<size_t, Item>> handled = {
      {2, T1},  {3, T2},  {2, T1}, {4, T3}, {3, T2}, {4, T3},  // three copies: three pairs
      {3, D1},  {3, D2},                                       // one inventory, written twice
      {2, P1},  {3, P2},                                       //
      {0, A1},  {2, A2},                                       // warehouse entry first
      {6, X5a}, {8, X5b},                                      // the two 5s around the 6
      {0, Q1},  {9, Q2},                                       //
  };
  std::map<size_t, std::string> current;
  std::string expectedLog;
  const std::vector<GameDb::Write> audit = db_->Audit();
  ASSERT_EQ(handled.size(), audit.size());
  for (size_t k = 0; k < handled.size(); ++k) {
    const Row& row = rows[handled[k].first];
    const Item& item = handled[k].second;
    std::string& image = current[handled[k].first];
    if (image.empty()) image = row.image;
    image.resize(row.warehouse ? kWarehouse : kInventory, '\0');
    image.replace(item.slot * 10, 10, std::string(10, '\xFF'));
    EXPECT_EQ(row.warehouse ? "warehouse" : "character", audit[k].table) << "write " << k;
    EXPECT_EQ(row.key, audit[k].key) << "write " << k;
    EXPECT_TRUE(image == audit[k].image) << "write " << k << " of " << row.key;
    if (k % 2 == 0) expectedLog += kPairHeader;
    expectedLog +=
        row.warehouse ? WarehouseLines(row.account, item.serial) : InventoryLines(row.account, row.key, item.serial);
  }
  EXPECT_EQ(expectedLog, Log());

  // Every row as stored now: written rows hold their last image, the others are untouched.
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const std::string stored = row.warehouse ? db_->Items(row.key) : db_->Inventory(row.key);
    const std::string expected = current.count(i) ? current[i] : row.image;
    EXPECT_TRUE(expected == stored) << row.key << ": " << stored.size() << " bytes";
  }
  const std::string shortNow = db_->Inventory("Short");
  ASSERT_EQ(760u, shortNow.size());
  EXPECT_EQ(std::string(260, '\0'), shortNow.substr(500));
  EXPECT_EQ(std::string(10, '\xFF'), shortNow.substr(40, 10));

  // A second run finds nothing left: no writes, and the first run's log is gone.
  const testkit::RunResult again = RunTarnby();
  EXPECT_EQ(0u, again.exitCode) << again.output;
  EXPECT_EQ(handled.size(), db_->Audit().size());
  EXPECT_EQ("<none>", Log());
  EXPECT_TRUE(MatchesTranscript(again.output, RunOverTheFixture("3/3", ""))) << again.output;
}

TEST_P(TarnbyRun, EmptyTablesShowZeroAndLeaveNoLog) {
  WriteIni(db_->databaseSetting());
  testkit::WriteFile(dir_ / "tarnby.log", "an old log\r\n");
  const testkit::RunResult run = RunTarnby();
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ(std::string("Tarnby v1.0a\r\r\nAccounts: 0\r\r\nCharacters: 0\r\r\n\r\n"
                        "getting inventories...\r\ngetting vaults...\r\n"
                        "sorting...(this can take a looong while)\r\nchecking dupes...\r\ntotales dupes: ") +
                Shown("0/0") + "\r\n\r\n\r\n",
            run.output);
  EXPECT_EQ("<none>", Log());
}

TEST_P(TarnbyRun, FailedConnectionIsReportedWithoutThePassword) {
  // SQLite cannot open a file in a folder that does not exist; PostgreSQL has no database "Test".
  const std::string database = GetParam() == GameDb::Sqlite ? "no/such/folder/Test" : "Test";
  WriteIni(database, "Secr3t;pw");
  testkit::WriteFile(dir_ / "tarnby.log", "an old log\r\n");
  const testkit::RunResult run = RunTarnby();
  EXPECT_EQ(1u, run.exitCode);
  EXPECT_EQ("Tarnby v1.0a\r\r\nERROR: Cannot connect to database \"@" + database + "\"\r\n", run.output);
  EXPECT_EQ("<none>", Log());
}

TEST_P(TarnbyRun, FailedUpdateStopsWithStatusOneKeepingWhatWasCommitted) {
  const Item Y1{1, 1, 0x01000000}, Y2{1, 1, 0x01000000};  // sorts first
  const Item Z1{0, 1, 0x00002000}, Z2{0, 1, 0x00002000};
  const std::string alpha = Image(kInventory, {Y1, Z1}), beta = Image(kInventory, {Y2}),
                    doomed = Image(kInventory, {Z2});
  db_->AddCharacter("Alpha", "a1", alpha);
  db_->AddCharacter("Beta", "b1", beta);
  db_->AddCharacter("Doomed", "d1", doomed);
  db_->FailUpdatesOf("Doomed");
  WriteIni(db_->databaseSetting(), "Secr3t;pw");

  const testkit::RunResult run = RunTarnby();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(1u, run.exitCode) << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("Secr3t")) << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("\r\n\r\n\r\n")) << "closing lines after a failure";
  // Both displays end on the values reached, the pair count last, and the error line follows.
  const StoppedRun stopped = SplitAtError(run.output);
  EXPECT_TRUE(EndsWith(stopped.before, Shown("2"))) << run.output;
  EXPECT_TRUE(StartsWith(stopped.error, "ERROR: the update of character \"Doomed\" of account \"d1\" failed ("))
      << run.output;
  EXPECT_NE(std::string::npos, stopped.error.find("updates refused for this row")) << run.output;
  EXPECT_TRUE(EndsWith(stopped.error, "): its copy of serial 0x00002000 is not wiped\r\n")) << run.output;

  EXPECT_TRUE(Wiped(Wiped(alpha, 1), 0) == db_->Inventory("Alpha"));
  EXPECT_TRUE(Wiped(beta, 1) == db_->Inventory("Beta"));
  EXPECT_TRUE(doomed == db_->Inventory("Doomed"));
  ASSERT_EQ(3u, db_->Audit().size());
  // The lines of the entry whose update failed come before the update; the error line says it was not wiped.
  EXPECT_EQ(std::string(kPairHeader) + InventoryLines("a1", "Alpha", 0x01000000) +
                InventoryLines("b1", "Beta", 0x01000000) + kPairHeader + InventoryLines("a1", "Alpha", 0x2000) +
                InventoryLines("d1", "Doomed", 0x2000) + stopped.error,
            Log());
}

TEST_P(TarnbyRun, LongNamesAreTakenWholeAndLogLinesCutToFit) {
  const std::string name1(1500, 'N'), name2 = std::string(1499, 'N') + "2", account(1100, 'A');
  const Item copy{0, 1, 0x00000102};
  db_->AddCharacter(name1, account, Image(kInventory, {copy}));
  db_->AddCharacter(name2, account, Image(kInventory, {copy}));
  WriteIni(db_->databaseSetting());

  const testkit::RunResult run = RunTarnby();
  EXPECT_EQ(0u, run.exitCode) << run.output.substr(0, 300);
  // The update finds each row by its whole name and account id.
  const std::vector<GameDb::Write> audit = db_->Audit();
  ASSERT_EQ(2u, audit.size());
  EXPECT_EQ(name1, audit[0].key);
  EXPECT_EQ(name2, audit[1].key);
  const std::string wiped = Image(kInventory, {}).replace(0, 10, std::string(10, '\xFF'));
  EXPECT_TRUE(wiped == db_->Inventory(name1));
  EXPECT_TRUE(wiped == db_->Inventory(name2));
  // Each logged message holds at most 1023 characters: these lose their ends, line feed included.
  const std::string accountLine = ("Account: " + account).substr(0, 1023);
  const std::string entry1 = accountLine + ("Character: " + name1).substr(0, 1023) + "serial: 0x00000102\r\r\n\r\n";
  const std::string entry2 = accountLine + ("Character: " + name2).substr(0, 1023) + "serial: 0x00000102\r\r\n\r\n";
  EXPECT_EQ(kPairHeader + entry1 + entry2, Log());
}

}  // namespace
