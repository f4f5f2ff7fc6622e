#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "command.h"
#include "connection.h"
#include "environment.h"
#include "error.h"

// A database failure as the operator sees it: the driver's text, with the password taken out.
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(const std::string& message, bool connectionLost)
      : std::runtime_error(message), connectionLost_(connectionLost) {}
  bool connectionLost() const { return connectionLost_; }

 private:
  bool connectionLost_;
};

// The password replaced by asterisks where text carries it as a login value, as a driver that echoes the
// connection string does: the value of "PWD=" or "Password=" (any letter case), bare, in braces or in quotes.
// Everywhere else the text stays as it is: a password's letters may well spell words of the message itself.
std::string WithoutPassword(std::string text, const std::string& password);

// A statement still waiting for the database after this long (for a lock another program holds, say) fails as
// any database error does: on a server a lock wait has no end of its own. So does a connect that the server has
// not answered by then.
inline constexpr unsigned kStatementTimeLimitSeconds = 30;

// The failure of a statement or a connect that waited out that limit.
DatabaseError TimeLimitError(bool connecting);

// One data-access component: its own connection to the data source, opened by the first statement and
// kept for the run. The data source's name is also the database to work in: it is chosen as the
// connection's catalog where the driver can choose one. A connection that turns out to be lost is opened
// again and the statement runs once more, so the first operation after the database comes back works;
// when the database is still away the failure goes to the caller and the next operation tries again.
// Statements run on one thread at a time; what that thread waits for can be watched and stopped from another.
class DataComponent {
 public:
  explicit DataComponent(odbc::Environment& environment) : environment_(environment) {}
  ~DataComponent() { Drop(); }
  DataComponent(const DataComponent&) = delete;
  DataComponent& operator=(const DataComponent&) = delete;

  // The login for the next connection; a connection already open is kept.
  void SetLogin(const std::string& dataSource, const std::string& user, const std::string& password) {
    dataSource_ = dataSource;
    user_ = user;
    password_ = password;
  }
  void CopyLoginFrom(const DataComponent& other) { SetLogin(other.dataSource_, other.user_, other.password_); }

  // Runs work(command) on the open connection. Statements are plain re-runnable work (a select or an
  // update that sets absolute values), so running it again after a reconnect does no harm.
  template <class Work>
  auto Run(Work&& work) -> decltype(work(std::declval<odbc::Command&>())) {
    bool reopened = false;
    for (;;) {
      RefuseIfRetired();
      bool fresh = !command_;
      try {
        Open();
        // A connect left behind may end long after the component was retired.
        RefuseIfRetired();
        Call call(*this, false);
        return work(*command_);
      } catch (const odbc::Error& error) {
        // A result left open would hold a read lock that can keep the other component's updates waiting.
        if (command_) command_->Close();
        DatabaseError failure = Failure(error);
        // Inside a group the statements waiting for their commit went with the connection: running this
        // one alone on a new connection would hide that, so the caller hears of the loss.
        if (failure.connectionLost() && !fresh && !reopened && !grouping_) {
          reopened = true;
          continue;
        }
        throw failure;
      }
    }
  }

  bool connected() const { return command_ != nullptr; }
  // Closes the connection (the next statement opens a new one).
  void Drop();

  // From BeginGroup to EndGroup the statements wait for Commit instead of each committing by itself, also
  // on a connection opened anew meanwhile. Rollback gives up what waits; it never fails (a connection
  // that cannot roll back is closed, which gives it up as well).
  void BeginGroup();
  void Commit();
  void Rollback();
  void EndGroup();

  // What the statements' thread waits for at the moment (a connect, or a statement with its result, or a
  // commit), seen from another thread: since when, and the number that tells this wait from the next.
  struct Waiting {
    std::chrono::steady_clock::time_point since;
    unsigned number;
    bool connecting;
  };
  std::optional<Waiting> Waits() const;
  // True once a connection has shown that its driver ends a statement at the time limit by itself.
  bool DriverKeepsTimeLimit() const { return driverKeepsTimeLimit_; }
  // From another thread: asks the driver to stop that wait if it still goes on; its failure is then the
  // time limit's, whatever the driver says. A connect cannot be asked.
  void StopForTimeLimit(unsigned number);
  // From another thread: the statement that runs is asked to stop, and none runs after it: each fails at
  // once, and nothing more is committed (what waits for its commit is given up with the connection). For
  // good: the program is ending, or the thread is left to a wait that could not be stopped.
  void Retire();
  // A component with the same login and no connection, to work on in place of this one.
  std::shared_ptr<DataComponent> Successor() const;

 private:
  // Marks one wait of the statements' thread for the watchers while it lasts.
  class Call {
   public:
    Call(DataComponent& component, bool connecting);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    DataComponent& component_;
  };

  void Open();
  void RefuseIfRetired() const;
  bool ConnectionDead() const;
  // The failure as the caller sees it; a lost connection is closed first.
  DatabaseError Failure(const odbc::Error& error);

  odbc::Environment& environment_;
  std::string dataSource_, user_, password_;
  std::unique_ptr<odbc::Connection> connection_;
  std::unique_ptr<odbc::Command> command_;
  bool grouping_ = false;
  // What the watchers see and reach: the wait, and the command they may ask to stop.
  mutable std::mutex lock_;
  std::optional<Waiting> waiting_;
  unsigned waits_ = 0;
  // The last wait was stopped for the time limit.
  bool stoppedForTimeLimit_ = false;
  std::atomic<bool> driverKeepsTimeLimit_{false};
  std::atomic<bool> retired_{false};
};
