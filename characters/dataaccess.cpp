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

DatabaseError TimeLimitError(bool connecting) {
  const std::string limit = std::to_string(kStatementTimeLimitSeconds) + " s";
  return DatabaseError(connecting ? "HYT00 Timeout expired: the data source did not answer the connect within " + limit
                                  : "HYT00 Timeout expired: the statement waited " + limit + " for the database",
                       false);
}

DataComponent::Call::Call(DataComponent& component, bool connecting) : component_(component) {
  std::lock_guard<std::mutex> held(component_.lock_);
  component_.waiting_ = Waiting{std::chrono::steady_clock::now(), ++component_.waits_, connecting};
  component_.stoppedForTimeLimit_ = false;
}

DataComponent::Call::~Call() {
  std::lock_guard<std::mutex> held(component_.lock_);
  component_.waiting_.reset();
}

void DataComponent::Open() {
  if (command_) return;
  Call call(*this, true);
  auto connection = std::make_unique<odbc::Connection>(environment_);
  connection->SetLoginTimeout(kStatementTimeLimitSeconds);
  connection->ConnectDataSource(dataSource_, user_, password_);
  connection->SelectCatalog(dataSource_);
  if (grouping_) connection->SetAutoCommit(false);
  auto command = std::make_unique<odbc::Command>(*connection);
  driverKeepsTimeLimit_ = command->SetQueryTimeout(kStatementTimeLimitSeconds);
  std::lock_guard<std::mutex> held(lock_);
  connection_ = std::move(connection);
  command_ = std::move(command);
}

void DataComponent::Drop() {
  std::unique_ptr<odbc::Command> command;
  std::unique_ptr<odbc::Connection> connection;
  {
    std::lock_guard<std::mutex> held(lock_);
    command = std::move(command_);
    connection = std::move(connection_);
  }
  command.reset();
  if (connection) connection->Disconnect();
}

void DataComponent::RefuseIfRetired() const {
  if (retired_) throw DatabaseError("HY008 Operation canceled", false);
}

std::optional<DataComponent::Waiting> DataComponent::Waits() const {
  std::lock_guard<std::mutex> held(lock_);
  return waiting_;
}

void DataComponent::StopForTimeLimit(unsigned number) {
  std::lock_guard<std::mutex> held(lock_);
  if (!waiting_ || waiting_->number != number) return;
  stoppedForTimeLimit_ = true;
  if (command_ && !waiting_->connecting) command_->Cancel();
}

void DataComponent::Retire() {
  retired_ = true;
  std::lock_guard<std::mutex> held(lock_);
  if (waiting_ && command_ && !waiting_->connecting) command_->Cancel();
}

std::shared_ptr<DataComponent> DataComponent::Successor() const {
  auto next = std::make_shared<DataComponent>(environment_);
  next->CopyLoginFrom(*this);
  return next;
}

bool DataComponent::ConnectionDead() const {
  if (!connection_) return false;
  SQLUINTEGER dead = SQL_CD_FALSE;
  SQLRETURN rc = SQLGetConnectAttr(connection_->handle(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
  return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

DatabaseError DataComponent::Failure(const odbc::Error& error) {
  bool stopped = false;
  {
    std::lock_guard<std::mutex> held(lock_);
    stopped = stoppedForTimeLimit_;
  }
  // Whatever the driver says of a statement it was asked to stop (a cancel, a lost session), it is the time
  // limit that ended it. The connection goes: a request to stop that the driver takes late could stop the
  // next statement on it.
  if (stopped) {
    Drop();
    return TimeLimitError(false);
  }
  bool lost = error.connectionLost() || ConnectionDead();
  if (lost) Drop();
  return DatabaseError(WithoutPassword(error.what(), password_), lost);
}

void DataComponent::BeginGroup() {
  if (grouping_) return;
  RefuseIfRetired();
  grouping_ = true;
  try {
    if (connection_) connection_->SetAutoCommit(false);
  } catch (const odbc::Error& error) {
    grouping_ = false;
    throw Failure(error);
  }
}

void DataComponent::Commit() {
  RefuseIfRetired();
  if (!connection_) return;
  try {
    Call call(*this, false);
    connection_->Commit();
  } catch (const odbc::Error& error) {
    throw Failure(error);
  }
}

void DataComponent::Rollback() {
  if (!connection_) return;
  if (retired_) {
    Drop();
    return;
  }
  try {
    Call call(*this, false);
    connection_->Rollback();
  } catch (const odbc::Error&) {
    Drop();
  }
}

void DataComponent::EndGroup() {
  if (!grouping_) return;
  grouping_ = false;
  // What waits for its commit is given up with the connection: a retired component commits nothing more.
  if (retired_) {
    Drop();
    return;
  }
  // Switching back commits what still waits; a connection that cannot is closed, and its next statement
  // opens a new one that commits each statement again.
  try {
    Call call(*this, false);
    if (connection_) connection_->SetAutoCommit(true);
  } catch (const odbc::Error&) {
    Drop();
  }
}
