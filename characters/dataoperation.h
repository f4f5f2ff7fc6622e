#pragma once
#include <windows.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dataaccess.h"
#include "winkit.h"

// Thrown out of an operation's wait for its work once the program is ending: the operation ends there, and
// nobody hears of it.
struct OperationStopped {};

// The one operation on the game database that runs at a time (the first load, a refresh, quick info, a reset,
// the batch, a search, an auto-reset tick). Its statements wait for the database on a thread of their own
// while the window answers, with the controls that would start another operation switched off and the status
// line saying what runs. Another operation asked for meanwhile is refused, or waits for this one's end. A
// statement or a connect that the database keeps past the time limit is stopped, or left behind with its
// connection, and the operation fails as with any database error. The program's end stops it at once.
class DataOperation {
 public:
  // controls: those that start an operation. components: the window's data-access components; one whose
  // wait is left behind is replaced by its successor.
  DataOperation(std::vector<winkit::Control*> controls, std::function<std::string()> status,
                std::function<void(const std::string&)> setStatus,
                std::vector<std::shared_ptr<DataComponent>*> components);
  DataOperation(const DataOperation&) = delete;
  DataOperation& operator=(const DataOperation&) = delete;

  // Runs op unless another operation runs or the program is ending; false when refused. doing, when not
  // empty, is what the status line says while op waits for the database, and when op ends with the status
  // line still saying so, it shows again what it showed before op. Once the program is ending, what op
  // throws goes nowhere: the operator has left it.
  bool Run(const std::string& doing, const std::function<void()>& op);
  bool Running() const { return running_; }
  // Runs fn once no operation runs: now, or when the running one (and any that starts before fn's turn) has
  // ended. Never once the program is ending.
  void WhenFree(std::function<void()> fn);

  // Inside op: runs work on a thread of its own and returns what it returns, or throws what it threw, while
  // the window answers. A work that ends within a moment is waited for without a message handled. work owns
  // what it uses (copies, shared pointers): one whose wait is left behind runs on by itself until the driver
  // lets it go, and finds its components retired then.
  template <class Work>
  auto Beside(Work work) -> decltype(work());
  // Inside op: lets the window handle what waits. Both throw OperationStopped once the program is ending.
  void Answer();
  // Inside op: waits ms with the window answering.
  void AnswerFor(DWORD ms);
  // Inside op: a way for its work to hand on texts from its own thread. show gets the latest of them on the
  // window's thread when the message loop comes round to it (each text set lays out and redraws its control,
  // and thousands in a row would keep the window busy), and what is still unshown when op ends, also after a
  // failure. A text handed on after op ended is never shown, so it cannot stand over what came since.
  std::function<void(const std::string&)> LatestTextTo(std::function<void(const std::string&)> show);

  // Inside op: for its work to ask between its steps, from its own thread: false once the program is ending or
  // the work was left behind.
  std::function<bool()> GoesOn() const {
    return [goesOn = goesOn_] { return goesOn->load(); };
  }

  // The program is ending (Exit, log-off, the end of Windows): the running statement is asked to stop and
  // no other runs, the connections close once their statements have let go, and the operation ends without
  // a word. However long a driver keeps a call, the program is gone within a moment.
  void Stop();
  bool Stopped() const { return stopped_; }

 private:
  struct TextRelay;
  // Switches off the controls and says what runs, once the operation takes a while.
  void ShowRunning();
  void HandleMessages();
  void RunBeside(std::function<void()> work);
  // The failure of a wait the database kept past the time limit once it has been asked to stop, if any.
  std::optional<DatabaseError> WaitGivenUp();
  // The components go to the work that waits, and their successors take their place.
  void LeaveBehind();
  void Ended();
  void RunHeld();

  std::vector<winkit::Control*> controls_;
  std::function<std::string()> status_;
  std::function<void(const std::string&)> setStatus_;
  std::vector<std::shared_ptr<DataComponent>*> components_;

  bool running_ = false;
  std::string doing_, statusBefore_;
  // Switched off once the operation first let the window answer, with what each was before.
  std::vector<bool> wereEnabled_;
  std::vector<std::shared_ptr<TextRelay>> relays_;
  std::vector<std::function<void()>> held_;
  // For each component, the wait it was asked to stop for the time limit, and when.
  struct StopAsked {
    unsigned number;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<std::optional<StopAsked>> stopsAsked_;
  bool stopped_ = false;
  std::shared_ptr<std::atomic<bool>> goesOn_ = std::make_shared<std::atomic<bool>>(true);
  std::chrono::steady_clock::time_point stoppedAt_;
};

template <class Work>
auto DataOperation::Beside(Work work) -> decltype(work()) {
  using Result = decltype(work());
  struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
    std::exception_ptr failure;
  };
  // Shared: a work left behind still has somewhere to put what it ends with.
  auto outcome = std::make_shared<Outcome>();
  RunBeside([work = std::move(work), outcome]() mutable {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
        outcome->value.emplace(true);
      } else {
        outcome->value.emplace(work());
      }
    } catch (...) {
      outcome->failure = std::current_exception();
    }
  });
  if (outcome->failure) std::rethrow_exception(outcome->failure);
  if constexpr (!std::is_void_v<Result>) return std::move(*outcome->value);
}
