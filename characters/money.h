#pragma once
#include <cstdint>
#include <optional>

// The money a character keeps after paying the requirement, or nothing when the result does not fit
// the column's signed 32-bit range (only a negative requirement, read from a hand-edited file, can
// push it past the largest value). Computed in 64 bits so nothing wraps on the way.
std::optional<int32_t> MoneyAfterCharge(int32_t money, int32_t requirement);
