#pragma once
#include <functional>
#include <memory>
#include <string>

// The latest of the texts a pass hands on from its own thread, put on the window by the window's thread when
// its message loop comes round to it: each setting of a label or the status line lays it out and redraws it,
// and a pass over many characters would keep the window busy for as long as that takes, thousands of times
// over. What is still unshown when this goes is shown then, also when the pass ended in a failure; a text
// handed on after that is never shown, so it cannot stand over what the window showed since. Made and
// destroyed on the window's thread, after the pass has ended.
class LatestText {
 public:
  explicit LatestText(std::function<void(const std::string&)> show);
  ~LatestText();
  LatestText(const LatestText&) = delete;
  LatestText& operator=(const LatestText&) = delete;

  // From any thread.
  void Set(const std::string& text);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
