#pragma once

#include <atomic>
#include <optional>

#include "driver/command/typedvalue.h"
#include "foundation/errorid.h"
#include "foundation/uniquehandle.h"
#include "host/vyxgrabc.h"

class VDDeviceSystem;
class VDDigitizerInfo;
class VDDriverThreadContext;

/// The bridge between one digitizer and the optional continuous-grab library. Without the library a control or an abort
/// goes straight to the digitizer, and a continuous grab is refused.
///
/// The digitizer record owns it. It has no lock: nothing changes between its construction and its destruction, and the
/// operations that the library calls back take their own.
class ContinuousGrabLibrary {
public:
    ContinuousGrabLibrary(const VDDigitizerInfo& digitizer, VDDeviceSystem& system);
    ContinuousGrabLibrary(const ContinuousGrabLibrary&) = delete;
    ContinuousGrabLibrary& operator=(const ContinuousGrabLibrary&) = delete;
    ~ContinuousGrabLibrary() { Unload(); }

    void GrabContinuous(std::int64_t buffer, VDDriverThreadContext& thread);
    void Halt(VDDriverThreadContext& thread);
    void GrabAbort(double value, VDDriverThreadContext& thread);
    void Control(std::int64_t type, TypedValue value, VDDriverThreadContext& thread);
    /// The library's answer to V_CONTINUOUS_GRAB_SUPPORT, or 0 without it.
    std::int64_t InquireSupport() const;
    /// The same without a digitizer, for which the library is loaded and unloaded again.
    static std::int64_t Probe();

    /// The driver error that a result of the library stands for.
    static std::optional<ErrorId> ErrorOf(VGCResult result);
    /// The callbacks with which the library reads and writes a thread's error.
    static VGCErrorCallbacks ErrorCallbacks();

private:
    bool BindEntryPoints();
    bool OpenDigitizer(HostId digitizerId);
    void Unload();
    VGCCallbacks Callbacks();
    template <typename Operation>
    static std::int64_t CallBack(void* bridge, VGCThread thread, Operation operation);
    static void ReportResult(VGCResult result, VDDriverThreadContext& thread);

    VDDeviceSystem& system_;
    const std::int64_t digitizerNumber_;
    std::atomic<bool> valid_ = false;
    UniqueModule module_;
    VGCDigitizer libraryDigitizer_ = nullptr;

    decltype(VGCdigAlloc)* alloc_ = nullptr;
    decltype(VGCdigFree)* free_ = nullptr;
    decltype(VGCdigControl)* control_ = nullptr;
    decltype(VGCdigControlDouble)* controlDouble_ = nullptr;
    decltype(VGCdigGrabAbortEx)* grabAbort_ = nullptr;
    decltype(VGCdigGrabContinuous)* grabContinuous_ = nullptr;
    decltype(VGCdigHalt)* halt_ = nullptr;
    decltype(VGCdigInquire)* inquire_ = nullptr;
};
