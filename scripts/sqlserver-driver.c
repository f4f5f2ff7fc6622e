/* The test environment's driver "SQL Server": SQLite's ODBC driver, whose every function it passes on
 * unchanged but one. The SQLite driver takes its options (StepAPI, Timeout, JournalMode, ...) from the
 * connection string or from the data source that the string names; a driver string such as tarnby's
 * ("DRIVER={SQL Server};SERVER=(local);DATABASE=...") names none, so its options could not be set at all.
 * Here such a string is given "DSN=SQL Server", and the lines of data source "SQL Server" in odbc.ini
 * apply to it: what the string itself says still wins.
 * Built by scripts/testenv.sh with the machine's own compiler; linked against the SQLite driver, which
 * provides every other function. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sql.h>
#include <sqlext.h>

typedef SQLRETURN (*DriverConnectFn)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                     SQLUSMALLINT);

static const char kDataSource[] = "DSN=SQL Server;";

/* True when the string names a data source itself (an attribute DSN at its start or after a ';'). */
static int NamesDataSource(const char* text) {
  for (const char* p = text; *p; ++p) {
    if ((p == text || p[-1] == ';') && strncasecmp(p, "DSN=", 4) == 0) return 1;
  }
  return 0;
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion) {
  DriverConnectFn real = (DriverConnectFn)dlsym(RTLD_NEXT, "SQLDriverConnect");
  if (!real) return SQL_ERROR;
  const size_t length = inLength == SQL_NTS ? strlen((const char*)in) : (size_t)inLength;
  char* text = malloc(sizeof kDataSource + length);
  if (!text) return SQL_ERROR;
  memcpy(text, in, length);
  text[length] = '\0';
  if (!NamesDataSource(text)) {
    memmove(text + sizeof kDataSource - 1, text, length + 1);
    memcpy(text, kDataSource, sizeof kDataSource - 1);
  }
  const SQLRETURN rc = real(dbc, window, (SQLCHAR*)text, SQL_NTS, out, outMax, outLength, completion);
  /* The string may carry a password. */
  explicit_bzero(text, strlen(text));
  free(text);
  return rc;
}
