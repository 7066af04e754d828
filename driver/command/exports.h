#pragma once

#include <cstdint>

#include "host/commandblock.h"

// The module's three exports.
extern "C" {

/// Runs one command and writes its status word. The host calls it from any thread, also from within a command.
void VDDirureRaCommandDecoder(CommandBlock* block) noexcept;

/// Returns 0 with `text` set, -1 when the code is not this module's or the sub-code is above 7, and -2 when there is no
/// text. The text lives as long as the module.
std::int32_t GetErrorMessage(std::int32_t code, std::uint32_t subCode, const wchar_t** text) noexcept;

/// Describes one range of the module's codes; any output may be null. Returns 0, or -1 when there is no such range.
std::int32_t GetErrorRange(std::int32_t index, std::int32_t* lowestCode, std::int32_t* highestCode,
                           std::int32_t* textsPerCode, const wchar_t** name) noexcept;
}
