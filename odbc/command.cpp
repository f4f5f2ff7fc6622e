/*
 * Wraps one ODBC statement handle. Parameters are bound by number into buffers the command owns;
 * Execute binds them, runs the text directly and describes any result columns, and FetchNext reads
 * every column of each row into FieldValue objects found by name. SetCommandText and Execute close
 * an open cursor first. Columns are read as text unless the driver reports a binary type or
 * ReadAsBinary marks them, which works only between Execute and the fetches.
 */
#include "command.h"

#include <sqlext.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "error.h"

namespace odbc {
namespace {

// Only A to Z fold, so column names with bytes above 127 must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsBinaryType(SQLSMALLINT type) { return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY; }

// Starting size of the shared read buffer; ReadColumn enlarges it when a remaining length is known
// to exceed it, and never shrinks it.
const size_t kPieceSize = 8192;

}  // namespace

int32_t FieldValue::AsLong() const {
  // NULL and empty text both read as 0.
  if (null_ || bytes_.empty()) return 0;
  // A value cut down to 32 bits would be a different number, and a caller could write it back.
  errno = 0;
  // strtoll stops at the first character that is no digit, so "12abc" reads 12.
  long long value = std::strtoll(bytes_.c_str(), nullptr, 10);
  // ERANGE catches values beyond long long, the bounds those that fit 64 bits but not 32, such as
  // 3000000000.
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    throw Error("22003", "the value " + bytes_ + " of column " + column_ + " does not fit a 32-bit integer");
  return static_cast<int32_t>(value);
}

Command::Command(Connection& connection) {
  SQLHANDLE h = SQL_NULL_HANDLE;
  // Failure is checked on the connection handle: no statement handle exists yet to carry the
  // diagnostics.
  Check(SQLAllocHandle(SQL_HANDLE_STMT, connection.handle(), &h), SQL_HANDLE_DBC, connection.handle());
  stmt_ = Handle<SQL_HANDLE_STMT>(h);
  piece_.resize(kPieceSize);
}

void Command::Close() {
  if (cursorOpen_) SQLFreeStmt(stmt_.get(), SQL_CLOSE);
  cursorOpen_ = false;
}

void Command::SetCommandText(const std::string& sql) {
  Close();
  // Parameter bindings are dropped before parameters_ is cleared, because the driver holds
  // pointers into those slots.
  SQLFreeStmt(stmt_.get(), SQL_RESET_PARAMS);
  parameters_.clear();
  columns_.clear();
  values_.clear();
  columnCount_ = 0;
  rowsAffected_ = 0;
  sql_ = sql;
}

Command::Parameter& Command::Slot(int index) {
  if (index < 1) throw Error("07009", "parameter numbers start at 1");
  // Growing on demand lets numbers be bound in any order; Execute checks every slot for a bound
  // type.
  if (parameters_.size() < static_cast<size_t>(index)) parameters_.resize(index);
  return parameters_[index - 1];
}

void Command::BindText(int index, const std::string& value) {
  Parameter& p = Slot(index);
  p.cType = SQL_C_CHAR;
  p.sqlType = SQL_VARCHAR;
  // The value is copied into the slot, so the caller's string may change before Execute.
  p.bytes = value;
  // The indicator carries the byte length, so text holding zero bytes is sent whole.
  p.indicator = static_cast<SQLLEN>(value.size());
}

void Command::BindBinary(int index, const void* data, size_t length) {
  Parameter& p = Slot(index);
  p.cType = SQL_C_BINARY;
  p.sqlType = SQL_LONGVARBINARY;
  p.bytes.assign(static_cast<const char*>(data), length);
  p.indicator = static_cast<SQLLEN>(length);
}

void Command::BindInteger(int index, int32_t value) {
  Parameter& p = Slot(index);
  p.cType = SQL_C_SLONG;
  p.sqlType = SQL_INTEGER;
  p.integer = value;
  // An indicator of 0 marks the integer as not NULL; its length is not read for a fixed-size type.
  p.indicator = 0;
}

bool Command::SetQueryTimeout(unsigned seconds) {
  SQLHSTMT st = stmt_.get();
  SQLRETURN rc = SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)),
                                SQL_IS_UINTEGER);
  if (rc == SQL_INVALID_HANDLE) throw Error("HY000", "invalid handle");
  if (rc != SQL_SUCCESS) {
    // 01S02: the driver put a value of its own in place of seconds. HYC00: it has no such bound.
    Error answer = DiagnosticError(SQL_HANDLE_STMT, st);
    // The driver put in a value of its own: reported as false, not as an error.
    if (rc == SQL_SUCCESS_WITH_INFO && answer.sqlState() == "01S02") return false;
    if (!SQL_SUCCEEDED(rc)) {
      if (answer.sqlState() == "HYC00") return false;
      throw answer;
    }
  }
  // A driver may take the value without a word and keep no bound: it reads back what it keeps.
  SQLULEN kept = 0;
  // True only when the driver keeps exactly the seconds asked for; asking 30 of a driver that
  // keeps 0 gives false.
  return SQL_SUCCEEDED(SQLGetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, &kept, 0, nullptr)) && kept == seconds;
}

// The return code of the cancel is not looked at.
void Command::Cancel() { SQLCancel(stmt_.get()); }

void Command::Execute() {
  Close();
  columns_.clear();
  values_.clear();
  columnCount_ = 0;
  rowsAffected_ = 0;
  SQLHSTMT st = stmt_.get();
  // Only the current slots are bound, with addresses taken now; parameters_ must not be resized
  // before SQLExecDirect.
  SQLFreeStmt(st, SQL_RESET_PARAMS);
  for (size_t i = 0; i < parameters_.size(); ++i) {
    Parameter& p = parameters_[i];
    if (p.cType == 0) throw Error("07002", "parameter " + std::to_string(i + 1) + " was not bound");
    SQLPOINTER data;
    SQLULEN size;
    SQLLEN bufferLength;
    if (p.cType == SQL_C_SLONG) {
      data = &p.integer;
      // Ten digits hold any 32-bit integer; the buffer length goes unused for a fixed-size type.
      size = 10;
      bufferLength = 0;
    } else {
      // An empty value still needs a valid buffer address.
      if (p.bytes.empty()) p.bytes.reserve(1);
      data = const_cast<char*>(p.bytes.data());
      // An empty value declares column size 1 while its indicator still sends 0 bytes.
      size = p.bytes.empty() ? 1 : p.bytes.size();
      bufferLength = static_cast<SQLLEN>(p.bytes.size());
    }
    Check(SQLBindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType, size, 0, data,
                           bufferLength, &p.indicator),
          SQL_HANDLE_STMT, st);
  }
  // Runs the text without a prepare step, sending it whole at each Execute.
  SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql_.c_str())), SQL_NTS);
  // An UPDATE or DELETE that matches no row answers SQL_NO_DATA: not a failure.
  if (rc == SQL_NO_DATA) return;
  Check(rc, SQL_HANDLE_STMT, st);
  // No columns means no result set; the affected row count is taken instead.
  Check(SQLNumResultCols(st, &columnCount_), SQL_HANDLE_STMT, st);
  if (columnCount_ > 0) {
    cursorOpen_ = true;
    columns_.resize(columnCount_);
    values_.resize(columnCount_);
    for (SQLSMALLINT c = 0; c < columnCount_; ++c) {
      SQLCHAR name[256] = {};
      SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      Check(SQLDescribeCol(st, static_cast<SQLUSMALLINT>(c + 1), name, static_cast<SQLSMALLINT>(sizeof name),
                           &nameLength, &type, &size, &digits, &nullable),
            SQL_HANDLE_STMT, st);
      columns_[c].name = reinterpret_cast<const char*>(name);
      // Each value keeps its column's name for the messages AsLong raises.
      values_[c].column_ = columns_[c].name;
      columns_[c].binary = IsBinaryType(type);
    }
  } else {
    SQLLEN count = -1;
    // -1 when the driver cannot tell; an UPDATE that matched nothing returned early with
    // rowsAffected_ still 0.
    rowsAffected_ = SQL_SUCCEEDED(SQLRowCount(st, &count)) && count >= 0 ? count : -1;
  }
}

bool Command::FetchNext() {
  if (!cursorOpen_) return false;
  SQLRETURN rc = SQLFetch(stmt_.get());
  // The end of the rows closes the cursor, so later calls return false without calling the driver.
  if (rc == SQL_NO_DATA) {
    Close();
    return false;
  }
  Check(rc, SQL_HANDLE_STMT, stmt_.get());
  // Every column is read now, in column order: drivers need not allow reading them later or out of order.
  for (SQLSMALLINT c = 0; c < columnCount_; ++c) ReadColumn(static_cast<SQLUSMALLINT>(c + 1), values_[c]);
  return true;
}

void Command::ReadColumn(SQLUSMALLINT number, FieldValue& value) {
  SQLHSTMT st = stmt_.get();
  const bool binary = columns_[number - 1].binary;
  const SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
  // A text piece ends with a terminating zero that is not part of the value.
  const size_t terminator = binary ? 0 : 1;
  value.bytes_.clear();
  value.null_ = false;
  // A NULL is taken only from the first call; first is false on every later piece.
  for (bool first = true;; first = false) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(st, number, cType, piece_.data(), static_cast<SQLLEN>(piece_.size()), &indicator);
    // On the first call the value stays empty and not NULL.
    if (rc == SQL_NO_DATA) return;  // every piece has been read
    Check(rc, SQL_HANDLE_STMT, st);
    if (indicator == SQL_NULL_DATA) {
      value.null_ = first;
      return;
    }
    // Usable bytes per piece: 8191 for text and 8192 for binary at the starting buffer size.
    const size_t room = piece_.size() - terminator;
    if (rc == SQL_SUCCESS) {
      // The rest fitted: the indicator holds its length, capped at room in case it exceeds the
      // buffer.
      value.bytes_.append(piece_.data(), static_cast<size_t>(indicator) < room ? indicator : room);
      return;
    }
    // SQL_SUCCESS_WITH_INFO: the piece was cut; the indicator tells what was left before this call.
    if (indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) <= room) {
      value.bytes_.append(piece_.data(), static_cast<size_t>(indicator));
      continue;
    }
    value.bytes_.append(piece_.data(), room);
    // Example: 20000 bytes of text into 8192 bytes give 8191 with indicator 20000, so the buffer
    // grows to 20000 - 8191 + 1 = 11810, and the next call returns the last 11809 bytes with
    // SQL_SUCCESS; with SQL_NO_TOTAL the size stays and the loop reads piece after piece.
    if (indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) > room &&
        piece_.size() < static_cast<size_t>(indicator) - room + terminator) {
      // Fetch the rest in one call.
      piece_.resize(static_cast<size_t>(indicator) - room + terminator);
    }
  }
}

// The first match wins, so of two names differing only in case the earlier column is returned.
size_t Command::ColumnIndex(const std::string& name) const {
  for (size_t c = 0; c < columns_.size(); ++c)
    if (EqualNoCase(columns_[c].name, name)) return c;
  throw Error("42S22", "no column named " + name + " in the result set");
}

// Counts for rows fetched after it; the next Execute sets the flag again from the reported type.
void Command::ReadAsBinary(const std::string& name) { columns_[ColumnIndex(name)].binary = true; }

// The reference points into values_, which the next FetchNext overwrites and Execute or
// SetCommandText clears.
const FieldValue& Command::Field(const std::string& name) const { return values_[ColumnIndex(name)]; }

}  // namespace odbc
