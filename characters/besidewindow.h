#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Runs work on a thread of its own while the calling (window) thread waits for it with answer: called
// whenever messages wait, it lets the window handle them. A work that ends within a moment is waited for
// without a message handled. Returns once work has ended, also when the program is ending meanwhile, since
// work may be using what the caller owns. work must not throw.
void RunWorkBesideWindow(const std::function<void()>& work, const std::function<void()>& answer);

// The same for a work that may throw: returns its result, or throws what it threw.
template <class Work>
auto RunBesideWindow(Work&& work, const std::function<void()>& answer) -> decltype(work()) {
  using Result = decltype(work());
  std::exception_ptr failure;
  if constexpr (std::is_void_v<Result>) {
    RunWorkBesideWindow(
        [&] {
          try {
            work();
          } catch (...) {
            failure = std::current_exception();
          }
        },
        answer);
    if (failure) std::rethrow_exception(failure);
  } else {
    std::optional<Result> result;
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
}

// Waits for ms on the window's thread, letting the window handle its messages with answer meanwhile.
void AnswerFor(DWORD ms, const std::function<void()>& answer);
