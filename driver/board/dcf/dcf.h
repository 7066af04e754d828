#pragma once

#include "driver/kernel/dcfregisterimage.h"
#include "foundation/cerror.h"

#include <string>
#include <string_view>

/// DCF files: the text files that describe a video input and hold the register values for it. Nothing here keeps state.
namespace Dcf {

/// The argument of `LoadRegisters` is the text of a register section, not a name.
inline constexpr std::int64_t kSectionText = 0x10;

/// Loads the file of a stock name, a path, or a name on the search path into a fresh image. Storing ends, without an
/// error, at the first bad name or value.
[[nodiscard]] CError LoadRegisters(std::wstring_view name, DcfRegisterImage& image, std::int64_t flags = 0);

/// Names the file that fits a detected input. `name` stays as it was when there is none.
[[nodiscard]] CError AutoDetectFileName(const DetectedInputInfo& input, std::wstring& name);

} // namespace Dcf
