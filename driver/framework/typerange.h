#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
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

/// An inquire type whose answer never changes.
struct FixedAnswer {
    std::int64_t type;
    std::int64_t answer;
};

inline std::optional<std::int64_t> FindAnswer(std::int64_t type, std::span<const FixedAnswer> answers) {
    const auto fixed = std::ranges::find(answers, type, &FixedAnswer::type);
    return fixed != answers.end() ? std::optional(fixed->answer) : std::nullopt;
}
