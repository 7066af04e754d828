// The error state of a thread.

#include <algorithm>
#include <string_view>

#include "driver/command/commandresult.h"
#include "driver/command/debugstop.h"
#include "driver/command/errortexts.h"
#include "driver/command/vddriverthreadcontext.h"
#include "foundation/clog.h"

namespace {

constexpr std::uint32_t kTraceErrorSet = 2;
constexpr std::uint32_t kTraceErrorCleared = 3;

constexpr std::int64_t kText5 = ThreadError::kFirstFreeText;
constexpr std::int64_t kText6 = kText5 + 1;
constexpr std::int64_t kText7 = kText5 + 2;

struct CodeRange {
    std::int64_t first;
    std::int64_t last;
};

/// The codes whose sub-codes may go beyond the eight texts of a table.
constexpr CodeRange kCodesWithWideSubCodes[] = {
    {1000, 1199}, {1400, 1599}, {2800, 2999}, {3200, 3399}, {3800, 3999}, {4100, 4499},
    {4600, 4699}, {5200, 5599}, {5600, 5799}, {6000, 6599}, {7400, 7599},
};

bool HasWideSubCodes(std::int64_t code) {
    return std::ranges::any_of(kCodesWithWideSubCodes,
                               [code](const CodeRange& range) { return code >= range.first && code <= range.last; });
}

/// As much of a text as the host's buffers hold. Null stands for the empty text.
std::wstring_view Fitting(const wchar_t* text) {
    return std::wstring_view(text != nullptr ? text : L"").substr(0, kErrorTextLength - 1);
}

void StoreText(void* location, const wchar_t* text) {
    if (auto* buffer = static_cast<wchar_t*>(location)) {
        *std::ranges::copy(Fitting(text), buffer).out = L'\0';
    }
}

} // namespace

void VDDriverThreadContext::SetError(std::int64_t code, std::int64_t subCode1, std::int64_t subCode2,
                                     std::int64_t subCode3) {
    if (code != 0) {
        RecordError(code, {subCode1, subCode2, subCode3}, {});
    } else if (HasError()) {
        Trace(TraceSwitch::Errors, *this, kTraceErrorCleared, {Tag("ERRC"), error_.code},
              {Tag("ESUB"), error_.subCodeCount});
        error_.Clear();
    }
}

void VDDriverThreadContext::SetError(const CError& error) {
    if (error.HasError() && error.Code() != 0) {
        SetError(error.Id());
    }
}

void VDDriverThreadContext::SetErrorWithTexts(std::int64_t code, const wchar_t* text1, const wchar_t* text2,
                                              const wchar_t* text3) {
    text2 = text1 != nullptr ? text2 : nullptr;
    text3 = text2 != nullptr ? text3 : nullptr;
    RecordError(code, {text1 ? kText5 : 0, text2 ? kText6 : 0, text3 ? kText7 : 0}, {text1, text2, text3});
}

void VDDriverThreadContext::SetErrorSubWithTexts(std::int64_t code, std::int64_t subCode1, const wchar_t* text1,
                                                 const wchar_t* text2) {
    text2 = text1 != nullptr ? text2 : nullptr;
    RecordError(code, {subCode1, text1 ? kText6 : 0, text2 ? kText7 : 0}, {nullptr, text1, text2});
}

void VDDriverThreadContext::SetErrorSubsWithText(std::int64_t code, std::int64_t subCode1, std::int64_t subCode2,
                                                 const wchar_t* text) {
    RecordError(code, {subCode1, subCode2, text ? kText7 : 0}, {nullptr, nullptr, text});
}

void VDDriverThreadContext::RecordError(std::int64_t code, std::array<std::int64_t, 3> subCodes,
                                        std::array<const wchar_t*, 3> freeTexts) {
    if (HasError() || code == 0) {
        return;
    }
    Trace(TraceSwitch::Errors, *this, kTraceErrorSet, {Tag("ERRC"), code}, {Tag("ESUB"), subCodes[0]});
    if (!HasWideSubCodes(code)) {
        std::ranges::replace_if(
            subCodes, [](std::int64_t subCode) { return subCode > kText7; }, 0);
    }
    error_.code = code;
    error_.subCodes = subCodes;
    error_.subCodeCount = std::ranges::find(subCodes, 0) - subCodes.begin();
    std::ranges::transform(freeTexts, error_.freeTexts.begin(), Fitting);
    CheckStopOnError();
}

void VDDriverThreadContext::CheckStopOnError() const {
    if (IsDebugStopRequested(error_.code, error_.subCodes)) {
        StopOnError(ErrorTexts());
    }
}

void VDDriverThreadContext::SetErrorMainText(const wchar_t* text) {
    mainText_ = Fitting(text);
}

void VDDriverThreadContext::SetErrorSubText(int slot, const wchar_t* text) {
    subTexts_[slot == 1 ? 0 : 1] = Fitting(text);
}

void VDDriverThreadContext::OverwriteError(ErrorId error) {
    error_.code = static_cast<std::int64_t>(error.code);
    error_.subCodes[0] = static_cast<std::int64_t>(error.subCode);
}

ThreadError VDDriverThreadContext::TakeError() {
    // Every command that the board passes on comes here, mostly with no error or one without texts.
    return error_.TakeOut();
}

void VDDriverThreadContext::RestoreError(ThreadError error) {
    if (error.code != 0) {
        error_ = std::move(error);
    }
}

std::array<const wchar_t*, 4> VDDriverThreadContext::ErrorTexts() const {
    const auto& [subCode1, subCode2, subCode3] = error_.subCodes;
    if (error_.code < errors::kFirstCode || error_.code > errors::kLastCode) {
        return {mainText_.c_str(), subCode1 != 0 ? subTexts_[0].c_str() : L"",
                subCode2 != 0 ? subTexts_[1].c_str() : L"", L""};
    }
    const auto tableText = [this](std::int64_t subCode) {
        const wchar_t* text = FindErrorText(error_.code, subCode);
        return text != nullptr ? text : L"";
    };
    const auto subText = [&](std::int64_t subCode) {
        if (subCode >= kText5 && subCode <= kText7) {
            return error_.freeTexts[subCode - kText5].c_str();
        }
        return subCode != 0 ? tableText(subCode) : L"";
    };
    return {tableText(0), subText(subCode1), subText(subCode2), subText(subCode3)};
}

std::int64_t VDDriverThreadContext::GetError(ErrorRequest request, const std::array<void*, 4>& results) const {
    switch (request) {
    case ErrorRequest::Codes:
        StoreResult(results[0], error_.code);
        for (std::size_t i = 0; i < error_.subCodes.size(); ++i) {
            StoreResult(results[i + 1], error_.subCodes[i]);
        }
        break;
    case ErrorRequest::Texts:
        for (std::size_t i = 0; const wchar_t* text : ErrorTexts()) {
            StoreText(results[i++], text);
        }
        break;
    case ErrorRequest::BoardName:
        StoreText(results[0], L"DirureRa");
        break;
    case ErrorRequest::Request6:
        StoreResult<std::int64_t>(results[1], 0);
        [[fallthrough]];
    case ErrorRequest::Request5:
        StoreResult<std::int64_t>(results[0], 0);
        break;
    }
    return kSuccess;
}
