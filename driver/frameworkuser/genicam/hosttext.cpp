#include "driver/frameworkuser/genicam/hosttext.h"

#include "host/calls.h"
#include "host/constants_object.h"

#include <algorithm>
#include <functional>

std::wstring InquireHostWString(HostId object, std::int64_t type) {
    return InquireText(std::bind_front(HostObjectInquire, object), type);
}

std::wstring InquireHostObjectString(HostId digitizer, std::int64_t type) {
    return InquireText(std::bind_front(HostDigitizerInquire, digitizer), type);
}

std::int64_t InquireHostObjectType(HostId object) {
    std::int64_t type = 0;
    HostObjectInquire(object, V_OBJECT_TYPE, &type);
    return type;
}

void AnswerText(std::wstring_view text, std::int64_t type, void* result) {
    if (HasStringSizeModifier(type)) {
        AnswerInteger(std::ssize(text) + 1, result);
    } else {
        *std::ranges::copy(text, static_cast<wchar_t*>(result)).out = L'\0';
    }
}
