#pragma once

#include <cstdint>
#include <functional>

class VDGeniCamDeviceSystem;

/// A system's entry in the table of those that the host's object-free events may reach. A free hook's user data is
/// the entry's key, never the system itself: the host runs the hooks that it found when the object began to be freed,
/// so it may still call a hook that was removed a moment before, after its system has gone.
///
/// The system owns its entry. Any thread may call; the table's lock is not held while a system is called.
class FreeEventTarget {
public:
    /// Under a key that no system has had before.
    explicit FreeEventTarget(VDGeniCamDeviceSystem& system);
    FreeEventTarget(const FreeEventTarget&) = delete;
    FreeEventTarget& operator=(const FreeEventTarget&) = delete;
    ~FreeEventTarget() { Leave(); }

    void* Key() const { return reinterpret_cast<void*>(key_); }
    /// From now on the key reaches nothing. Waits for the calls that have reached the system already.
    void Leave();

    /// Calls `handler` with the key's system, unless it has left.
    static void Reach(void* key, const std::function<void(VDGeniCamDeviceSystem&)>& handler);

private:
    const std::uintptr_t key_;
};
