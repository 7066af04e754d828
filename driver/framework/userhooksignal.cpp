#include "driver/framework/userhooksignal.h"

#include <algorithm>
#include <atomic>

namespace {

/// A handler that falls further behind than this misses the oldest frames.
constexpr std::size_t kMaxBacklog = 64;

} // namespace

void UserHookSignal::Signal(std::int64_t digitizerIndex, HostId buffer) {
    std::lock_guard guard(lock_);
    if (const auto listener = std::ranges::find(listeners_, true, &Listener::armed); listener != listeners_.end()) {
        Complete(*listener, {digitizerIndex, buffer});
    } else if (!listeners_.empty()) {
        if (backlog_.size() == kMaxBacklog) {
            backlog_.pop_front();
        }
        backlog_.push_back({digitizerIndex, buffer});
    }
}

void UserHookSignal::Arm(EventWaitRecord& request, OVERLAPPED& overlapped) {
    std::lock_guard guard(lock_);
    auto listener = std::ranges::find(listeners_, &request, &Listener::request);
    if (listener == listeners_.end()) {
        listener = listeners_.insert(listener, {&request, &overlapped, false});
    }
    if (backlog_.empty()) {
        ResetEvent(overlapped.hEvent);
        std::atomic_ref(overlapped.Internal) = STATUS_PENDING;
        listener->armed = true;
    } else {
        Complete(*listener, backlog_.front());
        backlog_.pop_front();
    }
}

void UserHookSignal::Withdraw(const EventWaitRecord& request) {
    std::lock_guard guard(lock_);
    std::erase_if(listeners_, [&](const Listener& listener) { return listener.request == &request; });
    if (listeners_.empty()) {
        backlog_.clear();
    }
}

void UserHookSignal::Complete(Listener& listener, FrameEnd frameEnd) {
    HOOK_ELEMENT_INFO& event = listener.request->event;
    event.eventCode = HOOK_ELEMENT_INFO::kBoardEvent;
    event.hostBufferId = frameEnd.buffer;
    event.digitizerIndex = frameEnd.digitizerIndex;
    listener.armed = false;
    std::atomic_ref(listener.overlapped->Internal) = 0;
    SetEvent(listener.overlapped->hEvent);
}
