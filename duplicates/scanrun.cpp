#include "scanrun.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "connection.h"
#include "console.h"
#include "environment.h"
#include "error.h"
#include "imagepack.h"
#include "imagestore.h"
#include "itemcopies.h"
#include "itemrules.h"
#include "log.h"
#include "scopeexit.h"
#include "records.h"
#include "scan.h"
#include "settings.h"

namespace tarnby {
namespace {

// A failure that ends the run; its text follows "ERROR: " on the console and, once this run has a log,
// in the log.
class RunStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The write-back of one copy failed; the text says which and why. When its commit failed, the wipe may
// have happened all the same.
class WipeFailed : public RunStopped {
 public:
  WipeFailed(const std::string& what, bool commitFailed) : RunStopped(what), commitFailed(commitFailed) {}
  const bool commitFailed;
};

// The run's state, held for its whole length.
struct ScanState {
  odbc::Environment environment;
  odbc::Connection connection{environment};
  std::unique_ptr<odbc::Command> command;  // attached to the connection, reused for every statement
  int accountCount = 0;
  int characterCount = 0;
  ImageStore images;
  std::vector<CharacterRecord> characters;
  std::vector<WarehouseRecord> warehouses;
  std::vector<uint32_t> keys;     // every entry's sort key, sorted as they are collected
  std::vector<FoundItem> copies;  // the entries whose key occurs more than once
  unsigned long dupeCount = 0;
};

std::string SerialText(const FoundItem& e) {
  char text[16];
  snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(SerialOf(e)));
  return text;
}

// The row that holds the copy, as the error lines name it.
std::string RowText(const ScanState& s, const FoundItem& e) {
  if (e.inWarehouse) return "the warehouse of account \"" + s.warehouses[e.row].AccountID + "\"";
  const CharacterRecord& record = s.characters[e.row];
  return "character \"" + record.Name + "\" of account \"" + record.AccountID + "\"";
}

// The text of the failure that is being handled.
std::string FailureText() {
  try {
    throw;
  } catch (const odbc::Error& e) {
    // Only the state and the driver's text: never the connection string or the password.
    return e.what();
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Every finding is in the log before the wipe it describes: a log that cannot be written stops the run.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string reason;
  const bool written = LogMessageV(reason, format, args);
  va_end(args);
  if (!written) throw RunStopped("cannot write tarnby.log (" + reason + "): nothing more is wiped");
}

bool Connect(ScanState& s, const Settings& settings, const std::string& connectString) {
  try {
    // Autocommit stays on while reading: no transaction, and so no lock, is held across the loads.
    s.connection.ConnectDriver({{"DRIVER", "SQL Server"},
                                {"SERVER", "(local)"},
                                {"DATABASE", settings.Database},
                                {"UID", settings.Username},
                                {"PWD", settings.Password}});
    s.command = std::make_unique<odbc::Command>(s.connection);
    return true;
  } catch (const odbc::Error&) {
    printf("ERROR: Cannot connect to database \"%s\"\n", connectString.c_str());
    return false;
  }
}

int CountRows(odbc::Command& cmd, const char* statement, const char* column) {
  int count = 0;
  cmd.SetCommandText(statement);
  cmd.Execute();
  if (cmd.IsResultSet() && cmd.FetchNext()) count = cmd.Field(column).AsLong();
  cmd.Close();
  return count;
}

// One load: its label and in-place count, the statement, and onRow() for each row it delivers, at most count
// of them (rows added after the count are not stored: the records hold exactly the counted rows).
template <typename OnRow>
void LoadRows(ScanState& s, const char* label, const char* statement, const char* imageColumn, int count, OnRow onRow) {
  printf("%s", label);
  ProgressDisplay progress;
  progress.Mark();
  corekit::ScopeExit flush([&] { progress.Flush(); });
  odbc::Command& cmd = *s.command;
  cmd.SetCommandText(statement);
  cmd.Execute();
  if (!cmd.IsResultSet()) return;
  cmd.ReadAsBinary(imageColumn);
  for (int r = 0; r < count && cmd.FetchNext();) {
    onRow();
    ++r;
    progress.Set("%lld/%lld", r, count);
  }
  cmd.Close();
}

// Records for count rows, made as the rows come (the memory is written once, while the row is at hand), the
// records of rows that do not come left empty.
template <typename Record, typename Load>
void LoadRecords(std::vector<Record>& records, int count, Load load) {
  const size_t size = count > 0 ? count : 0;
  records.clear();
  records.reserve(size);
  load([&records]() -> Record& { return records.emplace_back(); });
  records.resize(size);
}

// The current row's image, packed into the store when its stored value is taken.
PackedImage ReadImage(ScanState& s, const char* column, size_t slots) {
  const std::string& stored = s.command->Field(column).AsBinary();
  if (!TakesStoredValue(stored.size(), slots * kItemSize)) return PackedImage();
  return s.images.Keep(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), slots);
}

void LoadInventories(ScanState& s) {
  LoadRecords(s.characters, s.characterCount, [&](auto next) {
    LoadRows(s, "getting inventories...", "select AccountID, Name, Inventory from character", "Inventory",
             s.characterCount, [&] {
               CharacterRecord& record = next();
               record.AccountID = s.command->Field("AccountID").AsString();
               record.Name = s.command->Field("Name").AsString();
               record.Inventory = ReadImage(s, "Inventory", kInventorySlots);
             });
  });
}

void LoadWarehouses(ScanState& s) {
  LoadRecords(s.warehouses, s.accountCount, [&](auto next) {
    LoadRows(s, "getting vaults...", "select AccountID, Items from warehouse", "Items", s.accountCount, [&] {
      WarehouseRecord& record = next();
      record.AccountID = s.command->Field("AccountID").AsString();
      record.Items = ReadImage(s, "Items", kWarehouseSlots);
    });
  });
}

// Collects the entries' sort keys and sorts them.
void SortEntries(ScanState& s) {
  printf("sorting...(this can take a looong while)");
  ProgressDisplay progress;
  progress.Mark();
  corekit::ScopeExit flush([&] { progress.Flush(); });
  uint32_t comparisons = 0;
  s.keys = CollectSortedKeys(
      s.warehouses, s.characters, [&](uint32_t count) { progress.Set("%lld sort comparitions", count); }, comparisons);
  if (comparisons > 0) progress.Set("%lld sort comparitions", comparisons);
}

void LogEntry(const ScanState& s, const FoundItem& e) {
  if (e.inWarehouse) {
    Log("Account: %s\n", s.warehouses[e.row].AccountID.c_str());
  } else {
    Log("Account: %s\n", s.characters[e.row].AccountID.c_str());
    Log("Character: %s\n", s.characters[e.row].Name.c_str());
  }
  Log("serial: 0x%08lX\r\n\n", static_cast<unsigned long>(SerialOf(e)));
}

// Wipes the entry's slot in its image and writes the whole image back at once, committed on its own.
// The update must change exactly the entry's row: otherwise it is undone and the run stops, so the log
// (whose lines for the entry are already written) never stands for a wipe that did not happen.
void WipeEntry(ScanState& s, const FoundItem& e) {
  odbc::Command& cmd = *s.command;
  if (e.inWarehouse) {
    WarehouseRecord& record = s.warehouses[e.row];
    uint8_t image[kWarehouseBytes];
    UnpackImage(record.Items.bytes, record.Items.size, image, kWarehouseSlots);
    WipeSlot(image, e.slot);
    s.images.Replace(record.Items, image, kWarehouseSlots);
    cmd.SetCommandText("update warehouse set Items = ? where AccountID = ?");
    cmd.BindBinary(1, image, kWarehouseBytes);
    cmd.BindText(2, record.AccountID);
  } else {
    CharacterRecord& record = s.characters[e.row];
    uint8_t image[kInventoryBytes];
    UnpackImage(record.Inventory.bytes, record.Inventory.size, image, kInventorySlots);
    WipeSlot(image, e.slot);
    s.images.Replace(record.Inventory, image, kInventorySlots);
    cmd.SetCommandText("update character set Inventory = ? where Name = ? and AccountID = ?");
    cmd.BindBinary(1, image, kInventoryBytes);
    cmd.BindText(2, record.Name);
    cmd.BindText(3, record.AccountID);
  }
  const std::string update = "the update of " + RowText(s, e);
  // Undoes the update before the run stops; a rollback that fails too must not hide why the run stopped.
  auto undo = [&s] {
    try {
      s.connection.Rollback();
    } catch (const odbc::Error&) {
    }
  };
  long long changed = 0;
  try {
    cmd.Execute();
    changed = cmd.RowsAffected();
  } catch (const odbc::Error& error) {
    undo();
    throw WipeFailed(update + " failed (" + error.what() + ")", false);
  }
  if (changed != 1) {
    undo();
    throw WipeFailed(update + (changed < 0 ? std::string(" could not tell how many rows it changed")
                                           : " changed " + std::to_string(changed) + " rows instead of 1"),
                     false);
  }
  try {
    s.connection.Commit();
  } catch (const odbc::Error& error) {
    throw WipeFailed("the commit of " + update + " failed (" + error.what() + ")", true);
  }
}

// "the copy of serial S in <row>" or "the copies of serial S in <row>, <row> and <row>"; empty for none.
std::string CopiesText(const ScanState& s, const std::vector<const FoundItem*>& copies) {
  if (copies.empty()) return "";
  std::string text =
      (copies.size() == 1 ? "the copy of serial " : "the copies of serial ") + SerialText(*copies[0]) + " in ";
  for (size_t i = 0; i < copies.size(); ++i)
    text += (i == 0 ? "" : i + 1 == copies.size() ? " and " : ", ") + RowText(s, *copies[i]);
  return text;
}

// Logs every pair of one item, then wipes its copies. A failure on the way stops the run with a text that
// names, beside its cause, every copy of the item that stays in the database.
void HandleItem(ScanState& s, ProgressDisplay& dupes, const std::vector<CopyPair>& pairs) {
  ItemCopies copies(pairs);
  const FoundItem* wiping = nullptr;
  try {
    // Every block that names one of these copies is in the log whole before the first of them is wiped:
    // a log that fails on the way (a full disk) stops the run with all of them still in place, so a later
    // run finds them again, and nothing is wiped that the log does not record.
    for (const CopyPair& pair : pairs) {
      ++s.dupeCount;
      dupes.Set("%lld", s.dupeCount);
      Log("-------- DUPE --------------------------------\n\n");
      LogEntry(s, *pair.first);
      LogEntry(s, *pair.second);
    }
    for (const CopyPair& pair : pairs) {
      for (const FoundItem* e : {pair.first, pair.second}) {
        wiping = e;
        WipeEntry(s, *e);
        copies.MarkWiped(*e);
      }
    }
  } catch (const WipeFailed& failed) {
    // A copy that is in more than one pair is written back once for each: an earlier one may have wiped it.
    const bool wipedBefore = copies.IsWiped(*wiping);
    const std::string others = CopiesText(s, copies.NotWiped(wiping));
    throw RunStopped(std::string(failed.what()) + ": its copy of serial " + SerialText(*wiping) +
                     (wipedBefore           ? " was wiped by an earlier update"
                      : failed.commitFailed ? " may not be wiped"
                                            : " is not wiped") +
                     (others.empty() ? "" : (wipedBefore ? "; not wiped: " : "; also not wiped: ") + others));
  } catch (...) {
    const std::string cause = FailureText();
    const std::string left = CopiesText(s, copies.NotWiped(nullptr));
    throw RunStopped(cause + (left.empty() ? "" : "; not wiped: " + left));
  }
}

void CheckEntries(ScanState& s) {
  printf("checking dupes...");
  ProgressDisplay passes;
  passes.Mark();
  printf("\n");
  printf("totales dupes: ");
  ProgressDisplay dupes;
  dupes.Mark();
  // Shown last, so that the output (also redirected) ends on the pair count, and an error line below it.
  corekit::ScopeExit flush([&] {
    passes.Flush();
    if (s.dupeCount > 0) dupes.ShowAgain();
  });
  // Reading is over: from here on every update is committed on its own.
  s.connection.SetAutoCommit(false);
  s.copies = CollectCopies(s.keys, s.warehouses, s.characters);
  CheckDupes(
      s.keys, s.copies, [&](uint32_t i, uint32_t n) { passes.Set("%lld/%lld", i, n); },
      [&](const std::vector<CopyPair>& pairs) { HandleItem(s, dupes, pairs); });
}

int Run() {
  ScanState s;
  std::string oldLog;
  const bool logDeleted = DeleteLog(oldLog);
  printf("Tarnby v1.0a\r\n");
  fflush(stdout);
  if (!logDeleted) {
    // This run's findings could not be told from an earlier run's, or could not be logged at all.
    printf("ERROR: cannot remove the old tarnby.log (%s): nothing is wiped\n", oldLog.c_str());
    return 1;
  }

  Settings settings = ReadSettings();
  const std::string connectString = "@" + settings.Database;
  if (!Connect(s, settings, connectString)) return 1;
  settings.Password.assign(settings.Password.size(), '\0');
  odbc::Command& command = *s.command;

  s.accountCount = CountRows(command, "select count(*) as usercount from warehouse", "usercount");
  printf("Accounts: %d\r\n", s.accountCount);
  fflush(stdout);
  s.characterCount = CountRows(command, "select count(*) as charcount from character", "charcount");
  printf("Characters: %d\r\n\n", s.characterCount);
  fflush(stdout);

  LoadInventories(s);
  printf("\n");
  LoadWarehouses(s);
  printf("\n");
  SortEntries(s);
  printf("\n");
  CheckEntries(s);

  printf("\n\n\n");
  fflush(stdout);
  s.command.reset();  // before the connection goes
  return 0;
}

}  // namespace

int RunScan() {
  BufferStandardOutput();
  std::string message;
  try {
    return Run();
  } catch (...) {
    message = FailureText();
  }
  printf("\nERROR: %s\n", message.c_str());
  fflush(stdout);
  // Whole, however many copies it names: read with it, the log claims no wipe that did not happen.
  std::string unused;
  if (LogStarted()) LogText(unused, "ERROR: " + message + "\n");
  return 1;
}

}  // namespace tarnby
