/*
 * Builds the layer's Error from ODBC diagnostics: Check turns a failed return code into a thrown
 * Error, DiagnosticError gathers the handle's diagnostic records into one, and connectionLost
 * sorts SQLSTATEs into those that mean the connection is gone.
 */
#include "error.h"

#include <sqlext.h>

namespace odbc {

Error::Error(std::string sqlState, std::string driverText, SQLINTEGER nativeError)
    : std::runtime_error(sqlState + " " + driverText),
      sqlState_(std::move(sqlState)),
      driverText_(std::move(driverText)),
      nativeError_(nativeError) {}

bool Error::connectionLost() const {
  // Class 08 is the connection exception class; HYT01 is a connection timeout; 57P01-57P03 are a
  // server ending the session (shut down by an operator, crashed, not yet accepting connections).
  return sqlState_.compare(0, 2, "08") == 0 || sqlState_ == "HYT01" || sqlState_ == "57P01" || sqlState_ == "57P02" ||
         sqlState_ == "57P03";
}

Error DiagnosticError(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::string state, text;
  SQLINTEGER native = 0;
  // Records are read from 1 until the driver has no more, at most 8; the SQLSTATE and native code
  // come from the first record only, while the texts of all are joined with "; ".
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR recState[6] = {};
    SQLINTEGER recNative = 0;
    SQLSMALLINT length = 0;
    SQLCHAR buffer[1024] = {};
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, recState, &recNative, buffer,
                                 static_cast<SQLSMALLINT>(sizeof buffer), &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (record == 1) {
      state = reinterpret_cast<const char*>(recState);
      native = recNative;
    } else {
      text += "; ";
    }
    text += reinterpret_cast<const char*>(buffer);
    if (record >= 8) break;
  }
  // When the driver gave no record at all, the Error still carries a general state and a text.
  if (state.empty()) state = "HY000";
  if (text.empty()) text = "unknown database error";
  return Error(state, text, native);
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
  if (SQL_SUCCEEDED(rc)) return;
  if (rc == SQL_INVALID_HANDLE) throw Error("HY000", "invalid handle");
  throw DiagnosticError(handleType, handle);
}

}  // namespace odbc
