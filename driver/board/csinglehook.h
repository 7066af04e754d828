#pragma once

#include "driver/board/vdhwspecdigitizerinfo.h"

#include <memory>

/// Runs what the application has put into one hook slot of a digitizer. Its hook thread owns it, and it keeps the
/// digitizer's record alive, so that the function may even free the digitizer.
template <typename EventInfo>
class CSingleHook : public CBaseHook<EventInfo> {
public:
    CSingleHook(std::shared_ptr<VDHwSpecDigitizerInfo> digitizer, const HookSlot& slot)
        : digitizer_(std::move(digitizer)), slot_(slot) {}

    void Call(VDDeviceSystem&, HostId eventId, const EventInfo&) override { CurrentSlot().Call(eventId); }

private:
    HookSlot CurrentSlot() const {
        std::lock_guard guard(digitizer_->UserHookHandler().SlotLock());
        return slot_;
    }

    const std::shared_ptr<VDHwSpecDigitizerInfo> digitizer_;
    const HookSlot& slot_;
};
