#include "driver/frameworkuser/genicam/hosttext.h"

#include "host/calls.h"

#include <algorithm>
#include <functional>

std::wstring InquireHostWString(HostId object, std::int64_t type) {
    return InquireText(std::bind_front(HostObjectInquire, object), type);
}

std::wstring InquireHostObjectString(HostId digitizer, std::int64_t type) {
    return InquireText(std::bind_front(HostDigitizerInquire, digitizer), type);
}

void AnswerText(std::wstring_view text, std::int64_t type, void* result) {
    if (HasStringSizeModifier(type)) {
        AnswerInteger(std::ssize(text) + 1, result);
    } else {
        *std::ranges::copy(text, static_cast<wchar_t*>(result)).out = L'\0';
    }
}
