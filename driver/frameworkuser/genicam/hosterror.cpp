#include "driver/frameworkuser/genicam/hosterror.h"

#include "driver/frameworkuser/genicam/hosttext.h"
#include "host/constants.h"

#include <array>
#include <functional>

namespace {

/// The inquire types of the parts of an error, which differ between generations of the host.
struct ErrorParts {
    std::int64_t code;
    std::int64_t function;
    std::array<std::int64_t, 4> messages;
};

constexpr ErrorParts kNewerParts{
    V_ERROR_CODE,
    V_ERROR_FUNCTION,
    {V_ERROR_MESSAGE, V_ERROR_SUB_MESSAGE_1, V_ERROR_SUB_MESSAGE_2, V_ERROR_SUB_MESSAGE_3}};
constexpr ErrorParts kOlderParts{
    V_ERROR_CODE_OLD,
    V_ERROR_FUNCTION_OLD,
    {V_ERROR_MESSAGE_OLD, V_ERROR_SUB_MESSAGE_1_OLD, V_ERROR_SUB_MESSAGE_2_OLD, V_ERROR_SUB_MESSAGE_3_OLD}};

constexpr std::int64_t kOlderResetValue = 2;

bool IsNewerHost() {
    return HostGenericInquire(0, V_ERROR_GENERATION, nullptr) > 0;
}

const ErrorParts& PartsOfThisHost() {
    return IsNewerHost() ? kNewerParts : kOlderParts;
}

std::wstring InquireErrorText(std::int64_t type) {
    return InquireText(std::bind_front(HostAppInquire, V_DEFAULT), type);
}

} // namespace

QuietHostScope::Setting::Setting(std::int64_t type, std::int64_t value) : type_(type) {
    // A value that is already in place may be another thread's. Restoring it after that thread has put the
    // application's own back would leave it changed for good.
    std::int64_t current = 0;
    HostAppInquireEx(V_DEFAULT, type_, &current);
    if (current != value) {
        saved_ = current;
        HostAppControl(V_DEFAULT, type_, value);
    }
}

QuietHostScope::Setting::~Setting() {
    if (saved_) {
        HostAppControl(V_DEFAULT, type_, *saved_);
    }
}

QuietHostScope::QuietHostScope() : printing_(V_ERROR_PRINT, V_FALSE), setting15022_(V_APP_SETTING_15022, V_DISABLE) {}

std::int64_t PendingHostError() {
    std::int64_t code = 0;
    HostAppInquire(V_DEFAULT, PartsOfThisHost().code, &code);
    return code;
}

std::wstring PendingHostErrorText() {
    const ErrorParts& parts = PartsOfThisHost();
    std::wstring text = L"Error in " + InquireErrorText(parts.function) + L"().\n";
    for (const std::int64_t part : parts.messages) {
        const std::wstring message = InquireErrorText(part);
        if (!message.empty() && message != L"Null.") {
            text += part != parts.messages.back() ? message + L"\n" : message;
        }
    }
    return text;
}

void ClearHostError(HostId system) {
    if (IsNewerHost()) {
        HostErrorReset(0, 0);
    } else {
        HostAppControl(V_DEFAULT, V_ERROR_RESET_OLD, kOlderResetValue);
    }
    if (system != 0) {
        HostSystemControl(system, V_CLEAR_ERROR, 0);
    }
}
