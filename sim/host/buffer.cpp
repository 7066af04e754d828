#include "sim/host/buffer.h"

#include "host/owners.h"

#include <mutex>

namespace sim {
namespace {

/// The event of a plain grab can arrive after its buffer has joined a processing list. It has no index in that list.
bool IsProcessEvent(HostId event) {
    const HostErrorScope noIndexIsNoError;
    std::int64_t index = -1;
    HostBufferGetHookInfo(event, V_BUFFER_INDEX, &index);
    return index >= 0;
}

} // namespace

Buffer::Buffer(std::int64_t attributes, HostId ownerSystem, std::initializer_list<Setting> settings)
    : Object(BufferType(attributes), ownerSystem, settings) {}

std::optional<PixelView> Buffer::RequirePixels() const {
    if (const PixelView pixels = Pixels(); pixels.HasMemory())
        return pixels;
    Fail(V_ERROR_INVALID_PARAMETER, L"The buffer's memory is not mapped.");
    return std::nullopt;
}

std::optional<std::int64_t> Buffer::InquireBookkeeping(std::int64_t type, void* result) {
    switch (type) {
    case V_BUFFER_USER_AREA:
        return Answer(result, AddressValue(&userArea_));
    case V_GRAB_STATE:
        return Answer(result, grabState_);
    case V_CONTAINER_IMAGE:
    case V_BUFFER_INQUIRE_1193:
        return Answer(result, V_NULL);
    default:
        return InquireIdentity(type, result);
    }
}

bool Buffer::ControlBookkeeping(std::int64_t type, std::int64_t value) {
    switch (type) {
    case V_GRAB_STATE:
        grabState_ = value;
        return true;
    case V_DRIVER_EVENT:
        // Several hook threads deliver frames at once, and each goes on to `OnModified` by itself.
        CurrentThread().driverEvent = value;
        if (const auto event = Find(value); event && !event->OwnerSystem())
            event->SetOwnerSystem(OwnerSystem());
        return true;
    case V_OBJECT_NAME:
        Object::Control(type, value);
        return true;
    default:
        return false;
    }
}

void Buffer::SetHook(std::int64_t event, Hook hook) {
    const std::int64_t type = event & ~V_UNHOOK;
    if (type != V_BUFFER_HOOK_GRABBED && type != V_BUFFER_HOOK_NOT_GRABBED)
        return Object::SetHook(event, hook);
    const bool unhook = event & V_UNHOOK;
    const std::lock_guard guard(processLock_);
    if (type == V_BUFFER_HOOK_NOT_GRABBED) {
        processHooks_.notGrabbed = unhook ? Hook{} : hook;
    } else {
        processHooks_.grabbed = unhook ? Hook{} : hook;
        processHooks_.application = unhook ? Hook{} : CurrentThread().processFunction;
    }
}

void Buffer::RunProcessHook(Hook ProcessHooks::*which, std::int64_t hookType, HostId event) {
    // Each hook is read at its turn: the application's function may have stopped the processing.
    std::unique_lock guard(processLock_);
    const Hook hook = processHooks_.*which;
    guard.unlock();
    if (hook.function && (which != &ProcessHooks::application || IsProcessEvent(event)))
        hook.function(hookType, event, hook.userData);
}

void Buffer::OnModified(const Region& region, std::int64_t flags) {
    const HostId event = std::exchange(CurrentThread().driverEvent, 0);
    grabState_ = 0;
    if (flags & (V_MODIFIED_GRAB_CANCELLED | V_MODIFIED_GRAB_SKIPPED)) {
        const std::int64_t kind = flags & V_MODIFIED_GRAB_CANCELLED ? V_BUFFER_CANCELLED : V_BUFFER_SKIPPED;
        if (event)
            RunProcessHook(&ProcessHooks::notGrabbed, kind, event);
        return;
    }
    RunHooks(V_MODIFIED_BUFFER, {{V_BUFFER_ID, Id()},
                                 {V_REGION_OFFSET_X, region.x},
                                 {V_REGION_OFFSET_Y, region.y},
                                 {V_REGION_SIZE_X, region.width},
                                 {V_REGION_SIZE_Y, region.height}});
    if (event && flags & V_MODIFIED_GRAB_DONE) {
        RunProcessHook(&ProcessHooks::application, V_MODIFIED_BUFFER, event);
        RunProcessHook(&ProcessHooks::grabbed, V_MODIFIED_BUFFER, event);
    }
}

} // namespace sim
