#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "connection.h"
#include "error.h"
#include "handle.h"

namespace odbc {

// One column value of the current row. A NULL reads as empty text, length 0 and 0.
class FieldValue {
 public:
  bool IsNull() const { return null_; }
  // The value as signed 32-bit (text values are parsed; an unreadable value gives 0). A number outside
  // the 32-bit range is refused with an Error (SQLSTATE 22003) that names the column.
  int32_t AsLong() const;
  const std::string& AsString() const { return bytes_; }
  // The raw bytes of a binary value (or the text's bytes), of any length.
  const std::string& AsBinary() const { return bytes_; }

 private:
  friend class Command;
  std::string bytes_;
  bool null_ = true;
  std::string column_;
};

// A statement on a connection, reused for one statement after another. Parameters are the
// positional "?" markers of the statement text, counted from 1, bound by value: the command
// keeps its own copy until the next SetCommandText.
// Destroy every command before its connection.
class Command {
 public:
  explicit Command(Connection& connection);
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Replaces the statement; closes an open result set and drops the bound parameters.
  void SetCommandText(const std::string& sql);
  void BindText(int index, const std::string& value);
  void BindBinary(int index, const void* data, size_t length);
  void BindInteger(int index, int32_t value);

  void Execute();
  // Every statement from now on fails once it has waited this long (for a lock, say), with the driver's
  // time-out error. False when the driver keeps no such bound: it answers that it changed the value or has
  // no such bound, or it takes the value and reads back another (SQLite's driver); any other refusal throws.
  bool SetQueryTimeout(unsigned seconds);
  // From another thread while a statement runs: asks the driver to stop it. Whether and when the statement
  // ends is the driver's: some stop it at once with an error, some go on waiting as if nothing was asked.
  void Cancel();
  // True when the executed statement returned a result set.
  bool IsResultSet() const { return columnCount_ > 0; }
  // Reads the named column of the result set as raw bytes from now on, whatever type the driver reports
  // for it (a driver may describe a binary value by the column's declared type, e.g. as text, and hand
  // it out converted). Call after Execute; throws when there is no such column.
  void ReadAsBinary(const std::string& name);
  // Fetches the next row; false at the end (the result set is then closed).
  bool FetchNext();
  // A column of the current row by name, matched without regard to case; throws when unknown.
  const FieldValue& Field(const std::string& name) const;
  // Rows changed by the last UPDATE/INSERT/DELETE: 0 when none matched, -1 when the driver cannot tell.
  long long RowsAffected() const { return rowsAffected_; }
  // Closes an open result set, so the connection holds no cursor (and no read lock).
  void Close();

 private:
  struct Parameter {
    SQLSMALLINT cType = 0;
    SQLSMALLINT sqlType = 0;
    std::string bytes;
    int32_t integer = 0;
    SQLLEN indicator = 0;
  };
  struct Column {
    std::string name;
    bool binary = false;
  };
  Parameter& Slot(int index);
  size_t ColumnIndex(const std::string& name) const;
  void ReadColumn(SQLUSMALLINT number, FieldValue& value);

  Handle<SQL_HANDLE_STMT> stmt_;
  std::string sql_;
  std::vector<Parameter> parameters_;
  std::vector<Column> columns_;
  std::vector<FieldValue> values_;
  SQLSMALLINT columnCount_ = 0;
  bool cursorOpen_ = false;
  long long rowsAffected_ = 0;
  std::vector<char> piece_;
};

}  // namespace odbc
