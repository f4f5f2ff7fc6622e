#pragma once
#include "handle.h"

namespace odbc {

// The ODBC environment (version 3 behaviour). One per program is enough; it must outlive its connections.
class Environment {
 public:
  Environment();
  SQLHENV handle() const { return env_.get(); }

 private:
  Handle<SQL_HANDLE_ENV> env_;
};

}  // namespace odbc
