#include "latesttext.h"

#include <mutex>
#include <utility>

#include "application.h"

struct LatestText::Shared {
  std::mutex lock;
  std::string text;
  bool unshown = false;
  // A call to show it waits in the window's message queue.
  bool called = false;
  bool gone = false;
  std::function<void(const std::string&)> show;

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
};

LatestText::LatestText(std::function<void(const std::string&)> show) : shared_(std::make_shared<Shared>()) {
  shared_->show = std::move(show);
}

LatestText::~LatestText() {
  shared_->ShowUnshown();
  std::lock_guard<std::mutex> held(shared_->lock);
  shared_->gone = true;
}

void LatestText::Set(const std::string& text) {
  std::lock_guard<std::mutex> held(shared_->lock);
  shared_->text = text;
  shared_->unshown = true;
  if (shared_->called) return;
  shared_->called = true;
  // One call waits at a time, however fast the texts come.
  winkit::PostToUi([shared = shared_] { shared->ShowUnshown(); });
}
