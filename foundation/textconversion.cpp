#include "foundation/textconversion.h"

#include <windows.h>

namespace {

constexpr int kTerminated = -1;

/// Runs a system conversion twice: for the size, then for the text.
template <typename Char, typename Conversion>
bool Convert(CTextTable<Char>& out, Conversion conversion) {
    const int size = conversion(nullptr, 0);
    out.SetLength(size - 1);
    if (size >= 1 && conversion(out.Data(), size) != 0)
        return true;
    out.SetLength(0);
    return false;
}

bool Widen(UINT codePage, DWORD flags, const char* text, CVYXString& out) {
    return Convert(out, [&](wchar_t* buffer, int size) {
        return text ? MultiByteToWideChar(codePage, flags, text, kTerminated, buffer, size) : 0;
    });
}

template <typename Char>
std::vector<std::basic_string<Char>> Split(const std::basic_string<Char>& text, const Char* delimiters) {
    std::vector<std::basic_string<Char>> pieces;
    for (std::size_t start = text.find_first_not_of(delimiters); start != text.npos;) {
        const std::size_t stop = text.find_first_of(delimiters, start);
        pieces.push_back(text.substr(start, stop - start));
        start = text.find_first_not_of(delimiters, stop);
    }
    return pieces;
}

} // namespace

bool ConvertWideToMultiByte(const wchar_t* text, CVYXStringAscii* out, bool noBestFit) {
    const DWORD flags = noBestFit ? WC_NO_BEST_FIT_CHARS : 0;
    return Convert(*out, [&](char* buffer, int size) {
        return text ? WideCharToMultiByte(CP_THREAD_ACP, flags, text, kTerminated, buffer, size, nullptr, nullptr) : 0;
    });
}

bool ConvertWideToAnsi(const wchar_t* text, CVYXStringAscii* out) {
    return ConvertWideToMultiByte(text, out, false);
}

bool ConvertAnsiToWide(const char* text, CVYXString* out) {
    return Widen(CP_ACP, MB_ERR_INVALID_CHARS, text, *out);
}

bool ConvertUtf8ToWide(const char* text, CVYXString* out) {
    return Widen(CP_UTF8, 0, text, *out);
}

bool ConvertUtf8ToAnsi(const char* text, CVYXStringAscii* out) {
    CVYXString wide;
    return ConvertUtf8ToWide(text, &wide) && ConvertWideToAnsi(wide.c_str(), out);
}

std::wstring AnsiToWString(const std::string& text) {
    return CVYXString(text.c_str()).c_str();
}

std::wstring Utf8ToWString(const std::string& text) {
    CVYXString wide;
    ConvertUtf8ToWide(text.c_str(), &wide);
    return wide.c_str();
}

std::string Utf8ToAnsiString(const std::string& text) {
    CVYXStringAscii narrow;
    ConvertUtf8ToAnsi(text.c_str(), &narrow);
    return narrow.c_str();
}

std::string WideToAnsiString(const std::wstring& text) {
    CVYXStringAscii narrow;
    ConvertWideToAnsi(text.c_str(), &narrow);
    return narrow.c_str();
}

std::string WStringToAnsi(const std::wstring& text) {
    return WideToAnsiString(text);
}

std::string WStringToUtf8(std::wstring_view text) {
    constexpr int kOneByteLimit = 0x80, kTwoByteLimit = 0x800, kTwoByteLead = 0xC0, kThreeByteLead = 0xE0;
    constexpr int kTrailBits = 6;
    const auto trail = [](int bits) { return static_cast<char>(0x80 | (bits & 0x3F)); };

    std::string encoded;
    // Names and values are mostly plain ASCII, one byte a unit.
    encoded.reserve(text.size());
    for (const int unit : text) {
        if (unit < kOneByteLimit)
            encoded += static_cast<char>(unit);
        else if (unit < kTwoByteLimit)
            encoded += {static_cast<char>(kTwoByteLead | unit >> kTrailBits), trail(unit)};
        else
            encoded +=
                {static_cast<char>(kThreeByteLead | unit >> 2 * kTrailBits), trail(unit >> kTrailBits), trail(unit)};
    }
    return encoded;
}

std::vector<std::string> SplitString(const std::string& text, const char* delimiters) {
    return Split(text, delimiters);
}

std::vector<std::wstring> SplitWString(const std::wstring& text, const wchar_t* delimiters) {
    return Split(text, delimiters);
}
