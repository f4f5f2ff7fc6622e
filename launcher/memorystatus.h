#pragma once
#include <cstdint>

// The four figures the memory gauges show, in KiB.
struct MemoryKib {
  std::int64_t physicalTotal = 0;
  std::int64_t physicalFree = 0;
  std::int64_t pageFileTotal = 0;
  std::int64_t pageFileFree = 0;
};

// A byte count in KiB: divided by 1024 and rounded to the nearest integer, a half to the even neighbour.
std::int64_t BytesToKib(std::uint64_t bytes);

// Asks the system for its memory status. The extended call is used so that machines with more than
// 4 GB of memory or page file get their real figures; returns false when the system refuses.
bool ReadMemoryKib(MemoryKib& figures);
