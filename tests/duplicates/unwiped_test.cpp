// A run that stops while it wipes the copies of an item has already logged the blocks of all of them: its error
// line, on the console and at the end of the log, names every copy that stays in the database, so that the log
// read with it claims no wipe that did not happen, and says so too of the copy whose update failed.
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tarnbyrun.h"

namespace {

// The error line with the database's own text for a refused statement put as "<refused>".
std::string WithRefusalMarked(const std::string& error) {
  return std::regex_replace(error, std::regex(R"(\([\s\S]*s refused for this row[\s\S]*\): its copy)"),
                            "(<refused>): its copy");
}

TEST_P(TarnbyRun, StoppedWipeNamesEveryCopyLeftInTheDatabase) {
  // Three copies of one item: pairs (Alpha, Beta), (Alpha, Gamma), (Beta, Gamma), all logged before the first
  // wipe, then wiped in the order Alpha, Beta, Alpha, Gamma, Beta, Gamma.
  const Item a{0, 2, 0x00000203}, b{5, 2, 0x00000203}, c{75, 2, 0x00000203};
  struct Case {
    const char* what;
    bool postgresOnly;
    std::function<void(GameDb&)> fault;
    std::vector<std::string> written;  // the rows written, in order
    std::string error;                 // the error line, less "ERROR: " and its end
  };
  const std::string serial = "serial 0x00000203";
  const std::string alpha = "character \"Alpha\" of account \"a1\"", beta = "character \"Beta\" of account \"b1\"",
                    gamma = "character \"Gamma\" of account \"c1\"";
  const Case cases[] = {
      {"the first update is refused",
       false,
       [](GameDb& db) { db.FailUpdatesOf("Alpha"); },
       {},
       "the update of " + alpha + " failed (<refused>): its copy of " + serial +
           " is not wiped; also not wiped: the copies of " + serial + " in " + beta + " and " + gamma},
      {"the second copy's update is refused",
       false,
       [](GameDb& db) { db.FailUpdatesOf("Beta"); },
       {"Alpha"},
       "the update of " + beta + " failed (<refused>): its copy of " + serial +
           " is not wiped; also not wiped: the copy of " + serial + " in " + gamma},
      {"the last copy's update is refused",
       false,
       [](GameDb& db) { db.FailUpdatesOf("Gamma"); },
       {"Alpha", "Beta", "Alpha"},
       "the update of " + gamma + " failed (<refused>): its copy of " + serial + " is not wiped"},
      {"a copy's row is deleted by another program once wiped",
       false,
       [](GameDb& db) { db.DeleteWhenUpdated("Beta", "Alpha"); },
       {"Alpha", "Beta"},
       "the update of " + alpha + " changed 0 rows instead of 1: its copy of " + serial +
           " was wiped by an earlier update; not wiped: the copy of " + serial + " in " + gamma},
      {"the second copy's commit is refused",
       true,
       [](GameDb& db) { db.FailCommitsOf("Beta"); },
       {"Alpha"},
       "the commit of the update of " + beta + " failed (<refused>): its copy of " + serial +
           " may not be wiped; also not wiped: the copy of " + serial + " in " + gamma},
  };
  const std::string blocks = kPairHeader + InventoryLines("a1", "Alpha", 0x203) + InventoryLines("b1", "Beta", 0x203) +
                             kPairHeader + InventoryLines("a1", "Alpha", 0x203) + InventoryLines("c1", "Gamma", 0x203) +
                             kPairHeader + InventoryLines("b1", "Beta", 0x203) + InventoryLines("c1", "Gamma", 0x203);
  const std::string images[] = {Image(kInventory, {a}), Image(kInventory, {b}), Image(kInventory, {c})};
  const Item items[] = {a, b, c};
  const char* const names[] = {"Alpha", "Beta", "Gamma"};
  db_.reset();
  for (const Case& k : cases) {
    if (k.postgresOnly && GetParam() != GameDb::Postgres) continue;
    SCOPED_TRACE(k.what);
    // A database and a folder of the case's own.
    testkit::TempDir folder;
    GameDb db(GetParam(), folder.path());
    db.AddCharacter("Alpha", "a1", images[0]);
    db.AddCharacter("Beta", "b1", images[1]);
    db.AddCharacter("Gamma", "c1", images[2]);
    k.fault(db);
    WriteIni(db.databaseSetting(), "kit", folder.path());

    const testkit::RunResult run = RunTarnby(folder.path());
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(1u, run.exitCode) << run.output;
    const StoppedRun stopped = SplitAtError(run.output);
    EXPECT_EQ("ERROR: " + k.error + "\r\n", WithRefusalMarked(stopped.error)) << run.output;
    EXPECT_EQ(blocks + stopped.error, Log(folder.path()));
    std::vector<std::string> written;
    for (const GameDb::Write& w : db.Audit()) written.push_back(w.key);
    EXPECT_EQ(k.written, written);
    // Every copy that the error line does not name is wiped.
    const std::set<std::string> wiped(k.written.begin(), k.written.end());
    for (int r = 0; r < 3; ++r) {
      const std::string stored = db.Inventory(names[r]);
      if (stored == "<no row>") continue;  // deleted by the other program
      EXPECT_TRUE((wiped.count(names[r]) ? Wiped(images[r], items[r].slot) : images[r]) == stored) << names[r];
    }
  }
}

}  // namespace
