#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

// The interface of vyxgrabc.dll, the host installation's optional library for continuous grabs. The module binds its
// entry points by name, and the library drives the digitizer through the callbacks that it is given.

inline constexpr wchar_t kGrabLibraryName[] = L"vyxgrabc.dll";

/// The library's handle of one digitizer.
using VGCDigitizer = void*;
/// The module's state for a calling thread, which the library only passes back.
using VGCThread = void*;

enum class VGCResult : std::int64_t {
    Success = 0,
    InvalidPointer = 1,
    InvalidDigitizer = 2,
    OutOfMemory = 3,
    FirstInvalidParameter = 4,
    LastInvalidParameter = 13,
    Failed = 14,
    FailedToo = 15,
    InvalidBuffer = 17,
    ControlNotSupported = 18,
};

/// Read and write the error of a thread. Texts have room for 320 characters; a null thread is ignored.
struct VGCErrorCallbacks {
    std::uint32_t size = sizeof(VGCErrorCallbacks);
    std::uint32_t version = 2;
    std::int64_t (*getErrorCode)(VGCThread thread) = nullptr;
    void (*getMainText)(VGCThread thread, wchar_t* text) = nullptr;
    /// Index 0 gives the number of sub-codes.
    std::int64_t (*getSubCode)(VGCThread thread, std::int64_t index) = nullptr;
    void (*getSubText)(VGCThread thread, std::int64_t index, wchar_t* text) = nullptr;
    void (*setError)(VGCThread thread, std::int64_t code, std::int64_t subCode1, std::int64_t subCode2,
                     std::int64_t subCode3) = nullptr;
    void (*setMainText)(VGCThread thread, const wchar_t* text) = nullptr;
    void (*setSubText)(VGCThread thread, std::int64_t index, const wchar_t* text) = nullptr;
    std::int64_t (*getError)(VGCThread thread, std::int64_t request, void* first, void* second, void* third,
                             void* fourth) = nullptr;
};
static_assert(sizeof(VGCErrorCallbacks) == 72);

/// The digitizer's own operations. Each returns the operation's result, or 0 when it did nothing. Only the two controls
/// name a thread, and with a null thread they run in the context of the calling thread, as the others always do.
struct VGCCallbacks {
    std::uint32_t size = sizeof(VGCCallbacks);
    std::uint32_t version = 1;
    std::int64_t (*validateGrabBuffer)(VGCDigitizer, HostId buffer, std::int64_t grabMode, void* userData) = nullptr;
    std::int64_t (*control)(VGCDigitizer, std::int64_t type, std::int64_t value, VGCThread, void* userData) = nullptr;
    std::int64_t (*controlDouble)(VGCDigitizer, std::int64_t type, double value, VGCThread, void* userData) = nullptr;
    std::int64_t (*grab)(VGCDigitizer, HostId buffer, std::int64_t grabMode, void* userData) = nullptr;
    std::int64_t (*grabWait)(VGCDigitizer, std::int64_t waitFlag, void* userData) = nullptr;
    std::int64_t (*stopContinuousGrab)(VGCDigitizer, void* userData) = nullptr;
    std::int64_t (*inquire)(VGCDigitizer, std::int64_t type, void* result, void* userData) = nullptr;
    void* userData = nullptr;
    VGCErrorCallbacks errors;
};
static_assert(sizeof(VGCCallbacks) == 144 && offsetof(VGCCallbacks, userData) == 64);

extern "C" {

/// The library copies the callbacks.
VGCResult VGCdigAlloc(HostId system, HostId digitizerId, const VGCCallbacks* callbacks, VGCDigitizer* digitizer);
VGCResult VGCdigFree(VGCDigitizer digitizer);
VGCResult VGCdigControl(VGCDigitizer digitizer, std::int64_t type, std::int64_t value, VGCThread thread);
VGCResult VGCdigControlDouble(VGCDigitizer digitizer, std::int64_t type, double value, VGCThread thread);
VGCResult VGCdigGrabAbortEx(VGCDigitizer digitizer, double value, VGCThread thread);
VGCResult VGCdigGrabContinuous(VGCDigitizer digitizer, HostId buffer, VGCThread thread);
VGCResult VGCdigHalt(VGCDigitizer digitizer, VGCThread thread);
/// V_CONTINUOUS_GRAB_SUPPORT needs no digitizer.
VGCResult VGCdigInquire(VGCDigitizer digitizer, std::int64_t type, void* result, VGCThread thread);

} // extern "C"
