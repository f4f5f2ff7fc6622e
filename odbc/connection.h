#pragma once
#include <string>

#include "connectionstring.h"
#include "environment.h"
#include "handle.h"

namespace odbc {

// How long a connect waits for the server to answer the login, unless the caller sets another bound.
inline constexpr unsigned kLoginTimeoutSeconds = 30;

// One database connection. Autocommit is on after connecting (ODBC's default); a caller that
// commits by itself turns it off with SetAutoCommit(false).
class Connection {
 public:
  explicit Connection(Environment& env);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The bound on each later connect's wait for the server. A driver may take it and keep no such bound (it
  // then waits as long as the server and its own settings say).
  void SetLoginTimeout(unsigned seconds) { loginTimeout_ = seconds; }

  // Through a data source name with login and password.
  void ConnectDataSource(const std::string& dataSource, const std::string& user, const std::string& password);
  // Through a driver connection string built from its parts (see DriverConnectionString).
  void ConnectDriver(const ConnectionAttributes& attributes);

  // Makes name the connection's current database (catalog). False when the driver cannot choose one:
  // it answers that the feature is not there, or that it put a value of its own in place of name. Any
  // other refusal (no such database, no right to it) throws, so nothing runs on another database.
  bool SelectCatalog(const std::string& name);

  void SetAutoCommit(bool on);
  void Commit();
  void Rollback();
  // Closes the connection; harmless when not connected. The handle stays usable for a new connect.
  void Disconnect();

  bool connected() const { return connected_; }
  SQLHDBC handle() const { return dbc_.get(); }

 private:
  void ApplyLoginTimeout();

  Handle<SQL_HANDLE_DBC> dbc_;
  bool connected_ = false;
  unsigned loginTimeout_ = kLoginTimeoutSeconds;
};

}  // namespace odbc
