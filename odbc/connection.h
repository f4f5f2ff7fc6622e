#pragma once
#include <string>

#include "connectionstring.h"
#include "environment.h"
#include "handle.h"

namespace odbc {

// One database connection. Autocommit is on after connecting (ODBC's default); a caller that
// commits by itself turns it off with SetAutoCommit(false).
class Connection {
 public:
  explicit Connection(Environment& env);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Through a data source name with login and password.
  void ConnectDataSource(const std::string& dataSource, const std::string& user, const std::string& password);
  // Through a driver connection string built from its parts (see DriverConnectionString).
  void ConnectDriver(const ConnectionAttributes& attributes);

  void SetAutoCommit(bool on);
  void Commit();
  void Rollback();
  // Closes the connection; harmless when not connected. The handle stays usable for a new connect.
  void Disconnect();

  bool connected() const { return connected_; }
  SQLHDBC handle() const { return dbc_.get(); }

 private:
  Handle<SQL_HANDLE_DBC> dbc_;
  bool connected_ = false;
};

}  // namespace odbc
