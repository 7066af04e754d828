#pragma once

#include "driver/kernel/processrecords.h"
#include "sim/board/kernel/digitizersettings.h"
#include "sim/board/kernel/eventqueue.h"
#include "sim/board/kernel/machine.h"
#include "sim/board/video/transfers.h"

#include <deque>
#include <functional>

namespace sim {

/// The event queues of a device, by kernel hook type.
using EventQueues = std::map<std::uint64_t, EventQueue>;

/// One acquisition path in the kernel driver: its settings, its queue of grabs and the thread that lets frames pass.
/// Its device and its input share it with that thread. Every operation runs under the kernel lock, which it may give up
/// while it waits for a frame in progress. After `ShutDown` it touches neither board nor event queues again.
class Digitizer : public std::enable_shared_from_this<Digitizer> {
public:
    Digitizer(Board& board, EventQueues& events, const DigitizerAllocRecord& record);

    bool IsComplete() const { return complete_; }
    void ShutDown();

    // Settings and the input.

    Status Control(std::int64_t type, std::int64_t value);
    Status Inquire(std::int64_t type, std::int64_t& value) const;
    Status SetReference(std::int64_t type, std::int64_t level);
    Status Hook(const DigitizerHookRecord& record);
    DetectedInputInfo DetectInput() const;
    void ReportSignalChange();

    // The queue.

    /// Sets `doneEvent`, when there is one, as the grab ends.
    Status QueueGrab(const GrabRecord& record, HANDLE doneEvent);
    void HaltContinuousGrab();
    /// Cancels what a context has queued, but for a continuous grab.
    void CancelGrabsOf(std::uint64_t contextId);
    void ForgetDoneEventsOf(std::uint64_t contextId);
    bool HasSingleGrabOf(std::uint64_t contextId) const;
    int QueuedGrabs() const;
    int StartableGrabs() const;
    int HeldGrabs() const;
    /// Whether the hook threads are done with the last frame grabbed. One that may still be in it is told to report.
    bool IsLastFrameHandled() { return Events(kKernelHookFrameDone).PollHandled(lastFrameEvent_); }

    // Grab-and-process.

    Status AddProcessGrab(ProcessStartRecord& record);
    void ArmProcess(bool firstStart);
    /// With a scaler block, the grab goes into the buffer that it describes from now on.
    Status RequeueProcessGrab(std::uint64_t tag, const ScalerBlock* scaler);
    Status RemoveProcessGrab(std::uint64_t tag);

    // Frames.

    /// Lets one frame pass, and tells whether it was grabbed. It waits until `patience` for the module to make room.
    bool PassFrame(TimePoint patience);
    /// Has the thread look again at the clock, the input and the event queues.
    void Wake() { wake_.Notify(); }

private:
    struct Grab {
        GrabSetup program;
        std::int64_t digitizerIndex = 0;
        std::uint64_t contextId = 0;
        std::uint64_t processTag = 0;
        bool continuous = false;
        bool awaitsTrigger = false;
        HANDLE doneEvent = nullptr;
    };
    using GrabFilter = std::function<bool(const Grab&)>;

    InputState& Connector() const { return board_.inputs[deviceNumber_]; }
    VideoSignal Signal() const;
    bool IsLocked() const;
    std::chrono::nanoseconds FramePeriod() const;
    bool IsTriggerEnabled() const;

    static Grab MakeGrab(const GrabRecord& record);
    Status CheckGrab(const GrabRecord& record) const;
    void Enqueue(Grab grab);
    void Trigger();
    void AbortGrabs();
    /// Waits for the frame in progress. No other begins while the caller keeps the kernel lock.
    void AwaitIdle();
    std::vector<Grab> TakeGrabs(const GrabFilter& matches);
    void CancelGrabs(const GrabFilter& matches);
    void AwaitLastFrameHandled();

    void Run();
    bool CanCapture() const;
    bool HasRoom(const Grab& grab);
    bool Capture(const Grab& grab, std::int64_t frame, TimePoint patience);
    void FinishFrontGrab();
    void CountMissedFrame();

    EventQueue& Events(std::uint64_t hookClass) const { return events_[hookClass | deviceNumber_]; }
    HOOK_ELEMENT_INFO MakeEvent(std::int64_t digitizerIndex) const;
    HOOK_ELEMENT_INFO MakeGrabEvent(const Grab& grab) const;
    void Notify(std::uint64_t hookClass, const Grab& grab) const;
    void ReportTransfer(const Grab& grab, const GrabTransfer& transfer, ErrorId error);
    void CountFrame(const HOOK_ELEMENT_INFO& event);

    Board& board_;
    EventQueues& events_;
    const int deviceNumber_;
    const bool complete_;
    const DcfInfoRegisters dcf_;
    DigitizerSettings settings_;
    std::optional<std::int64_t> cameraHookIndex_; ///< The digitizer's table index while V_CAMERA_PRESENT is hooked.
    std::array<FilterTable, 3> filters_{};

    std::deque<Grab> queue_; ///< The grab in progress stays at the front until it ends.
    std::map<std::uint64_t, Grab> processGrabs_;
    bool processArmed_ = false;
    ProcessCounters counters_;

    std::int64_t nextFrame_ = 0;
    std::size_t nextVideoDevice_ = 0;
    PerVideoDevice<std::uint64_t> internalBufferEvents_{}; ///< The event that last announced each internal grab buffer.
    std::uint64_t lastFrameEvent_ = 0;

    Condition wake_;
    bool threadStarted_ = false;
    bool inputStopped_ = false;
    bool shutDown_ = false;
    bool frameInProgress_ = false;
    int idleWaiters_ = 0;
};

} // namespace sim
