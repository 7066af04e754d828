#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

/// A class name that a template's traces are put together from, so that code which several classes share traces the
/// name of the class that it runs for.
template <std::size_t N>
struct TraceName {
    std::array<char, N> text{};

    // NOLINTNEXTLINE(google-explicit-constructor): a literal stands for the name where a template argument is one.
    constexpr TraceName(const char (&name)[N]) { std::copy_n(name, N, text.begin()); }
};

/// "Class", the separator and "operation" in one text, made at compile time and kept for the life of the module.
template <TraceName Class, TraceName Separator, TraceName Operation>
inline constexpr auto kJoinedTraceName = [] {
    constexpr std::size_t kClassLength = Class.text.size() - 1;
    constexpr std::size_t kSeparatorLength = Separator.text.size() - 1;
    std::array<char, kClassLength + kSeparatorLength + Operation.text.size()> joined{};
    auto next = std::copy_n(Class.text.begin(), kClassLength, joined.begin());
    next = std::copy_n(Separator.text.begin(), kSeparatorLength, next);
    std::copy_n(Operation.text.begin(), Operation.text.size(), next);
    return joined;
}();

/// "Class::operation".
template <TraceName Class, TraceName Operation>
inline constexpr auto& kQualifiedTraceName = kJoinedTraceName<Class, "::", Operation>;

/// "Class::Class" and "Class::~Class": a constructor and a destructor are named after the class that they run as, not
/// after the shared template.
template <TraceName Class>
inline constexpr auto& kConstructorTraceName = kJoinedTraceName<Class, "::", Class>;

template <TraceName Class>
inline constexpr auto& kDestructorTraceName = kJoinedTraceName<Class, "::~", Class>;

/// The trace name of `Operation` in the class that `Level` names.
template <typename Level, TraceName Operation>
constexpr const char* ObjectTraceName() {
    return kQualifiedTraceName<Level::kObjectName, Operation>.data();
}

template <typename Level, TraceName Operation>
constexpr const char* SurfaceTraceName() {
    return kQualifiedTraceName<Level::kSurfaceName, Operation>.data();
}

template <typename Level>
constexpr const char* SurfaceConstructorTraceName() {
    return kConstructorTraceName<Level::kSurfaceName>.data();
}

template <typename Level>
constexpr const char* SurfaceDestructorTraceName() {
    return kDestructorTraceName<Level::kSurfaceName>.data();
}
