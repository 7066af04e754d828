#pragma once

#include "foundation/lazyinstance.h"

#include <atomic>
#include <memory>
#include <mutex>

/// The process-wide instance of a class, created on first use. Any thread may call, also while the module's statics are
/// being destroyed.
///
/// Every board releases the library's instances when it closes, while another board may still be using them. So users
/// share the instance, and `Release` only gives up the process's own share.
template <typename Class>
class SharedInstance {
public:
    static std::shared_ptr<Class> Get() {
        Share& share = share_.Get();
        if (auto instance = share.load())
            return instance;

        const std::lock_guard lock(creationLock_);
        auto instance = share.load();
        if (!instance) {
            instance = std::make_shared<Class>();
            share = instance;
        }
        return instance;
    }

    /// Makes the next `Get` create a new instance. Returns whether there was one.
    static bool Release() { return share_.Get().exchange(nullptr) != nullptr; }

private:
    using Share = std::atomic<std::shared_ptr<Class>>;

    static inline constinit SlimLock creationLock_;
    static inline constinit LazyInstance<Share> share_;
};
