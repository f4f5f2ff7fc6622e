#include "dataaccess.h"

#include <sqlext.h>

namespace {

bool WordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool IsPasswordKey(std::string key) {
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key == "pwd" || key == "password";
}

// The key of the "key=value" whose "=" stands at equals, without the blanks around it.
std::string KeyBefore(const std::string& text, size_t equals) {
  size_t end = equals;
  while (end > 0 && text[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && WordCharacter(text[start - 1])) --start;
  return text.substr(start, end - start);
}

// The length of the value at "at" when it is the password, in one of the forms a connection string gives it:
// in braces (a "}" inside doubled), in quotes, or bare; 0 when the value is something else.
size_t PasswordValueAt(const std::string& text, size_t at, const std::string& password) {
  std::string braced = "{";
  for (char c : password) braced += c == '}' ? std::string("}}") : std::string(1, c);
  braced += "}";
  for (const std::string& form : {braced, "'" + password + "'", "\"" + password + "\""})
    if (text.compare(at, form.size(), form) == 0) return form.size();
  if (text.compare(at, password.size(), password) != 0) return 0;
  // Bare, it must be the whole value: what follows may not run on into its letters or digits.
  size_t end = at + password.size();
  bool whole = end == text.size() || !WordCharacter(password.back()) || !WordCharacter(text[end]);
  return whole ? password.size() : 0;
}

}  // namespace

std::string WithoutPassword(std::string text, const std::string& password) {
  if (password.empty()) return text;
  const std::string mask = "***";
  for (size_t equals = text.find('='); equals != std::string::npos; equals = text.find('=', equals + 1)) {
    if (!IsPasswordKey(KeyBefore(text, equals))) continue;
    size_t value = equals + 1;
    while (value < text.size() && text[value] == ' ') ++value;
    size_t length = PasswordValueAt(text, value, password);
    if (length == 0) continue;
    text.replace(value, length, mask);
    equals = value + mask.size() - 1;
  }
  return text;
}

void DataComponent::Open() {
  if (command_) return;
  auto connection = std::make_unique<odbc::Connection>(environment_);
  connection->ConnectDataSource(dataSource_, user_, password_);
  connection->SelectCatalog(dataSource_);
  if (grouping_) connection->SetAutoCommit(false);
  auto command = std::make_unique<odbc::Command>(*connection);
  command->SetQueryTimeout(kStatementTimeLimitSeconds);
  connection_ = std::move(connection);
  command_ = std::move(command);
}

void DataComponent::Drop() {
  command_.reset();
  if (connection_) connection_->Disconnect();
  connection_.reset();
}

bool DataComponent::ConnectionDead() const {
  if (!connection_) return false;
  SQLUINTEGER dead = SQL_CD_FALSE;
  SQLRETURN rc = SQLGetConnectAttr(connection_->handle(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
  return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

DatabaseError DataComponent::Failure(const odbc::Error& error) {
  bool lost = error.connectionLost() || ConnectionDead();
  if (lost) Drop();
  return DatabaseError(WithoutPassword(error.what(), password_), lost);
}

void DataComponent::BeginGroup() {
  if (grouping_) return;
  grouping_ = true;
  try {
    if (connection_) connection_->SetAutoCommit(false);
  } catch (const odbc::Error& error) {
    grouping_ = false;
    throw Failure(error);
  }
}

void DataComponent::Commit() {
  if (!connection_) return;
  try {
    connection_->Commit();
  } catch (const odbc::Error& error) {
    throw Failure(error);
  }
}

void DataComponent::Rollback() {
  if (!connection_) return;
  try {
    connection_->Rollback();
  } catch (const odbc::Error&) {
    Drop();
  }
}

void DataComponent::EndGroup() {
  if (!grouping_) return;
  grouping_ = false;
  // Switching back commits what still waits; a connection that cannot is closed, and its next statement
  // opens a new one that commits each statement again.
  try {
    if (connection_) connection_->SetAutoCommit(true);
  } catch (const odbc::Error&) {
    Drop();
  }
}
