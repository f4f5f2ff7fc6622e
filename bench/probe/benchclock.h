#pragma once
// One clock for every time a benchmark takes: seconds on the performance counter.
#include <windows.h>

namespace benchprobe {

inline double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / frequency;
}

}  // namespace benchprobe
