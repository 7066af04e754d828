#pragma once

#include "foundation/criticalsection.h"
#include "foundation/queuelock.h"

#include <atomic>
#include <memory>

/// Holds a process-wide object that is created once, on first use, and that can be destroyed and created anew. Declare
/// it `constinit`. It has no destructor, so that it still serves while the module's other statics are destroyed.
template <typename T>
class LazyInstance {
public:
    /// The object, made by `create` (which returns a `std::unique_ptr`) if there is none. It becomes visible to other
    /// threads only when it is complete.
    template <typename Create>
    T& Get(Create create) {
        if (T* instance = Peek())
            return *instance;
        const QueueLock::Guard lock(creationLock_);
        if (!Peek())
            instance_.store(create().release(), std::memory_order_release);
        return *Peek();
    }

    T& Get() {
        return Get([] { return std::make_unique<T>(); });
    }

    /// The object if it exists, else null.
    T* Peek() const { return instance_.load(std::memory_order_acquire); }

    /// No other thread may still be using the object.
    void Destroy() { std::unique_ptr<T>(instance_.exchange(nullptr)).reset(); }

private:
    std::atomic<T*> instance_ = nullptr;
    QueueLock creationLock_;
};
