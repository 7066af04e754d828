#pragma once

#include <atomic>

/// A lock whose callers queue behind one another, each waiting on an event of its own that it makes only when it has
/// to wait. It needs neither set-up nor tear-down, so that it serves at any time in the life of the module, and it
/// holds no kernel object while nobody waits. It is not recursive. Hold it through `QueueLock::Guard`.
class QueueLock {
public:
    /// Holds the lock from construction to destruction. The caller's place in the queue lives in the guard.
    class Guard {
    public:
        explicit Guard(QueueLock& lock);
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard();

    private:
        friend class QueueLock;

        QueueLock& lock_;
        std::atomic<Guard*> next_ = nullptr;
        /// Made by this caller before it links itself behind its predecessor, who signals it on leaving.
        std::atomic<void*> event_ = nullptr;
        std::atomic<bool> granted_ = false;
    };

    constexpr QueueLock() = default;
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    void Enter(Guard& self);
    void Leave(Guard& self);

    /// The last caller in the queue, or null when the lock is free.
    std::atomic<Guard*> last_ = nullptr;
};
