/*
 * Checks how CommandArgs interprets the parameters of a CommandBlock: the byte size of a
 * parameter, the length of a string whose count was left open, and the value of a control
 * parameter. Each case fills one parameter slot by hand, wraps the block in CommandArgs and
 * compares the answer. The wrapper works on the caller's block, so a scanned string length can be
 * read back from it.
 */
#include "driver/command/commandargs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/types.h"

namespace {

TEST(CommandArgs, SizesAParameterByItsTypeAndCount) {
    const struct {
        // A plain type ignores the count: type 3 with count 9 is still 8 bytes. An array
        // multiplies: 0x8000005 with count 3 gives 3 * 4 = 12. A negative count is not clamped, so
        // -2 comes back as -2.
        std::uint32_t type;
        std::int64_t count;
        std::int64_t size;
    } cases[] = {
        {3, 9, 8},         {11, 9, 4},         {14, 9, 2},          {13, 9, 1},        {9, 9, 0},
        {0x1000005, 3, 0}, {0x8000005, 3, 12}, {0x98000004, 3, 24}, {0x8000009, 3, 3}, {0x800000A, 3, 0},
        {0x9000010, 3, 3}, {0xE00000A, 3, 6},  {0xA00000A, -2, -2},
    };
    for (const auto& [type, count, size] : cases) {
        CommandBlock block;
        block.params[15] = {.type = type, .count = count};
        EXPECT_EQ(CommandArgs(block).GetParamByteSize(15), size) << std::hex << type;
    }
}

TEST(CommandArgs, ScansAStringOnlyWhereTheHostAllowsIt) {
    // L"abc" has 4 characters with its terminator, 8 bytes in all; "abcd" has 5 of one byte each.
    // A count that is already given is kept: 2 wide characters make 4 bytes.
    const auto wide = static_cast<std::uint64_t>(AddressValue(L"abc"));
    const auto narrow = static_cast<std::uint64_t>(AddressValue("abcd"));
    const struct {
        CommandParam param;
        std::int64_t size;
        std::int64_t countAfter;
    } cases[] = {
        {{0xA00000A, 0x200, 0, wide}, 8, 4}, {{0x1900000A, 0x200, 0, narrow}, 5, 5}, {{0xA00000A, 0, 0, wide}, 0, 0},
        {{0xA00000A, 0x200, 2, wide}, 4, 2}, {{0xE00000A, 0x200, 0, wide}, 0, 0},    {{0xA00000A, 0x200, 0, 0}, 0, 0},
    };
    for (const auto& [param, size, countAfter] : cases) {
        CommandBlock block;
        block.params[0] = param;
        EXPECT_EQ(CommandArgs(block).GetParamByteSize(0), size) << std::hex << param.type;
        EXPECT_EQ(block.params[0].count, countAfter);
    }
}

TEST(CommandArgs, ReadsAControlValueByItsKind) {
    // The bit_cast needs a value of exactly 8 bytes, hence 7LL and not 7.
    const auto read = [](std::uint32_t type, auto value) {
        CommandBlock block;
        block.params[2] = {.type = type, .value = std::bit_cast<std::uint64_t>(value)};
        const TypedValue typed = CommandArgs(block).GetTypedValue(2);
        return std::pair<bool, std::int64_t>(typed.IsInteger(), typed.ToInt64());
    };
    EXPECT_EQ(read(4, 7LL), std::pair(true, 7LL));
    // A double is cut towards zero, so -2.75 becomes -2, and it does not count as an integer.
    EXPECT_EQ(read(3, -2.75), std::pair(false, -2LL));
    EXPECT_EQ(read(2, 7LL), std::pair(false, 0LL));
    EXPECT_EQ(read(0x10000001, 7LL), std::pair(false, 0LL));
    EXPECT_EQ(read(3, std::nan("")), std::pair(false, INT64_MIN));
}

} // namespace
