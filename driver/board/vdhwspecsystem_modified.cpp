// What a hook thread does when the kernel driver reports the end of a grab.

#include "driver/board/cbufmodifiedinternalhook.h"
#include "driver/board/framecopy.h"
#include "driver/board/grabmemory.h"
#include "driver/board/vdhwspecbufferinfo.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/framework/cbufmodifiedhook.h"
#include "driver/kernel/pixellayout.h"
#include "foundation/clog.h"
#include "host/calls.h"
#include "host/constants.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t kTraceModifiedHook = 68;
constexpr std::uint32_t kTraceFrameHook = 179;
constexpr std::uint32_t kTraceSentinels = 441;
constexpr std::uint32_t kTraceFrameDone = 486;
constexpr std::uint32_t kTraceInVideoMemory = 488;

constexpr int kBufferMaskBits = 16;

/// Returns false when the process cannot see the buffer.
bool StampBuffer(HostId buffer, std::int64_t timeStamp) {
    void* pixels = nullptr;
    HostBufferInquire(buffer, V_HOST_ADDRESS, &pixels);
    if (pixels)
        std::memcpy(pixels, &timeStamp, sizeof(timeStamp));
    return pixels != nullptr;
}

void StampVideoMemory(const BufferDescriptor& buffer, std::int64_t timeStamp) {
    HostBufferControl(buffer.hostBufferId, V_LOCK_FOR_BOARD, V_DEFAULT);
    if (!StampBuffer(buffer.hostVisibleId, timeStamp))
        std::fputs("\n Vm buffer not locked", stdout);
    HostBufferControl(buffer.hostBufferId, V_UNLOCK, V_DEFAULT);
}

} // namespace

void CBufModifiedInternalHook::OnModified(VDDeviceSystem& system, HostId eventId, const HOOK_ELEMENT_INFO& event) {
    static_cast<VDHwSpecSystem&>(system).OnBufferModified(eventId, event);
}

void VDHwSpecSystem::OnBufferModified(HostId eventId, const HOOK_ELEMENT_INFO& event) {
    const auto digitizer = std::static_pointer_cast<VDHwSpecDigitizerInfo>(FindDigitizer(event.digitizerIndex));
    if (!digitizer)
        return;
    const auto buffer = std::static_pointer_cast<VDHwSpecBufferInfo>(FindBuffer(event.bufferNumber));
    const CHwSpecDigProperties& properties = digitizer->Properties();
    const std::uint64_t grabBuffers = event.bufferMask % (1u << parameters_.videoDeviceCount);
    const bool hasFrame = std::has_single_bit(grabBuffers);
    const bool endsFrame = properties.fieldUpdateMode == 0 || event.endsFrame != 0;
    // A buffer made while the grab was pending may have taken the freed one's number; by number alone it would get
    // the old grab's frame, its modified hook and its grab-end hook.
    if (!buffer || buffer->descriptor.hostVisibleId != event.hostBufferId) {
        // A buffer freed during its grab takes no frame, but the grab has ended: uncounted, it would hold up the end of
        // every later grab on the digitizer.
        if (hasFrame && endsFrame)
            digitizer->UserHookHandler().SignalGrabEvents(*this, event.setFrameEnd != 0);
        return;
    }
    const TraceField device{Tag("Dev"), properties.deviceNumber};
    Trace(TraceSwitch::Hooks, *this, kTraceFrameDone, device, {Tag("UIdx"), event.bufferMask % (1u << kBufferMaskBits)},
          {Tag("HIdx"), event.bufferMask >> kBufferMaskBits});

    if (hasFrame)
        DeliverFrame(*digitizer, *buffer, event, std::countr_zero(grabBuffers));
    else
        WriteGrabSentinels(*digitizer, GrabSentinels::kEveryVideoDevice);
    if (!endsFrame)
        return;

    // The application may free the buffer as soon as it hears of the frame.
    const HostId hostBuffer = buffer->descriptor.hostVisibleId;
    if (hasFrame)
        digitizer->UserHookHandler().SignalGrabEvents(*this, event.setFrameEnd != 0);
    if (event.callModifiedHook != 0) {
        Trace(TraceSwitch::Hooks, *this, kTraceModifiedHook, {Tag("b_Id"), hostBuffer},
              {Tag("D_id"), properties.deviceNumber});
        CBufModifiedHook::OnModified(*this, eventId, event);
    }
    if (event.signalFrameHook && properties.grabEndHook.function && event.grabKind == GrabKind::Completed &&
        !(hasFrame && properties.grabEndSuppressed)) {
        Trace(TraceSwitch::Hooks, *this, kTraceFrameHook, device);
        digitizer->UserHookHandler().SignalHookThread(properties.digitizerIndex, hostBuffer);
    }
}

void VDHwSpecSystem::DeliverFrame(VDHwSpecDigitizerInfo& digitizer, const VDHwSpecBufferInfo& buffer,
                                  const HOOK_ELEMENT_INFO& event, std::size_t videoDevice) {
    const CHwSpecDigProperties& properties = digitizer.Properties();
    const BufferDescriptor& destination = buffer.descriptor;
    const bool stamp = properties.stampFrames == V_ENABLE;
    if (event.memoryKind == MemoryKind::Board) {
        Trace(TraceSwitch::Hooks, *this, kTraceInVideoMemory, {Tag("Dst"), destination.hostVisibleId});
        if (stamp)
            StampVideoMemory(destination, event.timeStamp);
        return;
    }
    if (event.copyFromInternal == 0) {
        if (stamp)
            StampBuffer(destination.hostVisibleId, event.timeStamp);
        return;
    }

    std::lock_guard guard(digitizer.GrabMemoryLock());
    const HostId grabBuffer = properties.surfaces.grabBufferIds[videoDevice];
    if (grabBuffer == 0)
        return;
    if (stamp)
        StampBuffer(grabBuffer, event.timeStamp);
    FrameCopy(*this, properties, event, grabBuffer, destination, buffer.GetStagedFrame()).Run();
}

void VDHwSpecSystem::WriteGrabSentinels(VDHwSpecDigitizerInfo& digitizer, std::int64_t videoDevice) {
    constexpr std::int64_t kOutOfBounds = 255;

    std::lock_guard guard(digitizer.GrabMemoryLock());
    const CHwSpecDigProperties& properties = digitizer.Properties();
    const VSurfacesInfo& surfaces = properties.surfaces;
    const bool visible = surfaces.allocated && surfaces.hostAddress != 0;
    const std::int64_t size = visible ? surfaces.pitch * surfaces.lines * BytesPerPixel(surfaces.pixelCode) : 0;
    const GrabSentinels sentinels{properties.sizeX, properties.sizeY, properties.bitsPerPixel / 8,
                                  parameters_.videoDeviceCount};
    const std::optional<std::vector<std::int64_t>> offsets = sentinels.Offsets(videoDevice, size);
    for (const std::int64_t offset : offsets.value_or(std::vector<std::int64_t>{}))
        std::memcpy(reinterpret_cast<void*>(surfaces.hostAddress + offset), &GrabSentinels::kValue,
                    sizeof(GrabSentinels::kValue));
    const std::int64_t last = offsets && !offsets->empty() ? offsets->back() : 0;
    Trace(TraceSwitch::Hooks, *this, kTraceSentinels, {Tag("UIDX"), offsets ? videoDevice : kOutOfBounds},
          {Tag("Src"), surfaces.hostAddress}, {Tag("Dst"), surfaces.hostAddress + last});
}
