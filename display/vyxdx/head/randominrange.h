#pragma once

#include <cstdint>

/// A pseudo-random number from `low` to `high`, both included; `low` when the range is empty. The sequence is the same
/// in every process. Any thread may call, but two that call at once may draw the same number.
std::int64_t RandomInRange(std::int64_t low, std::int64_t high);
