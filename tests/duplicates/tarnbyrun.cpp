#include "tarnbyrun.h"

#include <windows.h>

#include <cstdio>

#include "files.h"
#include "paths.h"

std::string Record(const Item& item) {
  const unsigned s = item.serial;
  const char bytes[10] = {static_cast<char>(item.first),
                          0x11,
                          0x22,
                          static_cast<char>(s >> 24),
                          static_cast<char>(s >> 16),
                          static_cast<char>(s >> 8),
                          static_cast<char>(s),
                          0x77,
                          static_cast<char>(0x88),
                          static_cast<char>(0x99)};
  return std::string(bytes, 10);
}

std::string Image(size_t length, const std::vector<Item>& items) {
  std::string image(length, '\xFF');
  for (const Item& item : items) image.replace(item.slot * 10, 10, Record(item));
  return image;
}

std::string Wiped(std::string image, size_t slot) { return image.replace(slot * 10, 10, std::string(10, '\xFF')); }

namespace {

std::string Serial(unsigned serial) {
  char text[16];
  snprintf(text, sizeof text, "0x%08X", serial);
  return text;
}

}  // namespace

std::string InventoryLines(const std::string& account, const std::string& name, unsigned serial) {
  return "Account: " + account + "\r\nCharacter: " + name + "\r\nserial: " + Serial(serial) + "\r\r\n\r\n";
}

std::string WarehouseLines(const std::string& account, unsigned serial) {
  return "Account: " + account + "\r\nserial: " + Serial(serial) + "\r\r\n\r\n";
}

const char kPairHeader[] = "-------- DUPE --------------------------------\r\n\r\n";

void TarnbyRun::SetUp() {
  if (GetParam() == GameDb::Postgres) {
    const std::string port = testkit::Env("KIT_PG_PORT");
    if (port.empty()) GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
    WritePostgresSetup(port);
  }
  db_ = std::make_unique<GameDb>(GetParam(), dir_.path());
}

// The driver list names both the PostgreSQL driver and "SQL Server" as that driver; the libpq
// service gives the test server's address and port (tarnby names no port, and "(local)" as host).
void TarnbyRun::WritePostgresSetup(const std::string& port) {
#ifdef TARNBY_PG_ODBC_DIR
  char driver[MAX_PATH] = {};
  GetPrivateProfileStringA("PostgreSQL ANSI", "Driver", "", driver, sizeof driver,
                           (testkit::TestEnvDir() + "\\odbc\\odbcinst.ini").c_str());
  const std::string dir = testkit::WinPath(TARNBY_PG_ODBC_DIR);
  testkit::MakeDirs(dir);
  testkit::WriteFile(dir + "\\odbcinst.ini",
                     std::string("[PostgreSQL ANSI]\nDriver=") + driver + "\n\n[SQL Server]\nDriver=" + driver + "\n");
  testkit::WriteFile(dir + "\\pg_service.conf", "[tarnby]\nhostaddr=127.0.0.1\nport=" + port + "\n");
#else
  (void)port;
#endif
}

void TarnbyRun::WriteIni(const std::string& database, const std::string& password, const std::string& folder) {
  testkit::WriteFile((folder.empty() ? dir_.path() : folder) + "\\tarnby.ini",
                     "[Tarnby]\r\nDatabase=" + database + "\r\nUsername=kit\r\nPassword=" + password + "\r\n");
}

std::string TarnbyRun::TarnbyCommand() { return testkit::Quote(testkit::BinPath("tarnby.exe")); }

testkit::RunResult TarnbyRun::RunTarnby(const std::string& folder) {
  return testkit::Run(TarnbyCommand(), folder.empty() ? dir_.path() : folder, 60000);
}

std::string TarnbyRun::Log(const std::string& folder) {
  const std::string path = (folder.empty() ? dir_.path() : folder) + "\\tarnby.log";
  return testkit::FileExists(path) ? testkit::ReadFile(path) : "<none>";
}

#ifdef TARNBY_TEST_POSTGRES
INSTANTIATE_TEST_SUITE_P(Database, TarnbyRun, ::testing::Values(GameDb::Postgres),
#else
INSTANTIATE_TEST_SUITE_P(Database, TarnbyRun, ::testing::Values(GameDb::Sqlite),
#endif
                         [](const ::testing::TestParamInfo<GameDb::Kind>& info) {
                           return std::string(info.param == GameDb::Sqlite ? "Sqlite" : "Postgres");
                         });

StoppedRun SplitAtError(const std::string& output) {
  const size_t at = output.find("\r\nERROR: ");
  if (at == std::string::npos) return {output, ""};
  return {output.substr(0, at), output.substr(at + 2)};
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
