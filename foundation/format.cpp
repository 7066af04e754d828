#include "foundation/format.h"

#include <cstdarg>
#include <cstdio>

namespace format_detail {

int Count(const wchar_t* format, ...) {
    if (!format)
        return -1;
    va_list arguments;
    va_start(arguments, format);
    const int length = _vscwprintf(format, arguments);
    va_end(arguments);
    return length;
}

int Print(wchar_t* destination, std::size_t count, const wchar_t* format, ...) {
    if (!destination || count == 0)
        return -1;
    va_list arguments;
    va_start(arguments, format);
    const int length = format ? _vsnwprintf(destination, count, format, arguments) : -1;
    va_end(arguments);
    if (length >= 0 && static_cast<std::size_t>(length) < count)
        return length;
    destination[0] = L'\0';
    return -1;
}

} // namespace format_detail
