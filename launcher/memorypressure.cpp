#include "memorypressure.h"

#include <windows.h>

#include <memory>
#include <new>

std::size_t FillWorkArray(std::int64_t* work, std::size_t count, const std::function<bool()>& pastDeadline) {
  if (count < 2) return 0;
  const std::size_t last = count - 2;
  work[0] = 1;
  std::size_t k = 0;
  while (k < last) {
    ++k;
    work[k] = work[k - 1] + 1;
    // Reading the clock costs more than a hundred writes, so it is read once per hundred.
    if ((k + 1) % 100 == 0 && pastDeadline()) break;
  }
  return k + 1;
}

std::int64_t LocalNowTicks() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME ticks;
  if (!SystemTimeToFileTime(&now, &ticks)) return 0;
  return (static_cast<std::int64_t>(ticks.dwHighDateTime) << 32) | ticks.dwLowDateTime;
}

bool PressureRun(const std::function<void()>& succeeded, std::size_t count, std::int64_t ticks) {
  try {
    // The deadline comes before the claim, so a slow claim eats into the filling time.
    const std::int64_t deadline = LocalNowTicks() + ticks;
    // Value-initialised: every page is written once while it is claimed.
    std::unique_ptr<std::int64_t[]> work(new std::int64_t[count]());
    FillWorkArray(work.get(), count, [deadline] { return LocalNowTicks() > deadline; });
    if (succeeded) succeeded();
    return true;
  } catch (...) {
    return false;
  }
}
