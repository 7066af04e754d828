#pragma once

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);

/// The text with the replacement character in place of every sequence that is not UTF-8.
std::string ToValidUtf8(std::string_view text);
