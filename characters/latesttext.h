#pragma once
#include <functional>
#include <string>
#include <utility>

// The latest of the texts a pass hands on, put on the window only when the window can show it: each
// setting of a label or the status line lays it out and redraws it, and a pass over many characters would
// keep the window from answering for as long as that takes, thousands of times over. Shows what is still
// unshown when it goes, also when the pass ends in a failure.
class LatestText {
 public:
  explicit LatestText(std::function<void(const std::string&)> show) : show_(std::move(show)) {}
  ~LatestText() { Show(); }
  LatestText(const LatestText&) = delete;
  LatestText& operator=(const LatestText&) = delete;

  void Set(const std::string& text) {
    text_ = text;
    unshown_ = true;
  }
  void Show() {
    if (!unshown_) return;
    unshown_ = false;
    show_(text_);
  }

 private:
  std::function<void(const std::string&)> show_;
  std::string text_;
  bool unshown_ = false;
};
