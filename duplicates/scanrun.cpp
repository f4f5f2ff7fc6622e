#include "scanrun.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "command.h"
#include "connection.h"
#include "console.h"
#include "environment.h"
#include "error.h"
#include "imagepack.h"
#include "itemrules.h"
#include "log.h"
#include "records.h"
#include "scan.h"
#include "settings.h"

namespace tarnby {
namespace {

// The run's state, held for its whole length.
struct ScanState {
  odbc::Environment environment;
  odbc::Connection connection{environment};
  std::unique_ptr<odbc::Command> command;  // attached to the connection, reused for every statement
  int accountCount = 0;
  int characterCount = 0;
  std::vector<CharacterRecord> characters;
  std::vector<WarehouseRecord> warehouses;
  std::vector<FoundItem> entries;
  unsigned long dupeCount = 0;
};

std::string Format(const char* format, unsigned long a, unsigned long b) {
  char text[64];
  snprintf(text, sizeof text, format, a, b);
  return text;
}

bool Connect(ScanState& s, const Settings& settings, const std::string& connectString) {
  try {
    s.connection.ConnectDriver({{"DRIVER", "SQL Server"},
                                {"SERVER", "(local)"},
                                {"DATABASE", settings.Database},
                                {"UID", settings.Username},
                                {"PWD", settings.Password}});
    // Each handled entry is committed on its own right after its update.
    s.connection.SetAutoCommit(false);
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

void LoadInventories(ScanState& s) {
  printf("getting inventories...");
  ProgressDisplay progress;
  progress.Mark();
  s.characters.assign(s.characterCount > 0 ? s.characterCount : 0, CharacterRecord());
  odbc::Command& cmd = *s.command;
  cmd.SetCommandText("select AccountID, Name, Inventory from character");
  cmd.Execute();
  int r = 0;
  if (cmd.IsResultSet()) {
    uint8_t image[kInventoryBytes];
    // Rows added after the count are not stored: the records hold exactly the counted rows.
    while (r < s.characterCount && cmd.FetchNext()) {
      CharacterRecord& record = s.characters[r];
      record.AccountID = cmd.Field("AccountID").AsString();
      record.Name = cmd.Field("Name").AsString();
      const std::string& stored = cmd.Field("Inventory").AsBinary();
      if (TakeStoredImage(image, kInventoryBytes, stored.data(), stored.size()))
        record.Inventory = PackImage(image, kInventorySlots);
      ++r;
      if (progress.Due()) progress.Show(Format("%d/%d", r, s.characterCount));
    }
    cmd.Close();
  }
  if (r > 0) progress.Finish(Format("%d/%d", r, s.characterCount));
  printf("\n");
}

void LoadWarehouses(ScanState& s) {
  printf("getting vaults...");
  ProgressDisplay progress;
  progress.Mark();
  s.warehouses.assign(s.accountCount > 0 ? s.accountCount : 0, WarehouseRecord());
  odbc::Command& cmd = *s.command;
  cmd.SetCommandText("select AccountID, Items from warehouse");
  cmd.Execute();
  int r = 0;
  if (cmd.IsResultSet()) {
    uint8_t image[kWarehouseBytes];
    while (r < s.accountCount && cmd.FetchNext()) {
      WarehouseRecord& record = s.warehouses[r];
      record.AccountID = cmd.Field("AccountID").AsString();
      const std::string& stored = cmd.Field("Items").AsBinary();
      if (TakeStoredImage(image, kWarehouseBytes, stored.data(), stored.size()))
        record.Items = PackImage(image, kWarehouseSlots);
      ++r;
      if (progress.Due()) progress.Show(Format("%d/%d", r, s.accountCount));
    }
    cmd.Close();
  }
  if (r > 0) progress.Finish(Format("%d/%d", r, s.accountCount));
  printf("\n");
}

void SortEntries(ScanState& s) {
  printf("sorting...(this can take a looong while)");
  ProgressDisplay progress;
  progress.Mark();
  const uint32_t comparisons = SortFoundItems(s.entries, [&](uint32_t count) {
    if (progress.Due()) progress.Show(Format("%lu sort comparitions", count, 0));
  });
  if (comparisons > 0) progress.Finish(Format("%lu sort comparitions", comparisons, 0));
  printf("\n");
}

void LogEntry(const ScanState& s, const FoundItem& e) {
  if (e.inWarehouse) {
    LogMessage("Account: %s\n", s.warehouses[e.row].AccountID.c_str());
  } else {
    LogMessage("Account: %s\n", s.characters[e.row].AccountID.c_str());
    LogMessage("Character: %s\n", s.characters[e.row].Name.c_str());
  }
  LogMessage("serial: 0x%08lX\r\n\n", static_cast<unsigned long>(e.serial));
}

// Wipes the entry's slot in its image and writes the whole image back at once, committed on its own.
void HandleEntry(ScanState& s, const FoundItem& e) {
  LogEntry(s, e);
  odbc::Command& cmd = *s.command;
  if (e.inWarehouse) {
    WarehouseRecord& record = s.warehouses[e.row];
    uint8_t image[kWarehouseBytes];
    UnpackImage(record.Items, image, kWarehouseSlots);
    WipeSlot(image, e.slot);
    record.Items = PackImage(image, kWarehouseSlots);
    cmd.SetCommandText("update warehouse set Items = ? where AccountID = ?");
    cmd.BindBinary(1, image, kWarehouseBytes);
    cmd.BindText(2, record.AccountID);
  } else {
    CharacterRecord& record = s.characters[e.row];
    uint8_t image[kInventoryBytes];
    UnpackImage(record.Inventory, image, kInventorySlots);
    WipeSlot(image, e.slot);
    record.Inventory = PackImage(image, kInventorySlots);
    cmd.SetCommandText("update character set Inventory = ? where Name = ? and AccountID = ?");
    cmd.BindBinary(1, image, kInventoryBytes);
    cmd.BindText(2, record.Name);
    cmd.BindText(3, record.AccountID);
  }
  cmd.Execute();
  s.connection.Commit();
}

void CheckEntries(ScanState& s) {
  printf("checking dupes...");
  ProgressDisplay passes;
  passes.Mark();
  printf("\n");
  printf("totales dupes: ");
  ProgressDisplay dupes;
  dupes.Mark();
  CheckDupes(
      s.entries,
      [&](uint32_t i, uint32_t n) {
        if (i == n) {
          passes.Finish(Format("%lu/%lu", i, n));
        } else if (passes.Due()) {
          passes.Show(Format("%lu/%lu", i, n));
        }
      },
      [&](const FoundItem& first, const FoundItem& second) {
        ++s.dupeCount;
        if (dupes.Due()) dupes.Show(Format("%lu", s.dupeCount, 0));
        LogMessage("-------- DUPE --------------------------------\n\n");
        HandleEntry(s, first);
        HandleEntry(s, second);
      });
  // Shown last, so that redirected output also ends on the pair count.
  if (s.dupeCount > 0) dupes.Show(Format("%lu", s.dupeCount, 0));
}

int Run() {
  ScanState s;
  DeleteLog();
  printf("Tarnby v1.0a\r\n");
  fflush(stdout);

  Settings settings = ReadSettings();
  const std::string connectString = "@" + settings.Database;
  if (!Connect(s, settings, connectString)) return 1;
  settings.Password.assign(settings.Password.size(), '\0');
  odbc::Command& command = *s.command;

  s.accountCount = CountRows(command, "select count(*) as usercount from warehouse", "usercount");
  printf("Accounts: %d\r\n", s.accountCount);
  s.characterCount = CountRows(command, "select count(*) as charcount from character", "charcount");
  printf("Characters: %d\r\n\n", s.characterCount);

  LoadInventories(s);
  LoadWarehouses(s);
  s.entries = CollectFoundItems(s.warehouses, s.characters);
  SortEntries(s);
  CheckEntries(s);

  printf("\n\n\n");
  fflush(stdout);
  s.command.reset();  // before the connection goes
  return 0;
}

}  // namespace

int RunScan() {
  try {
    return Run();
  } catch (const odbc::Error& e) {
    // Only the state and the driver's text: never the connection string or the password.
    printf("\nERROR: %s\n", e.what());
  } catch (const std::bad_alloc&) {
    printf("\nERROR: out of memory\n");
  } catch (const std::exception& e) {
    printf("\nERROR: %s\n", e.what());
  }
  fflush(stdout);
  return 1;
}

}  // namespace tarnby
