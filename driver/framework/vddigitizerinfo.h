#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "driver/command/hostbufferinfo.h"
#include "driver/framework/cdrvlist.h"
#include "driver/framework/userhooksignal.h"
#include "driver/kernel/dcfregisterimage.h"
#include "driver/kernel/digitizerrequest.h"
#include "foundation/cerror.h"
#include "foundation/criticalsection.h"

class CDigProcessHdler;
class ContinuousGrabLibrary;
class VDDeviceSystem;
class VDDriverThreadContext;

/// An entry of a digitizer's log. A board that keeps one derives its entries from this.
class CDigitizerLog : public CDrvListLink {};

/// The camera behind a digitizer, on a board that starts and stops its camera together with a grab.
class DigitizerCompanion {
public:
    virtual ~DigitizerCompanion() = default;
    /// V_AUTOMATIC when the module is to stop the acquisition at the end of a grab.
    virtual std::int64_t GetMode() const = 0;
    virtual void OnProcessArming() = 0;
};

/// A hold of a digitizer's lock 0, which a control passes down to whoever must give the lock up for a while.
using DigitizerGuard = std::unique_lock<CriticalSection>;

/// The module's record of one digitizer.
///
/// The system's digitizer table owns it and shares it with whoever works on the digitizer. Lock 0 serialises grabs and
/// controls; the getters and setters take no lock.
class VDDigitizerInfo : public CLogProvider {
public:
    /// `systemDevice` and `traceInstance` make the trace identity.
    VDDigitizerInfo(std::int64_t systemDevice, std::wstring dataFormat, std::int64_t traceInstance,
                    std::shared_ptr<DigitizerRequest> request, const DcfRegisterImage& registerImage);
    ~VDDigitizerInfo() override;

    DigitizerRequest& Request() const { return *request_; }
    CHwSpecDigProperties& Properties() const { return request_->properties; }
    const DcfRegisterImage& RegisterImage() const { return registerImage_; }
    const std::wstring& DataFormat() const { return dataFormat_; }
    std::int64_t GetDefaultMode() const { return V_AUTOMATIC; }

    /// The index in the system's digitizer table.
    void SetProperty01(std::int64_t index) { index_ = index; }
    std::int64_t GetProperty01() const { return index_; }
    /// The host's id of the digitizer.
    void SetProperty02(HostId id) { request_->hostId = id; }
    HostId GetProperty02() const { return request_->hostId; }

    void SetSourceSizeX(std::int64_t value) { Properties().sourceSizeX = value; }
    std::int64_t GetSourceSizeX() const { return Properties().sourceSizeX; }
    void SetSourceOffsetX(std::int64_t value) { Properties().sourceOffsetX = value; }
    std::int64_t GetSourceOffsetX() const { return Properties().sourceOffsetX; }
    void SetSourceSizeY(std::int64_t value) { Properties().sourceSizeY = value; }
    std::int64_t GetSourceSizeY() const { return Properties().sourceSizeY; }
    void SetSourceOffsetY(std::int64_t value) { Properties().sourceOffsetY = value; }
    std::int64_t GetSourceOffsetY() const { return Properties().sourceOffsetY; }
    void SetGrabDirectionX(std::int64_t value) { Properties().grabDirectionX = value; }
    std::int64_t GetGrabDirectionX() const { return Properties().grabDirectionX; }
    void SetGrabDirectionY(std::int64_t value) { Properties().grabDirectionY = value; }
    std::int64_t GetGrabDirectionY() const { return Properties().grabDirectionY; }
    void SetGrabPeriod(double milliseconds) { Properties().grabPeriodMs = milliseconds; }
    /// In whole milliseconds.
    std::int64_t GetGrabPeriod() const { return static_cast<std::int64_t>(Properties().grabPeriodMs); }
    /// In frames per second; 0 while the period is unknown.
    double GetGrabFrameRate() const;
    void SetGrabTimeout(std::int64_t milliseconds) { Properties().grabTimeoutMs = milliseconds; }
    std::int64_t GetGrabTimeout() const { return Properties().grabTimeoutMs; }
    void SetGrabStartMode(std::int64_t value) { Properties().grabStartMode = value; }
    std::int64_t GetGrabStartMode() const { return Properties().grabStartMode; }
    void SetGrabTriggerState(std::int64_t value) { Properties().triggerState = value; }
    std::int64_t GetGrabTriggerState() const { return Properties().triggerState; }
    void SetProperty4775(std::int64_t value) { Properties().control4775 = value; }
    std::int64_t GetProperty4775() const { return Properties().control4775; }
    void SetProcessTimeout(std::int64_t milliseconds) { processTimeoutMs_ = milliseconds; }
    std::int64_t GetProcessTimeout() const { return processTimeoutMs_; }
    void SetCorruptedFrameError(std::int64_t value) { Properties().corruptedFrameError = value; }
    std::int64_t GetCorruptedFrameError() const { return Properties().corruptedFrameError; }
    void SetProperty15(std::int64_t value) { Properties().property15 = value; }
    std::int64_t GetProperty15() const { return Properties().property15; }
    void SetProperty16(std::int64_t value) { Properties().property16 = value; }
    std::int64_t GetProperty16() const { return Properties().property16; }
    void SetProperty17(std::int64_t value) { Properties().property17 = value; }
    std::int64_t GetProperty17() const { return Properties().property17; }
    void SetProperty18(std::int64_t value) { Properties().property18 = value; }
    std::int64_t GetProperty18() const { return Properties().property18; }
    void SetProperty20(std::int64_t value) { Properties().property20 = value; }
    std::int64_t GetProperty20() const { return Properties().property20; }

    void SetName(std::wstring name);
    std::wstring GetName() const;
    /// Lock 0 guards the list.
    std::vector<std::wstring>& GetNameList() { return nameList_; }
    void SetNameList(const std::vector<std::wstring>& names) { nameList_ = names; }

    /// Lock 0 or lock 1, for `std::lock_guard`. Both are recursive.
    CriticalSection& Lock(std::size_t index) { return locks_.at(index); }
    CriticalSection& FirstLock() { return Lock(0); }
    void LockFirst() { FirstLock().lock(); }
    void UnlockFirst() { FirstLock().unlock(); }

    /// The statistics of the latest grab-and-process run.
    ProcessCounters GetIndexedState() const;
    /// Ignores statistics older than those held, since several hook threads may deliver them out of order.
    void SetIndexedState(const ProcessCounters& counters);
    void ResetIndexedState();

    /// Wakes the threads of the hook that the module signals itself, V_GRAB_END.
    UserHookSignal& FrameHookSignal() const { return *frameHookSignal_; }
    const std::shared_ptr<UserHookSignal>& SharedFrameHookSignal() const { return frameHookSignal_; }

    /// Null until the first grab-and-process run.
    std::shared_ptr<CDigProcessHdler> ProcessHandler() const;
    /// Returns false, without taking the handler, once the digitizer is being freed.
    bool SetProcessHandler(std::shared_ptr<CDigProcessHdler> handler);
    /// The bridge, created on first use; null once the digitizer is being freed.
    std::shared_ptr<ContinuousGrabLibrary> GetContinuousGrabBridge(VDDeviceSystem& system);
    /// Ends grab-and-process and the continuous grab for good. Call it while the digitizer is still in the table and
    /// can still grab, and without lock 0: it waits for a thread that takes it.
    void ReleaseProcessHandler(VDDriverThreadContext& thread);

    /// Records an error when the list holds a container.
    virtual void CheckBufferContainers(std::span<const HostBufferInfo> buffers, VDDriverThreadContext& thread);

    // What a board may want to hear of; nothing happens by default.

    virtual DigitizerCompanion* Companion() { return nullptr; }
    virtual void OnAcquisitionStart(std::int64_t /*value*/) {}
    virtual void OnAcquisitionStop(std::int64_t /*value*/) {}
    /// Announces a run in which each trigger starts `frameCount` frames.
    virtual CError DefaultStatus(bool /*triggered*/, std::int64_t /*frameCount*/) { return {}; }
    virtual void OnSpecialProcessBuffers(std::span<const HostBufferInfo> /*buffers*/) {}
    virtual void OnProcessBuffersReleased(std::span<const HostBufferInfo> /*buffers*/) {}
    virtual void OnProcessEnding(VDDriverThreadContext& /*thread*/) {}
    virtual void OnLastGrabQueued() {}
    virtual void OnProcessStopped() {}

    std::atomic<std::int64_t> controlState = V_ENABLE;
    /// V_ENABLE: the host hears of a grab even when the buffer's flag is clear.
    std::atomic<std::int64_t> control4372 = V_ENABLE;
    std::atomic<std::int64_t> grabMonitor = V_ENABLE;
    std::atomic<std::int64_t> continuousBuffer = 0; ///< The number of the buffer that a continuous grab fills.

protected:
    CDrvList<CDigitizerLog> log_;

private:
    const DcfRegisterImage registerImage_;
    const std::shared_ptr<DigitizerRequest> request_;
    const std::wstring dataFormat_;
    const std::shared_ptr<UserHookSignal> frameHookSignal_ = std::make_shared<UserHookSignal>();
    std::atomic<std::int64_t> index_ = 0;
    std::atomic<std::int64_t> processTimeoutMs_ = V_INFINITE;
    std::array<CriticalSection, 2> locks_{CriticalSection(LockRank::Digitizer0), CriticalSection(LockRank::Digitizer1)};
    std::vector<std::wstring> nameList_;

    mutable CriticalSection stateLock_; ///< Guards the next four; nothing is called while it is held.
    std::wstring name_;
    ProcessCounters indexedState_;
    std::shared_ptr<CDigProcessHdler> processHandler_;
    bool released_ = false;

    CriticalSection bridgeLock_; ///< Held while the library loads.
    std::shared_ptr<ContinuousGrabLibrary> bridge_;
    bool bridgeReleased_ = false;
};
