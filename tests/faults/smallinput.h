#pragma once

#include "tests/support/sandbox.h"

#include <string>

namespace test {

/// The size of the input that `WriteSmallInputDcf` describes: small, so that every pixel of every frame can be read.
inline constexpr int kSmallWidth = 160;
inline constexpr int kSmallHeight = 120;

/// Writes the DCF file of a small progressive DVI input into the folder, and returns its path.
std::wstring WriteSmallInputDcf(const TempFolder& folder);

} // namespace test
