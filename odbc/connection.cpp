#include "connection.h"

#include <sqlext.h>

#include <vector>

#include "error.h"

namespace odbc {

Connection::Connection(Environment& env) {
  SQLHANDLE h = SQL_NULL_HANDLE;
  Check(SQLAllocHandle(SQL_HANDLE_DBC, env.handle(), &h), SQL_HANDLE_ENV, env.handle());
  dbc_ = Handle<SQL_HANDLE_DBC>(h);
}

Connection::~Connection() { Disconnect(); }

void Connection::ConnectDataSource(const std::string& dataSource, const std::string& user,
                                   const std::string& password) {
  Disconnect();
  std::vector<SQLCHAR> dsn(dataSource.begin(), dataSource.end()), uid(user.begin(), user.end()),
      pwd(password.begin(), password.end());
  dsn.push_back(0);
  uid.push_back(0);
  pwd.push_back(0);
  ApplyLoginTimeout();
  SQLRETURN rc = SQLConnect(dbc_.get(), dsn.data(), SQL_NTS, uid.data(), SQL_NTS, pwd.data(), SQL_NTS);
  SecureZeroMemory(pwd.data(), pwd.size());
  Check(rc, SQL_HANDLE_DBC, dbc_.get());
  connected_ = true;
}

void Connection::ConnectDriver(const ConnectionAttributes& attributes) {
  Disconnect();
  std::string text = DriverConnectionString(attributes);
  std::vector<SQLCHAR> in(text.begin(), text.end());
  in.push_back(0);
  SecureZeroMemory(&text[0], text.size());
  // The driver's completed string repeats the password: it is read into a buffer that is wiped
  // and never handed on.
  SQLCHAR out[2048];
  SQLSMALLINT outLength = 0;
  ApplyLoginTimeout();
  SQLRETURN rc = SQLDriverConnect(dbc_.get(), nullptr, in.data(), SQL_NTS, out, static_cast<SQLSMALLINT>(sizeof out),
                                  &outLength, SQL_DRIVER_NOPROMPT);
  SecureZeroMemory(in.data(), in.size());
  SecureZeroMemory(out, sizeof out);
  Check(rc, SQL_HANDLE_DBC, dbc_.get());
  connected_ = true;
}

void Connection::ApplyLoginTimeout() {
  // A driver without such a bound may refuse it: the connect then goes ahead without.
  SQLSetConnectAttr(dbc_.get(), SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeout_)), SQL_IS_UINTEGER);
}

bool Connection::SelectCatalog(const std::string& name) {
  std::vector<SQLCHAR> value(name.begin(), name.end());
  value.push_back(0);
  SQLRETURN rc = SQLSetConnectAttr(dbc_.get(), SQL_ATTR_CURRENT_CATALOG, value.data(), SQL_NTS);
  if (rc == SQL_SUCCESS) return true;
  if (rc == SQL_INVALID_HANDLE) throw Error("HY000", "invalid handle");
  // 01S02: the driver put a value of its own in place of name. HYC00, HY092, IM001: it has no such choice.
  Error answer = DiagnosticError(SQL_HANDLE_DBC, dbc_.get());
  const std::string& state = answer.sqlState();
  if (rc == SQL_SUCCESS_WITH_INFO) return state != "01S02";
  if (state == "HYC00" || state == "HY092" || state == "IM001") return false;
  throw answer;
}

void Connection::SetAutoCommit(bool on) {
  Check(
      SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT,
                        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                        SQL_IS_UINTEGER),
      SQL_HANDLE_DBC, dbc_.get());
}

void Connection::Commit() { Check(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_COMMIT), SQL_HANDLE_DBC, dbc_.get()); }

void Connection::Rollback() { Check(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK), SQL_HANDLE_DBC, dbc_.get()); }

void Connection::Disconnect() {
  if (!connected_) return;
  connected_ = false;
  // A transaction still open makes the driver refuse; what was not committed is given up.
  if (!SQL_SUCCEEDED(SQLDisconnect(dbc_.get()))) {
    SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
    SQLDisconnect(dbc_.get());
  }
}

}  // namespace odbc
