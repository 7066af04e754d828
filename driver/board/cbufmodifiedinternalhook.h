#pragma once

#include "driver/framework/cbasehook.h"

/// Hands each finished grab of a digitizer to the board system, which completes it. It keeps no state.
class CBufModifiedInternalHook : public HookHandler {
public:
    void Call(VDDeviceSystem& system, HostId eventId, const HOOK_ELEMENT_INFO& event) override {
        OnModified(system, eventId, event);
    }
    static void OnModified(VDDeviceSystem& system, HostId eventId, const HOOK_ELEMENT_INFO& event);
};
