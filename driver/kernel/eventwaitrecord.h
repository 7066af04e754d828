#pragma once

#include "driver/kernel/hookelementinfo.h"
#include "driver/kernel/kernelrequestrecord.h"

/// Kernel hook types. Those of a digitizer carry its device number in their low bits.
inline constexpr std::uint64_t kKernelHookIndexMask = 0xFFFF;
inline constexpr std::uint64_t kKernelHookOddFieldEnd = 0x10050000;   ///< V_GRAB_FIELD_END_ODD.
inline constexpr std::uint64_t kKernelHookEvenFieldEnd = 0x10060000;  ///< V_GRAB_FIELD_END_EVEN.
inline constexpr std::uint64_t kKernelHookGrabStart = 0x10070000;     ///< V_GRAB_START.
inline constexpr std::uint64_t kKernelHookFrameEnd = 0x10090000;      ///< V_GRAB_HOOK_13.
inline constexpr std::uint64_t kKernelHookFrameStart = 0x100A0000;    ///< V_GRAB_FRAME_START.
inline constexpr std::uint64_t kKernelHookCameraPresent = 0x10110000; ///< V_CAMERA_PRESENT.
inline constexpr std::uint64_t kKernelHookFrameDone = 0x90000000; ///< A grab has ended; runs the buffer-modified copy.

/// V_GRAB_END. The module signals it itself, and its low bits carry the digitizer's table index.
inline constexpr std::uint64_t kKernelHookGrabEnd = 0x10080000;

/// The system's buffer-modified hook, which has no index.
inline constexpr std::uint64_t kKernelHookSystem = 0x80000000;

/// Replaces the hook type in every pending wait when the machine has returned from sleep.
inline constexpr std::uint64_t kKernelHookReturnFromSleep = 0x8000000;

/// Whether a wait for this hook type goes to the kernel driver.
constexpr bool IsKernelSignalledHook(std::uint64_t hookType) {
    switch (hookType & ~kKernelHookIndexMask) {
    case kKernelHookOddFieldEnd:
    case kKernelHookEvenFieldEnd:
    case kKernelHookGrabStart:
    case kKernelHookFrameEnd:
    case kKernelHookFrameStart:
    case kKernelHookCameraPresent:
    case kKernelHookFrameDone:
        return true;
    default:
        return hookType == kKernelHookSystem;
    }
}

/// Stays pending until an event of the hook type occurs. It carries no device header.
struct EventWaitRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_EVENT_WAIT;
    static constexpr std::uint64_t kMark = 0x19980312;

    EventWaitRecord() { header = {0, 0}; }

    std::uint64_t mark = kMark;
    std::uint64_t reserved96 = 0;
    std::uint64_t hookType = 0;
    HOOK_ELEMENT_INFO event; ///< Out.
    std::uint64_t reserved440 = 0;
};
WIRE_SIZE_WITH_FLOATS(EventWaitRecord, 448);
WIRE_OFFSET(EventWaitRecord, mark, 88);
WIRE_OFFSET(EventWaitRecord, hookType, 104);
WIRE_OFFSET(EventWaitRecord, event, 112);
