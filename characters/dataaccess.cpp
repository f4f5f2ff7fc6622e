#include "dataaccess.h"

#include <sqlext.h>

std::string WithoutPassword(std::string text, const std::string& password) {
  if (password.empty()) return text;
  for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 3))
    text.replace(at, password.size(), "***");
  return text;
}

void DataComponent::Open() {
  if (command_) return;
  auto connection = std::make_unique<odbc::Connection>(environment_);
  connection->ConnectDataSource(dataSource_, user_, password_);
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
