#include "genapi/formats/text.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace GenApi {
namespace {

template <class T, class... Options>
std::optional<T> ParseWhole(std::string_view text, Options... options) {
    T value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, options...);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

template <class... Arguments>
std::string ToChars(Arguments... arguments) {
    std::array<char, 32> digits;
    return {digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), arguments...).ptr};
}

std::string_view WithoutPlus(std::string_view text) {
    return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

} // namespace

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == text.npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string_view WithoutByteOrderMark(std::string_view utf8) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return utf8.starts_with(kMark) ? utf8.substr(kMark.size()) : utf8;
}

std::wstring ToWide(std::string_view utf8) {
    std::wstring wide(utf8.size(), L'\0');
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), size);
    wide.resize(length);
    return wide;
}

std::string ToUtf8(std::wstring_view text) {
    if (std::ranges::all_of(text, [](wchar_t unit) { return unit < 0x80; }))
        return {text.begin(), text.end()};
    const int size = static_cast<int>(text.size());
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    text = WithoutPlus(Trim(text));
    if (text.starts_with("0x") || text.starts_with("0X"))
        return ParseWhole<std::uint64_t>(text.substr(2), 16);
    return ParseWhole<std::int64_t>(text);
}

std::optional<double> ParseFloat(std::string_view text) {
    return ParseWhole<double>(WithoutPlus(Trim(text)));
}

std::string HexText(std::uint64_t value) {
    std::string digits = ToChars(value, 16);
    for (char& digit : digits) {
        if (digit >= 'a')
            digit -= 'a' - 'A';
    }
    return "0x" + digits;
}

std::string NumberText(double value) {
    return ToChars(value);
}

std::string NumberText(std::int64_t value) {
    return ToChars(value);
}

} // namespace GenApi
