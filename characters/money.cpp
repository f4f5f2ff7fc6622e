/*
 * Does the subtraction in 64 bits. For example, 0 minus -2147483648 gives 2147483648, one past the
 * maximum, so the result is nothing.
 */
#include "money.h"

std::optional<int32_t> MoneyAfterCharge(int32_t money, int32_t requirement) {
  int64_t left = static_cast<int64_t>(money) - static_cast<int64_t>(requirement);
  if (left > INT32_MAX || left < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(left);
}
