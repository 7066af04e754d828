// System control and inquire: the board answers first, then the kernel driver, then the lower classes.

#include <algorithm>
#include <limits>
#include <vector>

#include "driver/board/vdhwspecsystem.h"
#include "driver/command/kernelrequest.h"
#include "driver/framework/typerange.h"
#include "driver/framework/unnamedtypes.h"
#include "driver/kernel/eventwaitrecord.h"
#include "foundation/textconversion.h"
#include "foundation/waittime.h"
#include "host/constants.h"

namespace {

constexpr std::int64_t kMaxDefaultHookThreads = 16;
constexpr std::int64_t kCommand0008Answer = 0x40000000;
constexpr wchar_t kBoardName[] = L"DirureRA";

constexpr FixedAnswer kFixedAnswers[] = {
    {V_SYSTEM_TYPE, V_SYSTEM_TARVIK_HD_TYPE},
    {V_PROCESSOR_NUM, 0},
    {kType2034, V_ENABLE},
    {V_DCF_SUPPORTED, 1},
    {kType2104, 0},
    {kType2113, 1},
    {kType2114, 0},
    {kType2130, 0},
    {kType2131, 0},
    {kType2134, 0},
    {kType4369, 0},
    {kType4375, 1},
    {V_ASYNCHRONOUS_CALL_SUPPORT, 1},
    {kType4377, 1},
    {kType4443, 0},
    {kType4517, 1},
    {kType4548, 0},
    {kType4557, 1},
    {kType40000000, 1},
};

bool IsColorConversion(std::int64_t type) {
    return type >= V_COLOR_CONVERSION && type <= V_COLOR_CONVERSION_LAST;
}

bool HasCoefficientRoom(HostId buffer) {
    return HostBufferInquire(buffer, V_SIZE_X, nullptr) >= std::ssize(ColorCoefficients());
}

/// The host moves whole buffers only, so this has room for all that a coefficient buffer can hold.
std::vector<std::uint32_t> ReadWholeBuffer(HostId buffer) {
    std::int64_t words = sizeof(double) / sizeof(std::uint32_t);
    for (const std::int64_t dimension : {V_SIZE_X, V_SIZE_Y, V_SIZE_BAND}) {
        words *= std::max<std::int64_t>(HostBufferInquire(buffer, dimension, nullptr), 1);
    }
    std::vector<std::uint32_t> contents(words);
    HostBufferGet(buffer, contents.data());
    return contents;
}

void StoreText(std::wstring_view text, bool sizeOnly, void* result) {
    if (sizeOnly) {
        StoreResult(result, std::ssize(text) + 1);
    } else {
        *std::ranges::copy(text, static_cast<wchar_t*>(result)).out = L'\0';
    }
}

std::string SerialNumberOf(const BoardIdentity& identity) {
    return {identity.serialNumber.begin(), std::ranges::find(identity.serialNumber, '\0')};
}

std::int64_t GetThreadErrorSubCount(const VDDriverThreadContext& thread) {
    return thread.Error().subCodeCount;
}

bool HoldsError(const VDDriverThreadContext& thread, ErrorId sameCodeAs, std::int64_t subCodeCount) {
    return thread.ErrorCode() == static_cast<std::int64_t>(sameCodeAs.code) &&
           GetThreadErrorSubCount(thread) == subCodeCount;
}

/// Lets a lower class serve a type that the kernel driver does not handle. The kernel driver's refusal stands only if
/// that class has neither an answer nor an error of its own.
template <typename Fallback>
std::int64_t FallBack(bool hadError, VDDriverThreadContext& thread, Fallback fallback) {
    ThreadError refusal = hadError ? ThreadError() : thread.TakeError();
    const std::int64_t result = fallback();
    if (result != kSuccess && !thread.HasError()) {
        thread.RestoreError(std::move(refusal));
    }
    return result;
}

/// Asks the kernel driver about a system type. When the kernel driver does not handle it, the fall-back answers in its
/// place and its result comes back; otherwise nothing comes back, and the record and `error` hold the reply.
template <typename Fallback>
std::optional<std::int64_t> InquireKernelOrFallBack(const KernelDeviceHeader& device, std::int64_t type,
                                                    SystemInquireRecord& record, CError& error,
                                                    VDDriverThreadContext& thread, Fallback fallback) {
    const bool hadError = thread.HasError();
    record.type = type;
    KernelRequest::SystemInquire(device, record, error, thread);
    if (error.IsQuiet()) {
        return FallBack(hadError, thread, fallback);
    }
    return std::nullopt;
}

std::int64_t ProcessorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

/// The number of hook threads that a mode asks for, or nothing for an invalid mode.
std::optional<std::int64_t> HookThreadsOf(std::int64_t mode) {
    if (mode == V_SINGLE_THREAD || mode == V_DEFAULT) {
        return 1;
    }
    const std::int64_t count = mode & ~(V_MULTI_THREAD | V_IGNORE_PROCESSOR_COUNT);
    const bool tooMany = count > ProcessorCount() && (mode & V_IGNORE_PROCESSOR_COUNT) == 0;
    if ((mode & V_MULTI_THREAD) == 0 || count < 0 || tooMany) {
        return std::nullopt;
    }
    return count != 0 ? count : std::min(ProcessorCount(), kMaxDefaultHookThreads);
}

} // namespace

std::int64_t VDHwSpecSystem::Command0008() {
    return kCommand0008Answer;
}

std::int64_t VDHwSpecSystem::SystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) {
    const std::int64_t result = ApplySystemControl(type, value, thread);
    const bool keepsResult = result == kNotSupported || HoldsError(thread, errors::InvalidControlType, 1) ||
                             HoldsError(thread, errors::InvalidControlType, 3) ||
                             HoldsError(thread, errors::InvalidSizeOrOffset, 3);
    return thread.HasError() && !keepsResult ? kFailure : result;
}

std::int64_t VDHwSpecSystem::ApplySystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) {
    const std::int64_t number = value.ToInt64();
    switch (type) {
    case V_SYSTEM_CONTROL_2027:
    case V_SYSTEM_CONTROL_2028:
        break;
    case V_HOST_ID:
        hostSystemId_ = number;
        StartSystemHookThread(thread);
        CreateNodeMaps(number);
        break;
    case V_TIMEOUT:
        SetTimeout(number, thread);
        break;
    case V_THREAD_PRIORITY:
    case V_THREAD_CONTROL_2435:
    case V_THREAD_CONTROL_2436:
        ThreadControl(0, type, value, thread);
        break;
    case V_SYSTEM_SETTING_2093:
        thread.SetError(errors::InvalidControlType);
        break;
    case V_DEFAULT_PITCH_BYTE_MULTIPLE:
        HostSystemControl(AcquireHostSystemId(), type, number);
        break;
    case V_MODIFIED_BUFFER_HOOK_MODE:
        SetHookMode(number, thread);
        break;
    default:
        return ControlInKernel(type, value, thread);
    }
    return kSuccess;
}

void VDHwSpecSystem::SetTimeout(std::int64_t seconds, VDDriverThreadContext& thread) {
    if (seconds < V_INFINITE || seconds > std::numeric_limits<std::int64_t>::max() / kMillisecondsPerSecond) {
        thread.SetError(errors::InvalidControlValue);
        return;
    }
    seconds = seconds == V_DEFAULT ? parameters_.timeoutSeconds : seconds;
    const std::int64_t milliseconds = seconds == V_INFINITE ? V_INFINITE : seconds * kMillisecondsPerSecond;
    ThreadControl(0, V_TIMEOUT, TypedValue::FromInt64(milliseconds), thread);
}

bool VDHwSpecSystem::StartSystemHookThread(VDDriverThreadContext& thread) {
    return userHook_->StartHookThread(kKernelHookSystem, bufferModifiedHook_, GetSystemId(), thread);
}

void VDHwSpecSystem::SetHookMode(std::int64_t mode, VDDriverThreadContext& thread) {
    if (HoldsError(thread, errors::ControlTypeNotSupported, 1)) {
        thread.ClearError();
    }
    // A digitizer starts as many hook threads as the system has, so none may be allocated meanwhile.
    std::lock_guard guard(allocationLock_);
    std::int64_t digitizers = 0;
    SystemInquire(V_ALLOCATED_DIGITIZER_NUM, &digitizers, thread);
    if (digitizers != 0) {
        thread.SetError(errors::DigitizerIsAllocated);
        return;
    }
    const std::optional<std::int64_t> wanted = HookThreadsOf(mode);
    if (!wanted) {
        thread.SetError(errors::InvalidControlValue);
        return;
    }

    const bool multiThread = (mode & V_MULTI_THREAD) != 0;
    for (; !multiThread && hookThreadCount_ > *wanted; --hookThreadCount_) {
        userHook_->StopHookThread(kKernelHookSystem);
    }
    while (hookThreadCount_ < *wanted && StartSystemHookThread(thread)) {
        ++hookThreadCount_;
    }
    hookMode_ = multiThread ? V_MULTI_THREAD : V_SINGLE_THREAD;
    multiThreadHooks_ = multiThread;
}

std::int64_t VDHwSpecSystem::ControlInKernel(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) {
    std::int64_t sent = value.ToInt64();
    std::vector<std::uint32_t> coefficients;
    if (IsColorConversion(type) && sent != V_DEFAULT) {
        if (!HasCoefficientRoom(sent)) {
            thread.SetError(errors::InvalidControlValue);
            return kSuccess;
        }
        coefficients = ReadWholeBuffer(sent);
        sent = AddressValue(coefficients.data());
    }

    const bool hadError = thread.HasError();
    CError error;
    KernelRequest::SystemControl(deviceHeader_, thread.KernelContextId(), type, sent, error, thread);
    if (error.IsQuiet()) {
        return FallBack(hadError, thread, [&] { return Base::SystemControl(type, value, thread); });
    }
    return error.HasError() && error.Id() != errors::ControlTypeNotSupported ? kFailure : kSuccess;
}

std::int64_t VDHwSpecSystem::SystemInquire(std::int64_t type, void* result, VDDriverThreadContext& thread) {
    const std::int64_t plainType = type & ~V_STRING_SIZE;
    const bool asksSize = plainType != type;
    if (result == nullptr) {
        thread.SetError(errors::NullPointer);
    } else if (const std::optional<std::int64_t> value = InquireBoardValue(plainType, thread)) {
        StoreResult(result, *value);
    } else if (plainType == V_SYSTEM_NAME) {
        StoreText(kBoardName, asksSize, result);
    } else if (plainType == V_SERIAL_NUMBER) {
        // The size counts the board's 8-bit characters, of which no code page makes fewer wide ones.
        const std::string serial = SerialNumberOf(identity_);
        if (asksSize) {
            StoreResult(result, std::ssize(serial) + 1);
        } else {
            StoreText(AnsiToWString(serial), false, result);
        }
    } else if (plainType == V_SYSTEM_SETTING_2093) {
        thread.SetError(errors::InquireTypeNotSupported);
    } else if (IsColorConversion(plainType)) {
        return InquireCoefficients(type, result, thread);
    } else {
        return InquireInKernel(type, result, thread);
    }
    return kSuccess;
}

std::optional<std::int64_t> VDHwSpecSystem::InquireBoardValue(std::int64_t type, VDDriverThreadContext& thread) {
    switch (type) {
    case V_BOARD_TYPE:
        return boardType_;
    case V_NATIVE_ID:
    case V_DEVICE_HANDLE:
        return deviceHeader_.deviceHandle;
    case V_DIGITIZER_NUM:
        return digitizerCount_;
    case V_BOARD_REVISION:
        return std::uint64_t{identity_.memoryWindowSize} << 32 | identity_.revision;
    case V_MODIFIED_BUFFER_HOOK_MODE:
        return hookMode_ == V_SINGLE_THREAD ? V_SINGLE_THREAD : V_MULTI_THREAD + hookThreadCount_;
    case V_ADAPTER_INDEX:
        return boardAdapterIndex_;
    case V_OWNED_HOST_SYSTEM:
        return HostAppInquireEx(V_DEFAULT, V_ADAPTER_HOST_SYSTEM + boardAdapterIndex_, nullptr);
    case V_DEFAULT_PITCH_BYTE_MULTIPLE:
        return HostSystemInquire(AcquireHostSystemId(), type, nullptr);
    case V_TIMEOUT: {
        CError error;
        const std::int64_t milliseconds =
            KernelRequest::ContextInquire(deviceHeader_, thread.KernelContextId(), type, error, thread);
        return milliseconds == V_INFINITE ? V_INFINITE : milliseconds / kMillisecondsPerSecond;
    }
    default:
        return FindAnswer(type, kFixedAnswers);
    }
}

std::int64_t VDHwSpecSystem::InquireInKernel(std::int64_t type, void* result, VDDriverThreadContext& thread) {
    SystemInquireRecord record;
    CError error;
    if (const auto answer = InquireKernelOrFallBack(deviceHeader_, type, record, error, thread,
                                                    [&] { return Base::SystemInquire(type, result, thread); })) {
        return *answer;
    }
    if (error.HasError()) {
        return kSuccess;
    }
    if (IsRealSystemType(type & ~V_STRING_SIZE)) {
        StoreResult(result, static_cast<double>(record.value));
    } else if (type == V_PERFORMANCE_STATISTICS) {
        std::memcpy(result, &record.performance, sizeof record.performance);
    } else {
        StoreResult(result, record.value);
    }
    return kSuccess;
}

std::int64_t VDHwSpecSystem::InquireCoefficients(std::int64_t type, void* result, VDDriverThreadContext& thread) {
    const HostId buffer = *static_cast<const HostId*>(result);
    if (buffer == V_DEFAULT) {
        return kSuccess;
    }
    if (!HasCoefficientRoom(buffer)) {
        thread.SetError(errors::CoefficientBufferTooSmall);
        return kSuccess;
    }

    SystemInquireRecord record;
    CError error;
    // The GenICam layer knows no coefficients, so the answer comes from the device system itself.
    if (const auto answer = InquireKernelOrFallBack(deviceHeader_, type, record, error, thread, [&] {
            return VDDeviceSystem::SystemInquire(type, result, thread);
        })) {
        return *answer;
    }
    if (!error.HasError()) {
        std::vector<std::uint32_t> contents = ReadWholeBuffer(buffer);
        std::ranges::copy(record.Coefficients(), contents.begin());
        HostBufferPut(buffer, contents.data());
    }
    return kSuccess;
}
