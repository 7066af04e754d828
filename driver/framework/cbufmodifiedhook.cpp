#include "driver/framework/cbufmodifiedhook.h"

#include <algorithm>

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/framework/cdigprocesshdler.h"
#include "driver/framework/vddevicesystem.h"

namespace {

std::int64_t ModificationFlags(const HOOK_ELEMENT_INFO& event, bool byDigitizer) {
    const std::int64_t flags = V_MODIFIED_BY_DRIVER | (event.firstCounters.divisor != 0 ? V_MODIFIED_RATE_VALID : 0);
    switch (event.grabKind) {
    case GrabKind::Cancelled:
        return flags | (byDigitizer ? V_MODIFIED_GRAB_CANCELLED : V_MODIFIED_BY_COPY);
    case GrabKind::Skipped:
        return flags | (byDigitizer ? V_MODIFIED_GRAB_SKIPPED : V_MODIFIED_BY_COPY);
    default:
        return flags | (byDigitizer ? V_MODIFIED_GRAB_DONE : 0);
    }
}

void ReportCorruptedFrame(const VDDeviceSystem& system, const HOOK_ELEMENT_INFO& event, bool processing) {
    VDDriverThreadContext* thread = GetCallingThreadContext(system.SystemNumber());
    if (thread == nullptr) {
        return;
    }
    wchar_t texts[4][kErrorTextLength] = {};
    thread->ClearError();
    thread->SetError(event.errorCode, event.subCode);
    thread->GetError(ErrorRequest::Texts, {texts[0], texts[1], texts[2], texts[3]});
    thread->ClearError();
    ReportHostError(processing ? L"VdigProcess" : L"VdigGrab", event.errorCode, texts[0], texts[1], texts[2], texts[3]);
}

} // namespace

void CBufModifiedHook::OnModified(VDDeviceSystem& system, HostId eventId, const HOOK_ELEMENT_INFO& event) {
    const auto digitizer = system.FindDigitizer(event.digitizerIndex);
    const auto buffer = system.FindBuffer(event.bufferNumber);
    if (digitizer && digitizer->control4372 != V_ENABLE && buffer && !buffer->GetFlag()) {
        HostBufferControl(event.hostBufferId, V_GRAB_STATE, V_GRAB_DROPPED);
        return;
    }
    // The host calls the handler's buffer hooks after the application's callback, which may free the digitizer.
    const auto handler = digitizer ? digitizer->ProcessHandler() : nullptr;

    const HostId visibleId = buffer ? buffer->descriptor.hostVisibleId : 0;
    std::int64_t sizeX = event.sizeX;
    std::int64_t sizeY = event.sizeY;
    if (visibleId != 0 && digitizer) {
        if (event.counters.frameCount != 0) {
            digitizer->SetIndexedState(event.counters);
        }
        sizeX = std::min(sizeX, buffer->descriptor.sizeX);
        sizeY = std::min(sizeY, buffer->descriptor.sizeY);
        if (event.corrupted != 0 && digitizer->GetCorruptedFrameError() == V_ENABLE) {
            ReportCorruptedFrame(system, event, handler && handler->IsRunning());
        }
        HostGenericControl(visibleId, V_DRIVER_EVENT, eventId);
    }

    if (const HostId target = visibleId != 0 ? visibleId : event.hostBufferId; target != 0) {
        HostBufferModified(target, event.offsetX, event.offsetY, sizeX, ModificationFlags(event, digitizer != nullptr),
                           V_ALL_BANDS, sizeY, static_cast<std::int64_t>(event.firstCounters.Rate()));
    }
}
