#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

/// One control or inquire type, or a run of consecutive ones.
struct TypeRange {
    constexpr TypeRange(std::int64_t type) : first(type), last(type) {}
    constexpr TypeRange(std::int64_t firstType, std::int64_t lastType) : first(firstType), last(lastType) {}

    constexpr bool Contains(std::int64_t type) const { return type >= first && type <= last; }

    std::int64_t first;
    std::int64_t last;
};

inline bool IsAmong(std::int64_t type, std::span<const TypeRange> ranges) {
    return std::ranges::any_of(ranges, [=](const TypeRange& range) { return range.Contains(type); });
}

/// Writes the 8-byte answer of an inquire, unless the caller wants none.
template <typename Value>
requires(sizeof(Value) == 8) void StoreAnswer(void* result, Value answer) {
    if (result != nullptr) {
        *static_cast<Value*>(result) = answer;
    }
}
