#pragma once

#include "foundation/cvyxstring.h"

#include <string>
#include <string_view>
#include <vector>

// Each of these returns whether it succeeded, and leaves the empty string when it did not.

/// To the code page of the calling thread. With `noBestFit`, a character without an exact mapping becomes the default
/// character rather than a look-alike.
bool ConvertWideToMultiByte(const wchar_t* text, CVYXStringAscii* out, bool noBestFit);
bool ConvertWideToAnsi(const wchar_t* text, CVYXStringAscii* out);
/// From the system code page, refusing characters that are not valid in it.
bool ConvertAnsiToWide(const char* text, CVYXString* out);
bool ConvertUtf8ToWide(const char* text, CVYXString* out);
/// Leaves `out` as it was when the text cannot be read.
bool ConvertUtf8ToAnsi(const char* text, CVYXStringAscii* out);

// Each of these returns the empty string when it fails.

std::wstring AnsiToWString(const std::string& text);
std::wstring Utf8ToWString(const std::string& text);
std::string Utf8ToAnsiString(const std::string& text);
std::string WideToAnsiString(const std::wstring& text);
std::string WStringToAnsi(const std::wstring& text);
/// Encodes every 16-bit unit by itself, so that a surrogate pair becomes two sequences of three bytes.
std::string WStringToUtf8(std::wstring_view text);

/// The pieces between any of the delimiter characters, without the empty ones.
std::vector<std::string> SplitString(const std::string& text, const char* delimiters);
std::vector<std::wstring> SplitWString(const std::wstring& text, const wchar_t* delimiters);
