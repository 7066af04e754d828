#pragma once

#include "genapi/types.h"

#include <optional>
#include <string_view>

namespace GenApi {

inline constexpr int kMaxDisplayPrecision = 64;

GenICam::gcstring FormatInteger(std::int64_t value, ERepresentation representation);
GenICam::gcstring FormatFloat(double value, EDisplayNotation notation, int precision);

/// Accepts the text of the representation, and a plain number in any case.
std::optional<std::int64_t> ParseInteger(std::string_view text, ERepresentation representation);

/// Accepts "1", "true", "True" and their opposites.
std::optional<bool> ParseTruth(std::string_view text);

} // namespace GenApi
