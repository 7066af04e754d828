#pragma once

#include "driver/board/cuserhookhdler.h"
#include "driver/framework/cbasehook.h"
#include "driver/framework/vddigitizerinfo.h"

#include <vector>

/// The record of a digitizer of this board.
class VDHwSpecDigitizerInfo : public VDDigitizerInfo {
public:
    /// A hook thread that serves this digitizer. The thread owns the handler, whose address only identifies it.
    struct HookThread {
        std::uint64_t kernelHookType = 0;
        const HookHandler* handler = nullptr;
    };

    using VDDigitizerInfo::VDDigitizerInfo;

    CUserHookHdler& UserHookHandler() { return hookHandler_; }

    /// Lock 1. It keeps the grab memory in place for the hook threads, which must not wait for lock 0 because its
    /// holder may be waiting for them. Whoever changes the grab memory holds both, in the lock order of
    /// docs/architecture.md.
    CriticalSection& GrabMemoryLock() { return Lock(1); }

    std::vector<HookThread> hookThreads; ///< Lock 0 guards the list.

private:
    CUserHookHdler hookHandler_{Properties(), FrameHookSignal()};
};
