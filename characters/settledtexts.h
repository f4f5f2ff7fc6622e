#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "groupedwrites.h"

// The texts a pass shows, handed on in the order the pass came to them, each only once what it says holds:
// the outcome of an update waits until the update was committed or given up, and the texts after it wait
// with it. So a text never names as done a reset that a failure of its group took back.
class SettledTexts {
 public:
  explicit SettledTexts(std::function<void(const std::string&)> show) : show_(std::move(show)) {}

  // A text that holds already.
  void Add(const std::string& text);
  // The outcome of one update: done, or notDone when it was not committed. Give the result to the update.
  GroupedWrites::Settled Outcome(const std::string& done, const std::string& notDone);

 private:
  struct Entry {
    std::string text;
    bool settled;
  };
  void HandOnSettled();

  std::function<void(const std::string&)> show_;
  std::deque<Entry> waiting_;
  size_t firstNumber_ = 0;  // the number of waiting_.front() among every text added
};
