#pragma once
#include <windows.h>
#include <sql.h>

#include <stdexcept>
#include <string>

namespace odbc {

// Every failure of the layer. Carries the SQLSTATE and the driver's own text only: never a
// connection string or password, so the message is safe to print or log.
class Error : public std::runtime_error {
 public:
  Error(std::string sqlState, std::string driverText, SQLINTEGER nativeError = 0);

  const std::string& sqlState() const { return sqlState_; }
  const std::string& driverText() const { return driverText_; }
  SQLINTEGER nativeError() const { return nativeError_; }

  // True when the failure means the connection is gone (communication link failure, timeout):
  // the caller may reopen the connection and try again.
  bool connectionLost() const;

 private:
  std::string sqlState_;
  std::string driverText_;
  SQLINTEGER nativeError_;
};

// Throws an Error built from the diagnostics of the handle when rc is not a success.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle);

// The first diagnostic record of a handle as an Error (used where a failure is already known).
Error DiagnosticError(SQLSMALLINT handleType, SQLHANDLE handle);

}  // namespace odbc
