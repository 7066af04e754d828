#pragma once

#include "host/constants_common.h"
#include "host/types.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// The host's way with texts: an inquire type answers the text, and with V_STRING_SIZE added, the room it needs.

constexpr bool HasStringSizeModifier(std::int64_t type) {
    return (type & V_TYPE_MODIFIER_MASK) == V_STRING_SIZE;
}

constexpr std::int64_t StripTypeModifier(std::int64_t type) {
    return type & ~V_TYPE_MODIFIER_MASK;
}

/// Asks for a text through `inquire(type, result)`. Empty when there is none.
template <typename Inquire>
std::wstring InquireText(Inquire inquire, std::int64_t type) {
    std::int64_t size = 0;
    inquire(type + V_STRING_SIZE, &size);
    if (size < 1) {
        return {};
    }
    std::wstring text(size, L'\0');
    inquire(type, text.data());
    // The text ends at its terminator, which may come before the size that the host gave.
    text.erase(std::min(text.find(L'\0'), text.size()));
    return text;
}

/// A text of any host object, and one of a digitizer.
std::wstring InquireHostWString(HostId object, std::int64_t type);
std::wstring InquireHostObjectString(HostId digitizer, std::int64_t type);

/// Writes the answer to an inquire: the text with its terminator, or its size when `type` asks for that.
void AnswerText(std::wstring_view text, std::int64_t type, void* result);

inline void AnswerInteger(std::int64_t value, void* result) {
    *static_cast<std::int64_t*>(result) = value;
}
