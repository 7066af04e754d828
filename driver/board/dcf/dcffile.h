#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Dcf {

inline constexpr std::wstring_view kRegisterSectionLine = L"[REG_DIGIT]";
inline constexpr std::wstring_view kEndLine = L"[EOF]";

/// Finds and checks a file, and returns its register section without comments, between the section's line and the end
/// line.
std::optional<std::wstring> ReadFile(std::wstring_view name);

} // namespace Dcf
