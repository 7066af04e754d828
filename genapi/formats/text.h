#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace GenApi {

/// Joins texts.
template <class... Parts>
std::string Concat(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

std::string_view Trim(std::string_view text);
std::string_view WithoutByteOrderMark(std::string_view utf8);

/// Empty when the text is not valid UTF-8.
std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view text);

/// A decimal number, or any 64 bits after "0x". White space around it is allowed, anything else is not.
std::optional<std::int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseFloat(std::string_view text);

/// "0x" and upper-case digits.
std::string HexText(std::uint64_t value);
/// The shortest text that reads back as the value.
std::string NumberText(double value);
std::string NumberText(std::int64_t value);

} // namespace GenApi
