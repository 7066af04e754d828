#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "foundation/criticalsection.h"

/// Owns objects that the host refers to by their address, and so can tell whether such an address is one of them. Any
/// thread may call it.
///
/// An object found with Share stays alive for its finder even when another thread takes it in the meantime, so a
/// command that waits may go on reading it; and while it lives, no new object can be given its address.
template <typename T>
class OwnedObjects {
public:
    T& Add(std::unique_ptr<T> object) {
        std::lock_guard guard(lock_);
        T& added = *object;
        objects_.emplace(&added, std::move(object));
        return added;
    }

    /// The object at that address, or null. The address is not dereferenced.
    T* Find(const void* address) const {
        std::lock_guard guard(lock_);
        const auto entry = objects_.find(address);
        return entry != objects_.end() ? entry->second.get() : nullptr;
    }

    /// The object at that address, shared with the caller, or null.
    std::shared_ptr<T> Share(const void* address) const {
        std::lock_guard guard(lock_);
        const auto entry = objects_.find(address);
        return entry != objects_.end() ? entry->second : nullptr;
    }

    /// Runs `use` on the object at that address, unless there is none. No other thread can take the object meanwhile,
    /// so nothing that `use` does to it comes after its release.
    template <typename Use>
    void WhileOwned(const void* address, Use use) {
        std::lock_guard guard(lock_);
        if (const auto entry = objects_.find(address); entry != objects_.end())
            use(*entry->second);
    }

    /// Hands the object to the caller; null when another thread has taken it first. It is deleted when the last of
    /// those that share it lets it go.
    std::shared_ptr<T> Take(const void* address) {
        std::lock_guard guard(lock_);
        auto entry = objects_.extract(address);
        return entry ? std::move(entry.mapped()) : nullptr;
    }

private:
    mutable CriticalSection lock_;
    std::map<const void*, std::shared_ptr<T>> objects_;
};
