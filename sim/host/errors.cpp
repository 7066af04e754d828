#include "sim/host/errors.h"

#include "sim/common/lock.h"
#include "sim/host/object.h"
#include "sim/host/processwide.h"

#include <mutex>

namespace sim {
namespace {

struct ReportLog {
    Lock lock;
    CONDITION_VARIABLE grown = CONDITION_VARIABLE_INIT;
    std::vector<HostError> reports;
};

/// An open report. It is an object so that one left open counts as a leak.
class ErrorReport : public Object {
public:
    explicit ErrorReport(std::wstring name) : Object(V_NULL, V_NULL), function(std::move(name)) {}

    const std::wstring function;
};

std::wstring TextOrEmpty(const wchar_t* text) {
    return text ? text : L"";
}

const std::wstring* FindText(const HostError& error, std::int64_t part) {
    switch (part) {
    case V_ERROR_MESSAGE:
    case V_ERROR_MESSAGE_OLD:
        return &error.message;
    case V_ERROR_FUNCTION:
    case V_ERROR_FUNCTION_OLD:
        return &error.function;
    case V_ERROR_SUB_MESSAGE_1:
    case V_ERROR_SUB_MESSAGE_1_OLD:
        return &error.subMessages[0];
    case V_ERROR_SUB_MESSAGE_2:
    case V_ERROR_SUB_MESSAGE_2_OLD:
        return &error.subMessages[1];
    case V_ERROR_SUB_MESSAGE_3:
    case V_ERROR_SUB_MESSAGE_3_OLD:
        return &error.subMessages[2];
    default:
        return nullptr;
    }
}

} // namespace

std::optional<std::int64_t> InquireError(std::int64_t type, void* result) {
    const HostError& error = CurrentThread().error;
    switch (type) {
    case V_ERROR_CODE:
    case V_ERROR_CODE_OLD:
        return Answer(result, error.code);
    case V_ERROR_SUB_CODE_1:
        return Answer(result, error.subCodes[0]);
    case V_ERROR_SUB_CODE_2:
        return Answer(result, error.subCodes[1]);
    case V_ERROR_SUB_CODE_3:
        return Answer(result, error.subCodes[2]);
    }
    if (const std::wstring* text = FindText(error, type & ~V_TYPE_MODIFIER_MASK))
        return AnswerText(result, type, std::wstring_view(*text).substr(0, kErrorTextLength - 1));
    return std::nullopt;
}

void BeginErrorScope() {
    ThreadState& thread = CurrentThread();
    thread.savedErrors.push_back(thread.error.code ? std::make_unique<HostError>(thread.error) : nullptr);
    thread.ClearError();
}

void EndErrorScope() {
    ThreadState& thread = CurrentThread();
    if (thread.savedErrors.empty())
        return Fail(V_ERROR_INVALID_PARAMETER, L"No scope is open.");
    thread.ClearError();
    if (const auto& saved = thread.savedErrors.back())
        thread.error = std::move(*saved);
    thread.savedErrors.pop_back();
}

void ClearErrorReports() {
    auto& log = ProcessWide<ReportLog>();
    const std::lock_guard guard(log.lock);
    log.reports.clear();
}

HostError PendingHostError() {
    return CurrentThread().error;
}

std::vector<HostError> HostErrorReports() {
    auto& log = ProcessWide<ReportLog>();
    const std::lock_guard guard(log.lock);
    return log.reports;
}

bool WaitForHostErrorReports(std::size_t count, DWORD timeoutMs) {
    auto& log = ProcessWide<ReportLog>();
    const std::lock_guard guard(log.lock);
    while (log.reports.size() < count) {
        if (!log.lock.Wait(log.grown, timeoutMs))
            return false;
    }
    return true;
}

} // namespace sim

using namespace sim;

std::int64_t HostErrorGet(HostId, std::int64_t part, void* result) {
    return InquireError(part, result).value_or(0);
}

VYX_INT VappGetError(VYX_ID application, VYX_INT part, void* result) {
    return HostErrorGet(application, part, result);
}

void HostErrorReset(HostId, std::int64_t) {
    CurrentThread().ClearError();
}

HostId HostErrorReportBegin(const wchar_t* function, std::int64_t) {
    return Register(std::make_shared<ErrorReport>(TextOrEmpty(function)));
}

void HostErrorReport(HostId report, std::int64_t code, const wchar_t* message, const wchar_t* subMessage1,
                     const wchar_t* subMessage2, const wchar_t* subMessage3) {
    const auto open = Require<ErrorReport>(report);
    if (!open)
        return;
    auto& log = ProcessWide<ReportLog>();
    const std::lock_guard guard(log.lock);
    log.reports.push_back(
        {.code = code,
         .function = open->function,
         .message = TextOrEmpty(message),
         .subMessages = {TextOrEmpty(subMessage1), TextOrEmpty(subMessage2), TextOrEmpty(subMessage3)}});
    WakeAllConditionVariable(&log.grown);
}

void HostErrorReportEnd(HostId report) {
    Free<ErrorReport>(report);
}
