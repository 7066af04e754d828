#pragma once

#include "driver/framework/cbasehook.h"

/// Tells the host that the board has finished with a buffer. It serves the system's hook threads, and the board layer
/// passes the events of finished grabs on to it. It keeps no state.
class CBufModifiedHook : public HookHandler {
public:
    void Call(VDDeviceSystem& system, HostId eventId, const HOOK_ELEMENT_INFO& event) override {
        OnModified(system, eventId, event);
    }

    static void OnModified(VDDeviceSystem& system, HostId eventId, const HOOK_ELEMENT_INFO& event);
};
