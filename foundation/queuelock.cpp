#include "foundation/queuelock.h"

#include "foundation/uniquehandle.h"

QueueLock::Guard::Guard(QueueLock& lock) : lock_(lock) {
    lock_.Enter(*this);
}

QueueLock::Guard::~Guard() {
    lock_.Leave(*this);
}

void QueueLock::Enter(Guard& self) {
    Guard* predecessor = last_.exchange(&self, std::memory_order_acq_rel);
    if (!predecessor)
        return;
    const UniqueHandle event = CreateAutoResetEvent();
    self.event_.store(event.get(), std::memory_order_relaxed);
    predecessor->next_.store(&self, std::memory_order_release);
    // The predecessor signals an event exactly once, after the grant, so that the event outlives its last use.
    // Without an event of its own, the caller can only wait by yielding.
    if (event)
        WaitForSingleObject(event.get(), INFINITE);
    while (!self.granted_.load(std::memory_order_acquire))
        SwitchToThread();
}

void QueueLock::Leave(Guard& self) {
    Guard* expected = &self;
    if (last_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel))
        return;
    // A successor has taken its place in the queue, and is about to link itself behind this caller.
    Guard* successor = nullptr;
    while (!(successor = self.next_.load(std::memory_order_acquire)))
        SwitchToThread();
    void* event = successor->event_.load(std::memory_order_relaxed);
    successor->granted_.store(true, std::memory_order_release);
    // A successor without an event may run on now and end its guard; one with an event waits for this signal.
    if (event)
        SetEvent(event);
}
