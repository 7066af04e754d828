#pragma once

#include "driver/kernel/hookelementinfo.h"
#include "host/types.h"

class VDDeviceSystem;

/// What a hook thread runs for each event. Several hook threads may call one object at the same time.
template <typename EventInfo>
class CBaseHook {
public:
    virtual ~CBaseHook() = default;

    /// `eventId` names the event to the host for as long as the call lasts.
    virtual void Call(VDDeviceSystem& system, HostId eventId, const EventInfo& event) = 0;
};

using HookHandler = CBaseHook<HOOK_ELEMENT_INFO>;
