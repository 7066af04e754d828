// What the continuous-grab library calls back.

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/framework/continuousgrablibrary.h"
#include "driver/framework/vddevicesystem.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

/// The module's number of a buffer, or 0 when it has none.
std::int64_t BufferNumberOf(HostId buffer) {
    // The host may mark a number with this bit, which alone names no buffer.
    constexpr std::int64_t kMarkBit = 0x40000000;
    const std::int64_t number = HostBufferInquire(buffer, V_DRIVER_NUMBER, nullptr);
    return number == kMarkBit ? 0 : number;
}

VDDriverThreadContext& Context(VGCThread thread) {
    return *static_cast<VDDriverThreadContext*>(thread);
}

void CopyText(const std::wstring& source, wchar_t* destination) {
    destination[source.copy(destination, kErrorTextLength - 1)] = L'\0';
}

std::int64_t GetErrorCode(VGCThread thread) {
    return thread ? Context(thread).ErrorCode() : 0;
}

void GetMainText(VGCThread thread, wchar_t* text) {
    if (thread) {
        CopyText(Context(thread).ErrorMainText(), text);
    }
}

std::int64_t GetSubCode(VGCThread thread, std::int64_t index) {
    if (!thread) {
        return 0;
    }
    const ThreadError& error = Context(thread).Error();
    if (index == 0) {
        return error.subCodeCount;
    }
    return index > 0 && index <= std::ssize(error.subCodes) ? error.subCodes[index - 1] : 0;
}

void GetSubText(VGCThread thread, std::int64_t index, wchar_t* text) {
    if (thread) {
        CopyText(Context(thread).ErrorSubText(static_cast<int>(index)), text);
    }
}

void SetError(VGCThread thread, std::int64_t code, std::int64_t subCode1, std::int64_t subCode2,
              std::int64_t subCode3) {
    if (thread) {
        Context(thread).SetError(code, subCode1, subCode2, subCode3);
    }
}

void SetMainText(VGCThread thread, const wchar_t* text) {
    if (thread) {
        Context(thread).SetErrorMainText(text);
    }
}

void SetSubText(VGCThread thread, std::int64_t index, const wchar_t* text) {
    if (thread) {
        Context(thread).SetErrorSubText(static_cast<int>(index), text);
    }
}

std::int64_t GetError(VGCThread thread, std::int64_t request, void* first, void* second, void* third, void* fourth) {
    return thread ? Context(thread).GetError(static_cast<ErrorRequest>(request), {first, second, third, fourth}) : 0;
}

} // namespace

VGCErrorCallbacks ContinuousGrabLibrary::ErrorCallbacks() {
    return {.getErrorCode = GetErrorCode,
            .getMainText = GetMainText,
            .getSubCode = GetSubCode,
            .getSubText = GetSubText,
            .setError = SetError,
            .setMainText = SetMainText,
            .setSubText = SetSubText,
            .getError = GetError};
}

/// Runs `operation(system, digitizer, thread)` on behalf of the library, which no exception may reach. Without a thread
/// of the library's choosing it runs in the calling thread's context.
template <typename Operation>
std::int64_t ContinuousGrabLibrary::CallBack(void* bridge, VGCThread thread, Operation operation) {
    auto& self = *static_cast<ContinuousGrabLibrary*>(bridge);
    if (!self.valid_) {
        return 0;
    }
    auto* context = static_cast<VDDriverThreadContext*>(thread);
    try {
        context = context ? context : GetCallingThreadContext(self.system_.SystemNumber());
        return context ? operation(self.system_, self.digitizerNumber_, *context) : 0;
    } catch (...) {
        if (context) {
            context->SetError(errors::ContinuousGrabUnexpected);
        }
        return 0;
    }
}

VGCCallbacks ContinuousGrabLibrary::Callbacks() {
    VGCCallbacks callbacks{.userData = this, .errors = ErrorCallbacks()};
    callbacks.validateGrabBuffer = [](VGCDigitizer, HostId buffer, std::int64_t mode, void* bridge) {
        return CallBack(bridge, nullptr, [&](auto& system, auto digitizer, auto& thread) {
            const std::int64_t number = BufferNumberOf(buffer);
            return number != 0 ? system.ValidateGrabBuffer(digitizer, number, mode, thread) : 0;
        });
    };
    callbacks.control = [](VGCDigitizer, std::int64_t type, std::int64_t value, VGCThread caller, void* bridge) {
        return CallBack(bridge, caller, [&](auto& system, auto digitizer, auto& thread) {
            return system.DigitizerControl(digitizer, type, TypedValue::FromInt64(value), thread);
        });
    };
    callbacks.controlDouble = [](VGCDigitizer, std::int64_t type, double value, VGCThread caller, void* bridge) {
        return CallBack(bridge, caller, [&](auto& system, auto digitizer, auto& thread) {
            return system.DigitizerControl(digitizer, type, TypedValue::FromDouble(value), thread);
        });
    };
    callbacks.grab = [](VGCDigitizer, HostId buffer, std::int64_t mode, void* bridge) {
        return CallBack(bridge, nullptr, [&](auto& system, auto digitizer, auto& thread) {
            const std::int64_t number = BufferNumberOf(buffer);
            return number != 0 ? system.DigitizerGrab(digitizer, number, mode, thread) : 0;
        });
    };
    callbacks.grabWait = [](VGCDigitizer, std::int64_t waitFlag, void* bridge) {
        return CallBack(bridge, nullptr, [&](auto& system, auto digitizer, auto& thread) {
            return system.DigitizerGrabWait(digitizer, waitFlag, thread);
        });
    };
    callbacks.stopContinuousGrab = [](VGCDigitizer, void* bridge) {
        return CallBack(bridge, nullptr, [](auto& system, auto digitizer, auto& thread) {
            return system.DigitizerStopContinuousGrab(digitizer, thread);
        });
    };
    callbacks.inquire = [](VGCDigitizer, std::int64_t type, void* result, void* bridge) {
        return CallBack(bridge, nullptr, [&](auto& system, auto digitizer, auto& thread) {
            return system.DigitizerInquire(digitizer, type, result, thread);
        });
    };
    return callbacks;
}
