#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/criticalsection.h"

class VDBaseSystem;
class VDDeviceDriver;
class VDDriverThreadContext;

/// Holds the process's one driver and the two driver-wide locks from load to unload.
///
/// Both locks, and the system list's, take their places in the lock order of docs/architecture.md. A system is built
/// and destroyed under none of them.
class CVDDeviceDriverWrapper {
public:
    static CVDDeviceDriverWrapper& Instance() { return instance_; }

    /// The driver, created on first use. Null when it cannot be created; the next call tries again.
    VDDeviceDriver* GetDriver() {
        VDDeviceDriver* driver = driver_.load(std::memory_order_acquire);
        return driver != nullptr ? driver : CreateDriver();
    }

    /// Guards the thread contexts, their links to the systems, and the command timing table.
    CriticalSection& GlobalLock() { return globalLock_; }
    /// Lets one digitizer allocation run in the process at a time.
    CriticalSection& DigitizerAllocationLock() { return digitizerAllocationLock_; }

private:
    CVDDeviceDriverWrapper() = default;
    ~CVDDeviceDriverWrapper();
    VDDeviceDriver* CreateDriver();

    static CVDDeviceDriverWrapper instance_;

    std::atomic<VDDeviceDriver*> driver_ = nullptr;
    CriticalSection creationLock_;
    CriticalSection globalLock_{LockRank::Global};
    CriticalSection digitizerAllocationLock_{LockRank::DigitizerAllocation};
};

inline VDDeviceDriver* GetDriverInstance() {
    return CVDDeviceDriverWrapper::Instance().GetDriver();
}

/// The calling thread's context with its thread object for the system made current, for code that runs outside a
/// command. Null when there is no driver, or when the thread is new and the number names no system.
VDDriverThreadContext* GetCallingThreadContext(std::int64_t systemNumber);

/// Record and read the calling thread's error code on behalf of a system.
void SetThreadErrorForSystem(const VDBaseSystem& system, std::int32_t code);
std::int64_t GetThreadErrorForSystem(const VDBaseSystem& system);
