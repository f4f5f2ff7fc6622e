/*
 * Allocates the ODBC environment handle and asks for version 3 behaviour on it; a failed
 * allocation leaves no handle to read diagnostics from, so it throws a fixed error.
 */
#include "environment.h"

#include <sqlext.h>

#include "error.h"

namespace odbc {

Environment::Environment() {
  SQLHANDLE h = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
    throw Error("HY001", "cannot allocate the ODBC environment");
  env_ = Handle<SQL_HANDLE_ENV>(h);
  Check(SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV, h);
}

}  // namespace odbc
