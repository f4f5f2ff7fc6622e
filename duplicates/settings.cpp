/*
 * Reads the database, user name and password from section Tarnby of .\tarnby.ini, with a fallback
 * for each missing key.
 */
#include "settings.h"

#include <windows.h>

namespace tarnby {
namespace {

std::string ReadValue(const char* key, const char* fallback, DWORD longest) {
  char buffer[1024] = {};
  // GetPrivateProfileStringA copies at most size minus one characters, so passing longest + 1
  // keeps at most longest characters; 1023 + 1 fills the 1024-byte buffer.
  GetPrivateProfileStringA("Tarnby", key, fallback, buffer, longest + 1, ".\\tarnby.ini");
  return buffer;
}

}  // namespace

Settings ReadSettings() {
  Settings s;
  s.Database = ReadValue("Database", "Meridal", 1022);
  s.Username = ReadValue("Username", "", 1023);
  s.Password = ReadValue("Password", "", 1023);
  return s;
}

}  // namespace tarnby
