#pragma once

#include <algorithm>
#include <array>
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

/// A table of records with a `type`, by ascending type, for a binary search. When each type is there once, the search
/// finds what a scan of the table in its own order would.
template <typename Entry, std::size_t size>
constexpr std::array<Entry, size> SortedByType(const Entry (&entries)[size]) {
    std::array<Entry, size> sorted = std::to_array(entries);
    std::ranges::sort(sorted, {}, &Entry::type);
    return sorted;
}

template <typename Entry, std::size_t size>
constexpr bool HasEachTypeOnce(const std::array<Entry, size>& sorted) {
    return std::ranges::adjacent_find(sorted, {}, &Entry::type) == sorted.end();
}

template <typename Entry, std::size_t size>
const Entry* FindByType(const std::array<Entry, size>& sorted, std::int64_t type) {
    const auto found = std::ranges::lower_bound(sorted, type, {}, &Entry::type);
    return found != sorted.end() && found->type == type ? &*found : nullptr;
}
