/*
 * Turns error state and texts into the feature browser's exceptions. CheckHostError reads the
 * calling thread's host error and, when asked to raise, joins its texts and hands them with the
 * caller's place to ThrowBrowserError.
 */
#include "driver/frameworkuser/genicam/featurebrowser/browsererror.h"

#include "foundation/errors.h"
#include "foundation/vyxdrvexception.h"
#include "host/calls.h"
#include "host/commandcodes.h"
#include "host/constants_application.h"

void ThrowBrowserError(ErrorId error, const std::wstring& text, std::source_location place) {
    constexpr std::size_t kLongestText = 511;
    throw VyxDrvRuntimeException(text.substr(0, kLongestText), {L"featurebrowser", place.line(), L"RuntimeException"},
                                 error);
}

bool CheckHostError(bool raise, std::source_location place) {
    std::int64_t code = 0;
    HostErrorGet(0, V_ERROR_CODE, &code);
    if (code == 0 || !raise)
        return code != 0;

    std::wstring text;
    for (const std::int64_t part :
         {V_ERROR_MESSAGE, V_ERROR_FUNCTION, V_ERROR_SUB_MESSAGE_1, V_ERROR_SUB_MESSAGE_2, V_ERROR_SUB_MESSAGE_3}) {
        wchar_t message[kErrorTextLength] = {};
        HostErrorGet(0, part, message);
        text += message;
        // Empty parts add no line break. A message "A", a function "B" and no sub-messages give
        // "A", a break, "B" and a break.
        if (*message != L'\0' && part != V_ERROR_SUB_MESSAGE_3)
            text += L'\n';
    }
    // The host's own code is not passed on: every host error thrown here carries this id.
    ThrowBrowserError(errors::WebSocketInitFailed, text, place);
}
