#include "dataaccess.h"

#include <sqlext.h>

namespace {
bool WordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
}  // namespace

std::string WithoutPassword(std::string text, const std::string& password) {
  if (password.empty()) return text;
  const std::string mask = "***";
  for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at)) {
    size_t end = at + password.size();
    // An edge of the password that is itself no letter or digit is a boundary whatever stands beside it.
    bool startsWord = at == 0 || !WordCharacter(password.front()) || !WordCharacter(text[at - 1]);
    bool endsWord = end == text.size() || !WordCharacter(password.back()) || !WordCharacter(text[end]);
    bool whole = startsWord && endsWord;
    if (!whole) {
      ++at;
      continue;
    }
    text.replace(at, password.size(), mask);
    at += mask.size();
  }
  return text;
}

void DataComponent::Open() {
  if (command_) return;
  auto connection = std::make_unique<odbc::Connection>(environment_);
  connection->ConnectDataSource(dataSource_, user_, password_);
  connection->SelectCatalog(dataSource_);
  if (grouping_) connection->SetAutoCommit(false);
  connection_ = std::move(connection);
  command_ = std::make_unique<odbc::Command>(*connection_);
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
