/*
 * Counts a digitizer's pending grabs and turns that count into Windows events on which other
 * threads wait for a frame start, a frame end or the end of a grab. Queuing a grab raises the
 * count and clears events, finishing one lowers it and sets them, and forgetting or closing sets
 * them so that waiters return. One lock keeps count and events in step, but it is not held during
 * the wait itself.
 */
#include "driver/board/cuserhookhdler.h"

#include "driver/framework/userhooksignal.h"
#include "foundation/clog.h"
#include "foundation/waittime.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::uint32_t kTraceWaitFrameStart = 456;
constexpr std::uint32_t kTraceWaitGrabEnd = 457;
constexpr std::uint32_t kTraceWaitFrameEnd = 458;
constexpr std::uint32_t kTraceWaitResult = 460;
constexpr std::uint32_t kTraceGrabEnd = 461;
constexpr std::uint32_t kTraceFrameEnd = 463;

} // namespace

// The flag goes up with the event and comes down only in `Reset`. It can stay true after a wait
// has consumed the event, which costs one needless `ResetEvent`.
void CUserHookHdler::GrabEvent::Set() {
    maybeSet_ = true;
    SetEvent(Handle());
}

void CUserHookHdler::GrabEvent::Reset() {
    if (std::exchange(maybeSet_, false))
        ResetEvent(Handle());
}

CUserHookHdler::CUserHookHdler(CHwSpecDigProperties& properties, UserHookSignal& frameHook)
    : properties_(properties), frameHook_(frameHook) {}

bool CUserHookHdler::IsValid() const {
    return frameStart_.Handle() && frameEnd_.Handle() && grabEnd_.Handle() && abort_.Handle() && grabStart_.Handle();
}

void CUserHookHdler::CountGrab() {
    std::lock_guard abortGuard(abortLock_);
    std::lock_guard guard(lock_);
    // After `Close` the events must stay set, so a late grab neither counts nor clears them.
    if (closed_)
        return;
    if (properties_.UseCount() == 0) {
        // What is still set belongs to earlier grabs, and would end a wait for this one at once.
        abort_.Reset();
        frameEnd_.Reset();
    }
    properties_.IncrementCounter();
    grabsForgotten_ = false;
    grabStart_.Reset();
    frameStart_.Reset();
    grabEnd_.Reset();
}

void CUserHookHdler::UncountGrab() {
    std::lock_guard guard(lock_);
    properties_.DecrementCounter();
    if (properties_.UseCount() == 0) {
        frameEnd_.Set();
        grabEnd_.Set();
    }
}

void CUserHookHdler::SignalGrabEvents(const CLogProvider& provider, bool setFrameEnd) {
    std::lock_guard guard(lock_);
    const bool synchronous = properties_.grabMode == V_SYNCHRONOUS;
    // Read before the decrement, so 1 means that this is the last grab. With two pending
    // asynchronous grabs, the first call sees 2 and leaves the grab end clear; the second sees 1
    // and sets it, unless that is suppressed.
    const std::int64_t pending = properties_.UseCount();
    properties_.DecrementCounter();

    if (!synchronous && setFrameEnd) {
        Trace(TraceSwitch::Digitizers, provider, kTraceFrameEnd, {Tag("Dig"), properties_.deviceNumber});
        frameEnd_.Set();
    }
    // While another thread's grab is pending the event must stay clear, or that thread would return without its frame.
    if (synchronous ? pending <= 1 : pending == 1 && !properties_.grabEndSuppressed) {
        Trace(TraceSwitch::Digitizers, provider, kTraceGrabEnd, {Tag("Dig"), properties_.deviceNumber});
        grabEnd_.Set();
    }
}

void CUserHookHdler::ForgetGrabs() {
    std::lock_guard guard(lock_);
    properties_.ResetCounter();
    grabsForgotten_ = true;
    // The abort event alone would wake only one of several waiting threads.
    frameEnd_.Set();
    grabEnd_.Set();
}

void CUserHookHdler::Close() {
    std::lock_guard guard(lock_);
    closed_ = true;
    // Takes `lock_` a second time on this thread, so the lock has to be recursive.
    ForgetGrabs();
    // `HasNothingToWaitFor` never cuts a frame start wait short, so only this event can release
    // it.
    frameStart_.Set();
}

bool CUserHookHdler::ExpectFrameEnd(std::int64_t pendingGrabs) {
    std::lock_guard guard(lock_);
    // If the caller counted 2 grabs and one has ended since, 1 < 2 refuses, and the frame end
    // already signalled is kept.
    if (closed_ || properties_.UseCount() < pendingGrabs)
        return false;
    frameEnd_.Reset();
    return true;
}

bool CUserHookHdler::HasNothingToWaitFor(std::int64_t waitFlag) {
    std::lock_guard guard(lock_);
    if (waitFlag == V_GRAB_FRAME_START || properties_.UseCount() != 0)
        return false;
    if (waitFlag == V_GRAB_NEXT_FRAME)
        return !properties_.continuousGrab;
    return properties_.grabMode == V_SYNCHRONOUS || !properties_.grabEndSuppressed;
}

bool CUserHookHdler::Wait(const CLogProvider& provider, std::int64_t waitFlag, std::int64_t timeoutMs) {
    const auto [event, traceCode] = waitFlag == V_GRAB_END ? std::pair(grabEnd_.Handle(), kTraceWaitGrabEnd)
                                    : waitFlag == V_GRAB_NEXT_FRAME
                                        ? std::pair(frameEnd_.Handle(), kTraceWaitFrameEnd)
                                        : std::pair(frameStart_.Handle(), kTraceWaitFrameStart);
    Trace(TraceSwitch::Digitizers, provider, traceCode, {Tag("Evt"), event});

    // The abort event comes first, so that the wait which an abort ends also consumes it.
    const std::array events{abort_.Handle(), event};
    const DWORD result = HasNothingToWaitFor(waitFlag)
                             ? WAIT_OBJECT_0 + 1
                             : WaitForMultipleObjects(events.size(), events.data(), FALSE, ToWaitTime(timeoutMs));
    Trace(TraceSwitch::Digitizers, provider, kTraceWaitResult, {Tag("Res"), result});
    // True for the event, for an abort and for nothing to wait for; a time-out or a failed wait
    // gives a larger value and so false.
    return result < WAIT_OBJECT_0 + events.size();
}

void CUserHookHdler::SignalHookThread(std::int64_t digitizerIndex, HostId buffer) {
    ++frameHookSignals_;
    frameHook_.Signal(digitizerIndex, buffer);
}
