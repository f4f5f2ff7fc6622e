#pragma once
// tarnby.exe run as a child process on a real game database of the test's own: the items, images and
// log lines the tests build and expect, and the fixture that runs it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamedb.h"
#include "process.h"
#include "tempdir.h"

const size_t kInventory = 760, kWarehouse = 1200;

struct Item {
  size_t slot;
  unsigned char first;
  unsigned serial;
};

// The item's ten bytes: its first byte and serial, other bytes that are not all 0xFF.
std::string Record(const Item& item);
// An image of the given stored length: empty slots are ten 0xFF bytes.
std::string Image(size_t length, const std::vector<Item>& items);
// The image with the slot's ten bytes set to 0xFF.
std::string Wiped(std::string image, size_t slot);

// The log lines of one entry as stored (a text stream: every LF becomes CR LF).
std::string InventoryLines(const std::string& account, const std::string& name, unsigned serial);
std::string WarehouseLines(const std::string& account, unsigned serial);
extern const char kPairHeader[];

// Runs on the SQLite or the PostgreSQL game database, whichever the test program is built for.
class TarnbyRun : public ::testing::TestWithParam<GameDb::Kind> {
 protected:
  void SetUp() override;

  // tarnby.ini in the folder (the test's folder when empty).
  void WriteIni(const std::string& database, const std::string& password = "kit", const std::string& folder = "");
  // Runs tarnby in the folder (the test's folder when empty; see CMakeLists.txt for how it reaches PostgreSQL).
  testkit::RunResult RunTarnby(const std::string& folder = "");
  // The command line that RunTarnby runs.
  static std::string TarnbyCommand();
  // tarnby.log of the folder as stored, "<none>" when there is none.
  std::string Log(const std::string& folder = "");

  testkit::TempDir dir_;
  std::unique_ptr<GameDb> db_;

 private:
  static void WritePostgresSetup(const std::string& port);
};

// A run's console output cut at its error line "\r\nERROR: ...".
struct StoppedRun {
  std::string before;  // everything before the error line
  std::string error;   // "ERROR: ..." to the end of the output; empty when there is none
};
StoppedRun SplitAtError(const std::string& output);
bool StartsWith(const std::string& text, const std::string& start);
bool EndsWith(const std::string& text, const std::string& end);
