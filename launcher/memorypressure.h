#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// One memory-pressure run claims this many 8-byte elements (400,000,008 bytes) ...
constexpr std::size_t kFreeAllElements = 50000001;
// ... and fills them for at most this long, counted from before the claim: 5.8e-5 days, 5.0112 s.
constexpr std::int64_t kFreeAllTicks = 50112000;  // in 100 ns units
// The wait before a run claims its memory.
constexpr unsigned kFreeAllWaitMs = 2000;

// Writes element k as k + 1 from k = 0 on. After every 100 elements written it asks `pastDeadline`
// and stops when that says yes; it stops after element count - 2 in any case, so the last element is
// never written. Returns the number of elements written.
std::size_t FillWorkArray(std::int64_t* work, std::size_t count, const std::function<bool()>& pastDeadline);

// The local date and time in 100 ns units, the clock the deadline is measured on.
std::int64_t LocalNowTicks();

// The body of one run after its wait: takes the deadline, claims `count` zeroed elements in one piece,
// fills them until the deadline `ticks` later, calls `succeeded` (still holding the memory) and releases
// the memory. False when anything failed (most of all a claim the system refuses); the memory is released
// in every case.
bool PressureRun(const std::function<void()>& succeeded, std::size_t count = kFreeAllElements,
                 std::int64_t ticks = kFreeAllTicks);
