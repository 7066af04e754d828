#pragma once

#include <cstddef>
#include <cstdint>

// The record that the host passes to the module's command entry. The host fills it; the module writes only the status
// word and the count field of string parameters.

/// The type word of a parameter: a base type in the low five bits, and flags.
namespace param_type {
inline constexpr std::uint32_t kInt64 = 1;
inline constexpr std::uint32_t kPointer = 2;
inline constexpr std::uint32_t kDouble = 3;
inline constexpr std::uint32_t kObjectId = 4;
inline constexpr std::uint32_t kInt32 = 5;
inline constexpr std::uint32_t kUInt32 = 6;
inline constexpr std::uint32_t kInteger = 7;
inline constexpr std::uint32_t kUInt64 = 8;
inline constexpr std::uint32_t kBytes = 9;
inline constexpr std::uint32_t kText = 10;
inline constexpr std::uint32_t kFloat = 11;
inline constexpr std::uint32_t kInt8 = 12;
inline constexpr std::uint32_t kUInt8 = 13;
inline constexpr std::uint32_t kInt16 = 14;
inline constexpr std::uint32_t kUInt16 = 15;
inline constexpr std::uint32_t kCountedText = 16; ///< Text whose count is never computed by scanning.
inline constexpr std::uint32_t kBaseMask = 0x1F;

inline constexpr std::uint32_t kNarrow = 0x1000000;
inline constexpr std::uint32_t kWide = 0x2000000;
inline constexpr std::uint32_t kFileName = 0x4000000;     ///< With kText; the count is taken as it is.
inline constexpr std::uint32_t kArray = 0x8000000;        ///< The value is the address of `count` elements.
inline constexpr std::uint32_t kBit28 = 0x10000000;       ///< Ignored by the size rules; makes a scalar's kind unknown.
inline constexpr std::uint32_t kProbeBuffer = 0x80000000; ///< The value is a host buffer that must be probed first.

inline constexpr std::uint32_t kSizeMask = 0x0F00001F; ///< The bits that decide a parameter's size.
inline constexpr std::uint32_t kKindMask = 0x1F00001F; ///< The bits that decide a scalar's kind.

inline constexpr std::uint32_t kNarrowString = kArray | kNarrow | kText;
inline constexpr std::uint32_t kWideString = kArray | kWide | kText;
} // namespace param_type

/// The flags word of a parameter.
namespace param_flag {
inline constexpr std::uint32_t kScanString = 0x200; ///< A count of 0 may be computed by scanning the string.
} // namespace param_flag

/// The flags word of a command.
namespace command_flag {
inline constexpr std::uint32_t kCheckArguments = 0x1;
inline constexpr std::uint32_t kCheckOnly = 0x2;
inline constexpr std::uint32_t kExtended = 0x10000;
} // namespace command_flag

/// Values of the status word. Any other value is the low 16 bits of the operation's result.
namespace command_status {
inline constexpr std::uint16_t kSuccess = 1;
inline constexpr std::uint16_t kError = 2; ///< The calling thread has an error pending.
inline constexpr std::uint16_t kUnanswered = 0xBAD;
inline constexpr std::uint16_t kNotSupported = 0xFFFF;
} // namespace command_status

struct CommandParam {
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    /// Elements of an array, or characters of a string with its terminator.
    std::int64_t count = 0;
    /// An integer, the bits of a double, or an address.
    std::uint64_t value = 0;
    /// The module's own number of the object that `value` names.
    std::uint64_t driverValue = 0;
};
static_assert(sizeof(CommandParam) == 32 && offsetof(CommandParam, count) == 8 && offsetof(CommandParam, value) == 16);

struct CommandBlock {
    static constexpr std::size_t kMaxParams = 16;
    /// Version 1000 and the format bits of a freshly built block.
    static constexpr std::uint32_t kHeaderWord = 0x330000 | 1000;

    std::uint32_t headerWord = kHeaderWord;
    std::uint8_t paramCount = 0;
    std::uint8_t reserved05[3] = {};
    /// The target system's number in the driver's system list.
    std::uint64_t objectNumber = 0;
    /// A `CommandCode` in the low 16 bits.
    std::uint32_t code = 0;
    std::uint32_t flags = 0;
    std::uint64_t reserved18 = 0;
    std::uint16_t reserved20 = 0;
    std::uint16_t status = command_status::kUnanswered;
    std::uint32_t reserved24 = 0;
    std::uint64_t reserved28[3] = {};
    CommandParam params[kMaxParams];
};
static_assert(sizeof(CommandBlock) == 576 && offsetof(CommandBlock, paramCount) == 0x04);
static_assert(offsetof(CommandBlock, objectNumber) == 0x08 && offsetof(CommandBlock, code) == 0x10);
static_assert(offsetof(CommandBlock, flags) == 0x14 && offsetof(CommandBlock, status) == 0x22);
static_assert(offsetof(CommandBlock, params) == 0x40);

/// The module's command entry, exported as "VDDirureRaCommandDecoder".
using CommandDecoderFunction = void (*)(CommandBlock* block);
