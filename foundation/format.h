#pragma once

#include <cstddef>
#include <type_traits>

// The module's one path for printing wide text. In a format, %s takes wide text and %S narrow text; a string object
// may be passed in place of its characters.

namespace format_detail {

template <typename T>
auto Plain(const T& argument) {
    if constexpr (requires { argument.c_str(); }) {
        return argument.c_str();
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(argument);
    } else {
        static_assert(std::is_scalar_v<std::decay_t<T>>, "A format takes numbers, pointers and terminated strings.");
        return argument;
    }
}

int Count(const wchar_t* format, ...);
int Print(wchar_t* destination, std::size_t count, const wchar_t* format, ...);

} // namespace format_detail

/// The number of characters that a format prints, or a negative number for a bad format.
template <typename... Arguments>
int FormattedLength(const wchar_t* format, const Arguments&... arguments) {
    return format_detail::Count(format, format_detail::Plain(arguments)...);
}

/// Prints at most `count` characters, the terminator included, and returns how many stand before the terminator. On any
/// failure, a text that does not fit included, the result is -1 and the destination holds the empty string.
template <typename... Arguments>
int SPrintfW(wchar_t* destination, std::size_t count, const wchar_t* format, const Arguments&... arguments) {
    return format_detail::Print(destination, count, format, format_detail::Plain(arguments)...);
}
