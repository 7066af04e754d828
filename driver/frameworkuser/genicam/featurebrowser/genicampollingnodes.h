#pragma once

#include "driver/frameworkuser/genicam/featurebrowser/sharednodemap.h"
#include "foundation/criticalsection.h"
#include "foundation/uniquehandle.h"
#include "host/owners.h"

#include <atomic>
#include <cstdint>
#include <map>

/// Polls a set of node maps from a host thread, so that the callbacks of nodes with a polling time fire.
///
/// Any thread may call it, but apart from `IsRunning` not from a node callback, nor with a digitizer's lock 0 held. The
/// thread lock serialises starting and stopping. The other guards the set and is held for a whole pass, so a node map
/// that has been removed is not touched again. Both come before lock 0, in the lock order of docs/architecture.md.
class GenICamPollingNodes {
public:
    /// A node map's last holder may let go of it under lock 0, so a poller that has stopped takes no lock here.
    ~GenICamPollingNodes() {
        if (IsRunning())
            Stop();
    }

    void Add(const SharedNodeMap& nodeMap);
    /// Returns how many node maps are left.
    std::size_t Remove(const SharedNodeMap& nodeMap);
    void Clear();
    bool IsEmpty() const;

    /// Starts anew, with the shortest polling time of the nodes as the period. Without one, no thread runs.
    void Start();
    void Stop();
    bool IsRunning() const { return running_; }
    /// In milliseconds; 0 while it does not poll.
    std::int64_t Period() const { return periodMs_; }

private:
    /// 0 when no node is polled.
    std::int64_t FindPeriod() const;
    static std::uint32_t ThreadProc(void* poller);
    void PollLoop();

    mutable CriticalSection lock_{LockRank::PollerSet};
    std::map<const GenApi::CNodeMapRef*, SharedNodeMap> nodeMaps_;

    CriticalSection threadLock_{LockRank::PollerThread};
    const UniqueHandle stopEvent_ = CreateManualResetEvent();
    UniqueHostThread thread_;
    std::atomic<bool> running_ = false;
    std::atomic<std::int64_t> periodMs_ = 0;
};
