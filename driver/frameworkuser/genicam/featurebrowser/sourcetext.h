#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Pieces of C++ source. Whatever a text holds, it stays inside its literal or comment.

/// VYX_TEXT("...").
std::string TextLiteral(std::string_view text);
/// { 1, 2, 3 }.
std::string BytesLiteral(std::span<const std::uint8_t> bytes);
/// Each line behind "// ", without a line break after the last.
std::string Comment(std::string_view text);
