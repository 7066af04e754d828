#pragma once

#include "driver/kernel/bufferrecords.h"
#include "driver/kernel/threadrecords.h"
#include "sim/board/kernel/digitizer.h"

#include <set>

namespace sim {

/// One open handle of the kernel driver, with the objects made through it. The machine's device table owns it, and a
/// request in progress shares it. Every operation runs under the kernel lock.
class Device {
public:
    explicit Device(std::shared_ptr<Board> board) : board_(std::move(board)) {}

    /// Ends what is pending and frees what was left, as the handle closes. Returns how many objects that were, apart
    /// from those whose release was refused.
    int CleanUp();
    /// A request that would have released an object failed, so the object stays until the handle closes.
    void RefuseRelease() { ++refusedReleases_; }
    /// 0 unless the system is open.
    std::uint64_t SystemId() const { return systemId_; }
    void AddLiveObjects(LiveObjects& live) const;

    /// Returns whether the wait is complete already.
    bool ArmEventWait(EventWaitRecord& record, OVERLAPPED& overlapped);
    void CancelWaitsOfCallingThread();
    void ForEachEventQueue(const std::function<void(EventQueue&)>& action);

    Status Serve(DriverVersionRecord& record);
    Status Serve(DeviceCloseRecord& record);
    Status Serve(SystemOpenRecord& record);
    Status Serve(SystemControlRecord& record);
    Status Serve(SystemInquireRecord& record);

    Status Serve(ContextAllocRecord& record);
    Status Serve(ContextControlRecord& record);
    Status Serve(ContextInquireRecord& record);
    Status Serve(ContextFreeRecord& record);
    Status Serve(EventRegisterRecord& record);
    Status Serve(EventUnregisterRecord& record);
    Status Serve(ThreadAllocRecord& record);
    Status Serve(ThreadFreeRecord& record);
    Status Serve(ThreadControlRecord& record);
    Status Serve(ThreadInquireRecord& record);
    Status Serve(ThreadWaitRecord& record);
    Status Serve(ThreadWaitMultipleRecord& record);

    Status Serve(BufferAllocRecord& record);
    Status Serve(BufferReleaseRecord& record);
    Status Serve(BufferCommand0237Record& record);
    Status Serve(BufferControlRecord& record);
    Status Serve(QueueGrabBufferRecord& record);
    Status Serve(InternalBufferAllocRecord& record);
    Status Serve(InternalBufferFreeRecord& record);
    Status ServeCopy(BufferCopyRecord& record);
    Status ServeScaledCopy(BufferCopyRecord& record);

    Status Serve(DigitizerAllocRecord& record);
    Status Serve(DigitizerFreeRecord& record);
    Status Serve(DigitizerControlRecord& record);
    Status Serve(DigitizerInquireRecord& record);
    Status Serve(DigitizerBoardInquireRecord& record);
    Status Serve(DigitizerInquireValueRecord& record);
    Status Serve(DigitizerChannelRecord& record);
    Status Serve(DigitizerReferenceRecord& record);
    Status Serve(DigitizerHookRecord& record);
    Status Serve(DigitizerGrabRecord& record);
    Status Serve(DigitizerHaltRecord& record);
    Status Serve(DetectInputRecord& record);
    Status Serve(InputConfigRecord& record);
    Status Serve(ProcessStartRecord& record);
    Status Serve(ProcessArmRecord& record);
    Status Serve(ProcessStepRecord& record);
    Status Serve(ProcessStepOnThreadRecord& record);
    Status Serve(ProcessStopRecord& record);

private:
    /// The values of a kernel context, by control type.
    using Context = std::map<std::int64_t, std::int64_t>;
    /// Physical addresses in board memory, by handle.
    using Allocations = std::map<std::uint64_t, std::uint64_t>;

    std::optional<std::int64_t> InquireSystemValue(std::int64_t type) const;
    void CancelQueuedWork(std::uint64_t contextId);
    Status AwaitQueuedWork(std::uint64_t contextId, std::int64_t timeoutMs);
    HANDLE FindEvent(std::uint64_t eventId) const;
    std::vector<std::shared_ptr<Digitizer>> Digitizers() const;
    template <typename Action>
    Status WithDigitizer(std::uint64_t handle, Action action);

    std::shared_ptr<Board> board_;
    std::uint64_t systemId_ = 0; ///< 0 unless the system is open.
    TimePoint openedAt_;
    std::map<std::uint64_t, Context> contexts_;
    std::map<std::uint64_t, HANDLE> events_;
    std::map<std::uint64_t, HANDLE> registrations_;
    Allocations buffers_;
    Allocations internalBuffers_;
    std::map<std::uint64_t, std::shared_ptr<Digitizer>> digitizers_;
    std::set<std::uint64_t> inputConnections_;
    EventQueues eventQueues_;
    int refusedReleases_ = 0;
};

} // namespace sim
