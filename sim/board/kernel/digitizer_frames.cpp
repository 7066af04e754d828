/*
 * Passes the frames of a simulated input to the queued grabs. The thread in Run waits until the
 * scenario's clock calls for a frame, PassFrame takes the front grab, Capture makes its transfers
 * and posts the hook events, and FinishFrontGrab retires the grab or readies it for its next
 * frame. Capture gives up the kernel lock while it copies, so frameInProgress_ marks the time in
 * which the front grab must stay in the queue. A raised idleWaiters_ asks for that time to end
 * early.
 */
#include "sim/board/kernel/digitizer.h"

#include "foundation/scopeguard.h"

#include <utility>

namespace sim {
namespace {

/// Time stamps count nanoseconds.
constexpr std::int64_t kTimeStampFrequency = std::nano::den;

// The addresses fill the array from the front, so {a, b, 0, 0} counts 2. The count is a divisor in
// ReportTransfer, and CheckGrab refuses an internal grab whose first address is zero.
std::size_t VideoDeviceCount(const ScalerBlock& scaler) {
    return std::ranges::find(scaler.grabBufferAddresses, 0u) - scaler.grabBufferAddresses.begin();
}

// With the lower field first, transfer 0 is even and transfer 1 odd; otherwise transfer 0 is odd
// and transfer 1 even.
std::int64_t FieldIndex(const GrabSetup& program, int transferIndex) {
    return (transferIndex == 0) == program.IsLowerFieldFirst() ? HOOK_ELEMENT_INFO::kEvenField
                                                               : HOOK_ELEMENT_INFO::kOddField;
}

} // namespace

void Digitizer::Run() {
    const KernelLock lock;
    const Clock& clock = Machine::Instance().scenario.clock;
    TimePoint lastFrame = Now();
    while (!shutDown_) {
        const Clock current = clock;
        const auto interrupted = [&] { return shutDown_ || clock != current; };
        if (current == Clock::RealTime) {
            const auto period = FramePeriod();
            // An interruption ends the wait early, and the loop reads the clock again. With a
            // period of 40 ms and a last frame at 0, waking at 40 sets lastFrame to 40. Waking at
            // 100 sets it to 80, so the next frame is due at 120 and not at once.
            if (wake_.WaitUntil(lastFrame + period, interrupted))
                continue;
            // When this thread is late it catches up gently: a burst of frames would be missed through no fault of the
            // module.
            lastFrame = std::max(lastFrame + period, Now() - period / 2);
            PassFrame(Now() + period);
        } else {
            // Of the clocks that reach this branch, only the unpaced one lets this thread pass
            // frames. With the others it waits for an interruption alone.
            wake_.Wait(
                [&] { return interrupted() || (current == Clock::Unpaced && idleWaiters_ == 0 && CanCapture()); });
            if (!interrupted())
                PassFrame(Now() + kPatience);
            lastFrame = Now();
        }
    }
}

bool Digitizer::PassFrame(TimePoint patience) {
    wake_.Wait([this] { return !frameInProgress_ && idleWaiters_ == 0; });
    if (shutDown_)
        return false;
    // The number is used up even if nothing captures the frame, because the stepped clock derives
    // its time from nextFrame_.
    const std::int64_t frame = nextFrame_++;
    if (!CanCapture()) {
        // A grab that still waits for its trigger or for ArmProcess misses nothing, so the queue
        // has to be empty.
        if (queue_.empty() && IsLocked() && !Connector().stalled)
            CountMissedFrame();
        return false;
    }

    // Must be set before Capture gives up the lock. The guard clears it on both ways out, or
    // AwaitIdle would go on waiting.
    frameInProgress_ = true;
    const ScopeGuard idle([this] {
        frameInProgress_ = false;
        Wake();
    });
    if (!Capture(queue_.front(), frame, patience)) {
        // Capture also gives up for the sake of an idle waiter, and a frame lost that way is not
        // counted.
        if (idleWaiters_ == 0)
            CountMissedFrame();
        return false;
    }
    FinishFrontGrab();
    return true;
}

bool Digitizer::CanCapture() const {
    if (queue_.empty() || inputStopped_ || Connector().stalled || !IsLocked())
        return false;
    return !queue_.front().awaitsTrigger && (queue_.front().processTag == 0 || processArmed_);
}

/// The board overwrites no internal grab buffer that is still being read, and a continuous grab does not run away from
/// its hook threads.
bool Digitizer::HasRoom(const Grab& grab) {
    EventQueue& events = Events(kKernelHookFrameDone);
    // The tag is that of the last event that reported this buffer. Polling may send the hook
    // thread an empty event, so this test is not free of side effects.
    if (grab.program.scaler.internalGrab != 0)
        return events.PollHandled(internalBufferEvents_[nextVideoDevice_]);
    return !grab.continuous || !events.HasBacklog();
}

bool Digitizer::Capture(const Grab& grab, std::int64_t frame, TimePoint patience) {
    for (int index = 0; index < grab.program.TransfersPerFrame(); ++index) {
        // An idle waiter satisfies the wait too, so it is tested again. It can stop a frame
        // between two transfers, and then no frame end is notified.
        if (!wake_.WaitUntil(patience, [&] { return idleWaiters_ > 0 || HasRoom(grab); }) || idleWaiters_ > 0)
            return false;
        if (index == 0) {
            Notify(kKernelHookGrabStart, grab);
            Notify(kKernelHookFrameStart, grab);
        }
        const GrabTransfer transfer{frame, index, static_cast<int>(nextVideoDevice_)};
        // Requests can be served during the copy. The grab stays in place because TakeGrabs waits
        // for frameInProgress_ to clear before it erases.
        const bool written = KernelLock::Without([&] { return TransferGrab(board_.number, grab.program, transfer); });
        const bool corrupt = std::exchange(Connector().corruptNextFrame, false);
        ReportTransfer(grab, transfer,
                       !written  ? errors::GrabBufferTooSmall
                       : corrupt ? errors::ImageCorrupt
                                 : ErrorId{});
    }
    Notify(kKernelHookFrameEnd, grab);
    return true;
}

void Digitizer::FinishFrontGrab() {
    Grab& grab = queue_.front();
    if (grab.doneEvent)
        SetEvent(grab.doneEvent);
    // A continuous grab stays at the front. While the trigger is enabled, it needs a new trigger
    // for each frame.
    if (grab.continuous)
        grab.awaitsTrigger = IsTriggerEnabled();
    else
        queue_.pop_front();
    Machine::Instance().progress.Notify();
}

void Digitizer::CountMissedFrame() {
    if (processArmed_ && counters_.frameCount > 0)
        ++counters_.framesMissed;
}

HOOK_ELEMENT_INFO Digitizer::MakeEvent(std::int64_t digitizerIndex) const {
    // A stepped clock tells the time by its frames, so that rates come out exact.
    const bool stepped = Machine::Instance().scenario.clock == Clock::Stepped;
    // PassFrame has already advanced nextFrame_, so frame 4 is stamped with 5 periods, which is
    // 200 ms at 40 ms each.
    const std::chrono::nanoseconds time = stepped ? nextFrame_ * FramePeriod() : Now().time_since_epoch();

    HOOK_ELEMENT_INFO event;
    event.eventCode = HOOK_ELEMENT_INFO::kBoardEvent;
    event.source = deviceNumber_;
    event.digitizerIndex = digitizerIndex;
    event.processIndex = HOOK_ELEMENT_INFO::kNoProcessIndex;
    event.timeStamp = time.count();
    event.firstCounters = event.secondCounters = {static_cast<std::uint64_t>(time.count()), kTimeStampFrequency};
    return event;
}

HOOK_ELEMENT_INFO Digitizer::MakeGrabEvent(const Grab& grab) const {
    const ScalerBlock& scaler = grab.program.scaler;
    const ScalerRegion& scaled = scaler.transfer.scaled.destination;
    HOOK_ELEMENT_INFO event = MakeEvent(grab.digitizerIndex);
    event.hostBufferId = scaler.buffer.hostVisibleId;
    event.bufferNumber = scaler.buffer.destinationNumber;
    event.processIndex = scaler.buffer.processIndex;
    // The larger size is reported: a width of 640 scaled to 320 gives 640, scaled to 1280 it gives
    // 1280.
    event.sizeX = std::max<std::int64_t>(grab.program.properties.sizeX, scaled.width);
    event.sizeY = std::max<std::int64_t>(grab.program.properties.sizeY, scaled.height);
    event.memoryKind = MemoryKind::Host;
    event.callModifiedHook = 1;
    event.endsFrame = 1;
    return event;
}

void Digitizer::Notify(std::uint64_t hookClass, const Grab& grab) const {
    if (EventQueue& events = Events(hookClass); events.HasListeners())
        events.Post(MakeGrabEvent(grab));
}

void Digitizer::ReportTransfer(const Grab& grab, const GrabTransfer& transfer, ErrorId error) {
    const GrabSetup& program = grab.program;
    const bool internal = program.scaler.internalGrab != 0;
    HOOK_ELEMENT_INFO event = MakeGrabEvent(grab);
    event.copyFromInternal = internal;
    event.bufferMask = std::uint64_t{1} << transfer.videoDevice;
    if (!internal)
        event.memoryKind = program.scaler.transfer.plain.destinationKind;
    event.setFrameEnd = 1;
    event.signalFrameHook = 1;
    event.endsFrame = transfer.index + 1 == program.TransfersPerFrame();
    event.corrupted = error.code != 0;
    event.errorCode = error.code;
    event.subCode = error.subCode;
    if (program.properties.fieldUpdateMode != 0) {
        event.fieldIndex = FieldIndex(program, transfer.index);
        Notify(event.fieldIndex == HOOK_ELEMENT_INFO::kOddField ? kKernelHookOddFieldEnd : kKernelHookEvenFieldEnd,
               grab);
    }
    // A process counts whole frames, so of two transfers just the second changes the counters. The
    // event copies them afterwards and so includes its own frame.
    if (grab.processTag != 0 && event.endsFrame) {
        CountFrame(event);
        event.counters = counters_;
    }

    lastFrameEvent_ = Events(kKernelHookFrameDone).Post(event);
    if (internal) {
        // HasRoom holds this buffer back until the event is handled. The buffers take turns: with
        // three of them the order is 0, 1, 2, 0.
        internalBufferEvents_[nextVideoDevice_] = lastFrameEvent_;
        nextVideoDevice_ = (nextVideoDevice_ + 1) % VideoDeviceCount(program.scaler);
    }
}

void Digitizer::CountFrame(const HOOK_ELEMENT_INFO& event) {
    if (counters_.frameCount == 0)
        counters_.firstTimeStamp = event.timeStamp;
    // Counts the intervals between frames. Frames at 0, 40 and 80 ms give a frameCount of 3 and a
    // rateFrameCount of 2, and 2 intervals in 80 ms make 25 frames a second.
    counters_.rateFrameCount = counters_.frameCount++;
    counters_.lastTimeStamp = event.timeStamp;
    // One frame has no rate yet.
    counters_.frequency = counters_.rateFrameCount == 0 ? 0 : kTimeStampFrequency;
    counters_.framesCorrupted += event.corrupted;
}

} // namespace sim
