/*
 * Texts wait in a deque in arrival order and go to show_ only once they and every text before them
 * are settled. Outcome reserves a slot now and settles it later through its callback.
 */
#include "settledtexts.h"

void SettledTexts::Add(const std::string& text) {
  waiting_.push_back({text, true});
  HandOnSettled();
}

GroupedWrites::Settled SettledTexts::Outcome(const std::string& done, const std::string& notDone) {
  const size_t number = firstNumber_ + waiting_.size();
  waiting_.push_back({notDone, false});
  return [this, number, done](bool committed) {
    // The slot is found from its lasting number, because entries popped since Outcome have raised
    // firstNumber_.
    Entry& entry = waiting_[number - firstNumber_];
    if (committed) entry.text = done;
    entry.settled = true;
    HandOnSettled();
  };
}

void SettledTexts::HandOnSettled() {
  while (!waiting_.empty() && waiting_.front().settled) {
    std::string text = std::move(waiting_.front().text);
    waiting_.pop_front();
    ++firstNumber_;
    show_(text);
  }
}
