#pragma once

#include <cstddef>
#include <cstdint>

/// The categories of trace records. Opening a board turns on those that its kernel driver asks for. One that no record
/// of this module belongs to keeps its number.
enum class TraceSwitch : std::uint8_t {
    FeatureBrowser = 0,
    Switch1 = 1,
    Switch2 = 2,
    Switch4 = 4,
    Switch6 = 6,
    Switch7 = 7,
    Switch8 = 8,
    Digitizers = 9, ///< Their controls, inquires, grabs and processing.
    Switch10 = 10,
    Switch11 = 11,
    Commands = 12,
    Errors = 13,
    Switch15 = 15,
    Switch17 = 17,
    Switch19 = 19,
    Switch23 = 23,
    Switch25 = 25,
    Hooks = 26, ///< The hook threads and the frame copies that they run.
    Switch29 = 29,
};

inline constexpr std::size_t kTraceSwitchCount = 64;
