#pragma once

#include <cstdint>
#include <memory>

#include "driver/framework/cbasehook.h"
#include "driver/framework/cdrvlist.h"
#include "foundation/clogprovider.h"
#include "foundation/criticalsection.h"

class CHookThread;
class VDDriverThreadContext;

/// Owns the hook threads of one system: one thread for each hooked event, several for an event that is hooked again.
///
/// The system owns it, and command threads and hook threads call it. `lock_` guards the two lists; no thread is awaited
/// while it is held. Hook types are the kernel hook types of eventwaitrecord.h.
class CUserHook : public CLogProvider {
public:
    static constexpr std::uint64_t kAnyHookType = 0;

    /// What the threads of one hook type are doing.
    enum class Activity {
        None, ///< No thread serves the type any more.
        Idle, ///< Every event so far has been handled.
        Busy,
    };

    explicit CUserHook(VDDeviceSystem& system);
    ~CUserHook() override;

    /// Starts a thread that runs the handler for each event of the type, and returns once its first wait is armed.
    /// Returns false, with an error recorded, when there is no such thread afterwards.
    bool StartHookThread(std::uint64_t hookType, std::shared_ptr<HookHandler> handler, HostId hostObject,
                         VDDriverThreadContext& thread);
    /// Stops the oldest thread of the type, among those of `handler` if given, and returns false when there is none. It
    /// waits for a handler in progress, unless that handler is the caller; so hold no lock that a handler may want.
    bool StopHookThread(std::uint64_t hookType, const HookHandler* handler = nullptr);
    /// Stops every thread but the caller's.
    void StopAllHookThreads();

    bool IsInHookThread(std::uint64_t hookType) const;
    Activity GetActivity(std::uint64_t hookType) const;

private:
    /// Stops and deletes the threads of a list that satisfy the predicate, one at a time.
    template <typename Predicate>
    void StopHookThreads(CDrvList<CHookThread>& list, Predicate matches);

    VDDeviceSystem& system_;
    mutable CriticalSection lock_;
    CDrvList<CHookThread> active_;
    CDrvList<CHookThread> retired_; ///< Threads that stopped their own hook and so could not be awaited.
};
