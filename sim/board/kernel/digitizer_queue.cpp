/*
 * Keeps the grabs that the frame thread serves. Requests are checked, turned into a Grab and
 * appended by Enqueue, which also starts the thread on first use. Grabs of a process are kept in
 * processGrabs_ as well, by tag, so that they can be queued again after each frame. Removal goes
 * through TakeGrabs, which first brings the frame thread to rest, since that thread works on the
 * front grab without the lock.
 */
#include "sim/board/kernel/digitizer.h"

#include <thread>
#include <utility>

namespace sim {
namespace {

// Cancelling a full queue posts one event per grab. These 1024 fit into the backlog of 2048 in
// EventQueue, so the two limits belong together.
constexpr std::size_t kMaxQueuedGrabs = 1024;

/// A handler that blocks, perhaps on a lock that the halting thread holds, delays a halt by no more than this.
constexpr std::chrono::seconds kHaltPatience{2};

} // namespace

Status Digitizer::QueueGrab(const GrabRecord& record, HANDLE doneEvent) {
    if (const Status status = CheckGrab(record); status.Failed())
        return status;
    Grab grab = MakeGrab(record);
    grab.doneEvent = doneEvent;
    Enqueue(grab);
    return kDone;
}

void Digitizer::HaltContinuousGrab() {
    // Unlike CancelGrabs, this posts no Cancelled event for the grab it removes.
    if (!TakeGrabs(&Grab::continuous).empty())
        AwaitLastFrameHandled();
}

void Digitizer::CancelGrabsOf(std::uint64_t contextId) {
    CancelGrabs([contextId](const Grab& grab) { return grab.contextId == contextId && !grab.continuous; });
}

// The grabs themselves stay queued and still run. FinishFrontGrab and CancelGrabs skip a null
// event.
void Digitizer::ForgetDoneEventsOf(std::uint64_t contextId) {
    for (Grab& grab : queue_) {
        if (grab.contextId == contextId)
            grab.doneEvent = nullptr;
    }
}

bool Digitizer::HasSingleGrabOf(std::uint64_t contextId) const {
    return std::ranges::any_of(queue_, [contextId](const Grab& grab) {
        return grab.contextId == contextId && !grab.continuous && grab.processTag == 0;
    });
}

int Digitizer::QueuedGrabs() const {
    return static_cast<int>(queue_.size());
}

int Digitizer::StartableGrabs() const {
    // Before arming, process grabs cannot start: 2 plain and 3 process grabs count as 2, and as 5
    // once armed.
    return processArmed_ ? QueuedGrabs() : static_cast<int>(std::ranges::count(queue_, 0u, &Grab::processTag));
}

int Digitizer::HeldGrabs() const {
    // A process grab counts whether or not it is queued at the moment. Its queued copies are left
    // out, or it would count twice.
    return static_cast<int>(std::ranges::count(queue_, 0u, &Grab::processTag) + std::ssize(processGrabs_));
}

Status Digitizer::AddProcessGrab(ProcessStartRecord& record) {
    if (const Status status = CheckGrab(record); status.Failed())
        return status;
    // A sequence that ran to its end is never stopped. The next run takes its place.
    if (std::exchange(processArmed_, false)) {
        // The tag serves as the predicate, so every grab with a nonzero tag goes. The flag is
        // cleared by now, so further grabs of the new run are added without wiping the earlier
        // ones.
        TakeGrabs(&Grab::processTag);
        processGrabs_.clear();
    }
    Grab grab = MakeGrab(record);
    grab.processTag = record.grabTag = Machine::Instance().NewId();
    // Stored before Enqueue, which takes its own copy, so the trigger state is read anew at each
    // requeue.
    processGrabs_[grab.processTag] = grab;
    Enqueue(grab);
    return kDone;
}

void Digitizer::ArmProcess(bool firstStart) {
    if (firstStart)
        counters_ = {};
    processArmed_ = true;
    Wake();
}

Status Digitizer::RequeueProcessGrab(std::uint64_t tag, const ScalerBlock* scaler) {
    const auto found = processGrabs_.find(tag);
    if (found == processGrabs_.end())
        return errors::InternalGrabBufferNotFound;
    if (queue_.size() >= kMaxQueuedGrabs)
        return errors::GrabQueueFull;
    // The new block replaces the stored one, so later requeues without a block use it too.
    if (scaler)
        found->second.program.scaler = *scaler;
    Enqueue(found->second);
    return kDone;
}

Status Digitizer::RemoveProcessGrab(std::uint64_t tag) {
    if (processGrabs_.erase(tag) == 0)
        return errors::InternalGrabBufferNotFound;
    TakeGrabs([tag](const Grab& grab) { return grab.processTag == tag; });
    // The process is disarmed with its last grab, so grabs added later wait for ArmProcess.
    if (processGrabs_.empty())
        processArmed_ = false;
    return kDone;
}

Digitizer::Grab Digitizer::MakeGrab(const GrabRecord& record) {
    return {.program = {record.request.properties, record.scaler},
            .digitizerIndex = record.request.index,
            .contextId = record.contextId,
            .continuous = record.continuous != 0};
}

Status Digitizer::CheckGrab(const GrabRecord& record) const {
    const CHwSpecDigProperties& properties = record.request.properties;
    const ScalerBlock& scaler = record.scaler;
    if (!complete_)
        return errors::DigitizerCannotGrab;
    if (std::min(properties.sizeX, properties.sizeY) < 2 ||
        std::max(properties.sizeX, properties.sizeY) > kMaxImageSize)
        return errors::InvalidSourceSizeOrOffset;
    if ((scaler.internalGrab != 0 ? scaler.grabBufferAddresses[0] : scaler.transfer.plain.destinationAddress) == 0)
        return errors::GrabBufferNeedsPhysicalAddress;
    // A continuous grab has to be halted before anything else can be queued.
    if (std::ranges::any_of(queue_, &Grab::continuous))
        return errors::ContinuousGrabActive;
    return queue_.size() < kMaxQueuedGrabs ? kDone : errors::GrabQueueFull;
}

/// A grab keeps the trigger state and the filter tables of the moment at which it is queued.
void Digitizer::Enqueue(Grab grab) {
    ScaledTransfer& scaled = grab.program.scaler.transfer.scaled;
    if (scaled.filtersRebuilt)
        filters_ = scaled.filters;
    else
        scaled.filters = filters_;
    grab.awaitsTrigger = IsTriggerEnabled();
    queue_.push_back(grab);

    // The detached thread holds a shared pointer, which keeps this object alive while Run is
    // active.
    if (!std::exchange(threadStarted_, true))
        std::thread(&Digitizer::Run, shared_from_this()).detach();
    Wake();
}

/// A trigger that finds no grab waiting for one is lost.
void Digitizer::Trigger() {
    const auto waiting = std::ranges::find_if(queue_, &Grab::awaitsTrigger);
    if (waiting != queue_.end())
        waiting->awaitsTrigger = false;
    Wake();
}

void Digitizer::AbortGrabs() {
    // The continuous grab goes first, or CancelGrabs would take it and report it as cancelled.
    HaltContinuousGrab();
    CancelGrabs([](const Grab&) { return true; });
}

void Digitizer::AwaitIdle() {
    // While the count is above zero, Capture stops waiting for room and PassFrame starts no frame.
    // It is a count and not a flag, so that several callers can wait at once. The second wake lets
    // PassFrame go on.
    ++idleWaiters_;
    Wake();
    wake_.Wait([this] { return !frameInProgress_; });
    --idleWaiters_;
    Wake();
}

std::vector<Digitizer::Grab> Digitizer::TakeGrabs(const GrabFilter& matches) {
    std::vector<Grab> taken;
    if (std::ranges::none_of(queue_, matches))
        return taken;
    AwaitIdle();
    // Matches are collected after the wait, since the frame in progress may complete and remove
    // its grab. The result can therefore be empty even though a match was found above.
    std::ranges::copy_if(queue_, std::back_inserter(taken), matches);
    std::erase_if(queue_, matches);
    return taken;
}

void Digitizer::CancelGrabs(const GrabFilter& matches) {
    for (const Grab& grab : TakeGrabs(matches)) {
        HOOK_ELEMENT_INFO event = MakeGrabEvent(grab);
        event.grabKind = GrabKind::Cancelled;
        Events(kKernelHookFrameDone).Post(event);
        if (grab.doneEvent)
            SetEvent(grab.doneEvent);
    }
}

/// Keeps the last frames of a continuous grab from being taken for the end of the next grab.
void Digitizer::AwaitLastFrameHandled() {
    // A hook thread that halts from its own handler would wait for itself until the patience ran
    // out.
    if (Events(kKernelHookFrameDone).IsListener(GetCurrentThreadId()))
        return;
    wake_.WaitUntil(Now() + kHaltPatience, [this] { return shutDown_ || IsLastFrameHandled(); });
}

} // namespace sim
