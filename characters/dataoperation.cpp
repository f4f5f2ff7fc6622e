#include "dataoperation.h"

#include <mutex>

#include "scopeexit.h"
#include "thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// A work that ends within this leaves the window as it was (no message handled in the middle of the
// operation, no control switched off, the status line as it was), and the window has waited no longer than
// this for it.
const DWORD kQuietWaitMs = 50;
// How often a wait looks at the time its statements have waited.
const DWORD kWatchEveryMs = 100;
// A driver that keeps the time limit itself is given this long to say so before the limit is enforced.
const auto kDriversOwnWord = std::chrono::seconds(5);
// How long a driver asked to stop a statement may take before the statement is left behind.
const auto kStopTakes = std::chrono::seconds(2);
// The program's end: how long a running statement may take to let go of its thread, and how long
// everything may take at most.
const auto kEndLetsGo = std::chrono::milliseconds(500);
const DWORD kEndWithinMs = 1500;

// One work and the sign of its end, shared by the window and the work's thread: the window may stop waiting.
struct Job {
  explicit Job(std::function<void()> run) : run(std::move(run)), ended(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Job() {
    if (ended) CloseHandle(ended);
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  std::function<void()> run;
  HANDLE ended;
};

class JobThread : public winkit::Thread {
 public:
  explicit JobThread(std::shared_ptr<Job> job) : job_(std::move(job)) {}

 protected:
  void Execute() override {
    job_->run();
    SetEvent(job_->ended);
  }

 private:
  std::shared_ptr<Job> job_;
};

// Ends the process after a while, whatever its other threads are doing then.
class EndWithin : public winkit::Thread {
 public:
  explicit EndWithin(DWORD ms) : ms_(ms) {}

 protected:
  void Execute() override {
    Sleep(ms_);
    TerminateProcess(GetCurrentProcess(), 0);
  }

 private:
  DWORD ms_;
};

}  // namespace

struct DataOperation::TextRelay {
  std::mutex lock;
  std::string text;
  bool unshown = false;
  // A call to show it waits in the window's message queue.
  bool called = false;
  bool gone = false;
  std::function<void(const std::string&)> show;

  void Set(const std::string& latest, const std::shared_ptr<TextRelay>& self) {
    std::lock_guard<std::mutex> held(lock);
    text = latest;
    unshown = true;
    if (called) return;
    called = true;
    // One call waits at a time, however fast the texts come.
    winkit::PostToUi([self] { self->ShowUnshown(); });
  }

  void ShowUnshown() {
    std::string shown;
    {
      std::lock_guard<std::mutex> held(lock);
      called = false;
      if (gone || !unshown) return;
      unshown = false;
      shown = text;
    }
    show(shown);
  }

  void Close() {
    std::lock_guard<std::mutex> held(lock);
    gone = true;
  }
};

DataOperation::DataOperation(std::vector<winkit::Control*> controls, std::function<std::string()> status,
                             std::function<void(const std::string&)> setStatus,
                             std::vector<std::shared_ptr<DataComponent>*> components)
    : controls_(std::move(controls)),
      status_(std::move(status)),
      setStatus_(std::move(setStatus)),
      components_(std::move(components)) {}

bool DataOperation::Run(const std::string& doing, const std::function<void()>& op) {
  if (running_ || stopped_) return false;
  running_ = true;
  doing_ = doing;
  statusBefore_ = status_();
  goesOn_ = std::make_shared<std::atomic<bool>>(true);
  stopsAsked_.assign(components_.size(), std::nullopt);
  corekit::ScopeExit end([this] { Ended(); });
  try {
    op();
  } catch (...) {
    if (!stopped_) throw;
  }
  return true;
}

void DataOperation::Ended() {
  if (!stopped_)
    for (const auto& relay : relays_) relay->ShowUnshown();
  for (const auto& relay : relays_) relay->Close();
  relays_.clear();
  for (size_t i = 0; i < wereEnabled_.size(); ++i) controls_[i]->SetEnabled(wereEnabled_[i]);
  wereEnabled_.clear();
  if (!doing_.empty() && status_() == doing_) setStatus_(statusBefore_);
  doing_.clear();
  running_ = false;
  if (stopped_) {
    // Every statement has let go of its connection, or its component was left behind with it.
    for (auto* component : components_) (*component)->Drop();
    return;
  }
  // From the message loop, not from inside the handler that ran the operation.
  if (!held_.empty()) winkit::PostToUi([this] { RunHeld(); });
}

void DataOperation::WhenFree(std::function<void()> fn) {
  if (stopped_) return;
  if (running_)
    held_.push_back(std::move(fn));
  else
    fn();
}

void DataOperation::RunHeld() {
  std::vector<std::function<void()>> held;
  held.swap(held_);
  for (size_t i = 0; i < held.size() && !stopped_; ++i) {
    // Another operation began before their turn came: they wait for that one too.
    if (running_) {
      held_.insert(held_.end(), held.begin() + static_cast<std::ptrdiff_t>(i), held.end());
      return;
    }
    winkit::Application::Guard(held[i]);
  }
}

void DataOperation::Answer() {
  HandleMessages();
  if (stopped_) throw OperationStopped();
}

void DataOperation::ShowRunning() {
  if (!wereEnabled_.empty()) return;
  for (winkit::Control* control : controls_) {
    wereEnabled_.push_back(control->Enabled());
    control->SetEnabled(false);
  }
  if (!doing_.empty()) setStatus_(doing_);
}

void DataOperation::HandleMessages() {
  ShowRunning();
  winkit::Application::Instance().ProcessMessages();
}

void DataOperation::AnswerFor(DWORD ms) {
  const DWORD start = GetTickCount();
  for (DWORD passed = 0; passed < ms; passed = GetTickCount() - start) {
    if (MsgWaitForMultipleObjectsEx(0, nullptr, ms - passed, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0)
      HandleMessages();
    if (stopped_) throw OperationStopped();
  }
}

std::function<void(const std::string&)> DataOperation::LatestTextTo(std::function<void(const std::string&)> show) {
  auto relay = std::make_shared<TextRelay>();
  relay->show = std::move(show);
  relays_.push_back(relay);
  return [relay](const std::string& text) { relay->Set(text, relay); };
}

void DataOperation::RunBeside(std::function<void()> work) {
  if (stopped_) throw OperationStopped();
  auto job = std::make_shared<Job>(std::move(work));
  auto* thread = job->ended ? new JobThread(job) : nullptr;
  if (!thread || !thread->Start()) {
    delete thread;
    job->run();
    return;
  }
  if (WaitForSingleObject(job->ended, kQuietWaitMs) == WAIT_OBJECT_0) return;
  ShowRunning();
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjectsEx(1, &job->ended, kWatchEveryMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) return;
    if (woke == WAIT_OBJECT_0 + 1) HandleMessages();
    if (woke == WAIT_FAILED) WaitForSingleObject(job->ended, kWatchEveryMs);
    if (stopped_) {
      if (Clock::now() - stoppedAt_ < kEndLetsGo) continue;
      LeaveBehind();
      throw OperationStopped();
    }
    if (std::optional<DatabaseError> failure = WaitGivenUp()) {
      LeaveBehind();
      throw *failure;
    }
  }
}

std::optional<DatabaseError> DataOperation::WaitGivenUp() {
  const Clock::time_point now = Clock::now();
  for (size_t i = 0; i < components_.size(); ++i) {
    DataComponent& component = **components_[i];
    const std::optional<DataComponent::Waiting> waiting = component.Waits();
    if (!waiting) continue;
    // A driver that keeps the limit itself, or a connect that the driver may bound, gets the first word.
    auto limit = std::chrono::seconds(kStatementTimeLimitSeconds) +
                 (waiting->connecting || component.DriverKeepsTimeLimit() ? kDriversOwnWord : Clock::duration());
    if (now - waiting->since < limit) continue;
    std::optional<StopAsked>& asked = stopsAsked_[i];
    if (!asked || asked->number != waiting->number) {
      asked = StopAsked{waiting->number, now};
      component.StopForTimeLimit(waiting->number);
    } else if (now - asked->at >= kStopTakes) {
      return TimeLimitError(waiting->connecting);
    }
  }
  return std::nullopt;
}

void DataOperation::LeaveBehind() {
  // A connection whose wait could not be stopped is never used again.
  *goesOn_ = false;
  for (auto* component : components_) {
    (*component)->Retire();
    *component = (*component)->Successor();
  }
}

void DataOperation::Stop() {
  if (stopped_) return;
  stopped_ = true;
  *goesOn_ = false;
  stoppedAt_ = Clock::now();
  held_.clear();
  auto* end = new EndWithin(kEndWithinMs);
  if (!end->Start()) delete end;
  for (auto* component : components_) (*component)->Retire();
  if (!running_)
    for (auto* component : components_) (*component)->Drop();
}
