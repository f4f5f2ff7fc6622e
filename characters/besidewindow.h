#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <utility>

// Runs work on a thread of its own while the calling (window) thread waits for it with answer: called
// whenever messages wait, it lets the window handle them. A work that ends within a moment is waited for
// without a message handled. Returns once work has ended, also when the program is ending meanwhile, since
// work may be using what the caller owns. work must not throw.
void RunWorkBesideWindow(const std::function<void()>& work, const std::function<void()>& answer);

// The same for a work with a result: returns it, or throws what work threw.
template <class Work>
auto RunBesideWindow(Work&& work, const std::function<void()>& answer) -> decltype(work()) {
  std::optional<decltype(work())> result;
  std::exception_ptr failure;
  RunWorkBesideWindow(
      [&] {
        try {
          result.emplace(work());
        } catch (...) {
          failure = std::current_exception();
        }
      },
      answer);
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}
