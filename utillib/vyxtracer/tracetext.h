#pragma once

#include <span>
#include <string>
#include <string_view>

/// The words that `EncodeTraceText` abbreviates. A word's index is its code, so the trace reader needs the same table.
std::span<const std::wstring_view> TraceWordDictionary();

/// Shortens a trace text. A dictionary word becomes "q" and its index in base 80; every other character becomes one
/// byte from 128 upwards. The result never holds the field separator ";".
std::string EncodeTraceText(std::wstring_view text);
