// The buffer commands that move data or a child, and buffer control.

#include <algorithm>
#include <cmath>

#include "driver/command/kernelrequest.h"
#include "driver/framework/bufferattributes.h"
#include "driver/framework/vddevicesystem.h"
#include "host/calls.h"

namespace {

/// Hands a data command's arguments to the host function that serves it. The last is the address of the caller's array.
template <typename Function, std::size_t Count>
std::int64_t AccessData(Function hostFunction, HostId buffer, const HostArguments<Count>& arguments) {
    // FindAccessibleBuffer hands over 0 when the lookup or the wait fails. The host function is
    // then not called, yet the result is still kSuccess, so this return value doesn't tell a
    // caller whether data moved.
    if (buffer != 0) {
        // Passes the arguments before the last as plain integers. With Count 5 the host function
        // gets the buffer, arguments[0] to arguments[3], and the fifth as a pointer.
        [&]<std::size_t... Index>(std::index_sequence<Index...>) {
            hostFunction(buffer, arguments[Index]..., reinterpret_cast<void*>(arguments.back()));
        }
        (std::make_index_sequence<Count - 1>());
    }
    return kSuccess;
}

// The kind the caller passed picks the host call, so a fraction isn't lost on the way through an
// integer. Without a host buffer nothing happens, which lets BufferControl call this even after
// its own check has failed.
void ForwardControl(const VDBufferInfo& buffer, std::int64_t type, TypedValue value) {
    const HostId hostBuffer = buffer.descriptor.hostBufferId;
    if (hostBuffer != 0 && value.kind == TypedValue::Kind::Double) {
        HostBufferControlDouble(hostBuffer, type, value.ToDouble());
    } else if (hostBuffer != 0) {
        HostBufferControl(hostBuffer, type, value.ToInt64());
    }
}

void RefreshHostAddresses(BufferDescriptor& descriptor) {
    // With two or more bands the whole selector table is read, whatever the exact band count. A
    // single band reads the first selector and leaves the other entries as they were.
    const std::size_t bandCount = descriptor.bands > 1 ? std::size(kBandSelectors) : 1;
    for (std::size_t band = 0; band < bandCount; ++band) {
        descriptor.hostAddresses[band] =
            HostBufferInquire(descriptor.hostBufferId, V_HOST_ADDRESS | kBandSelectors[band], nullptr);
    }
}

void SetMaximumValue(BufferDescriptor& descriptor, TypedValue value) {
    // Counts the bits as floor(log2(value + 1)), so 255 gives 8. The max turns zero and negative
    // values into 0 bits, since a logarithm has no finite result for them.
    const double bits = std::floor(std::log2(std::max(1.0, value.ToDouble() + 1.0)));
    // No bits, or more than the buffer has, falls back to the full depth: 1023 on an 8-bit buffer
    // gives 10, so maximumValue becomes 1023 while significantBits stays at 8.
    const bool fits = bits >= 1.0 && bits <= static_cast<double>(descriptor.bits);
    descriptor.maximumValue = value.ToInt64();
    descriptor.significantBits = fits ? static_cast<std::int64_t>(bits) : descriptor.bits;
}

// Both types accept off, default and on, and default means off. The numbers 1 to 3 are taken as
// they stand for V_FIELD_MODE alone. A refused value leaves the old mode in place.
bool SetFieldMode(BufferDescriptor& descriptor, std::int64_t type, std::int64_t value) {
    if (value == V_DISABLE || value == V_DEFAULT) {
        descriptor.grabFieldMode = V_DISABLE;
    } else if (value == V_ENABLE) {
        descriptor.grabFieldMode = 1;
    } else if (type == V_FIELD_MODE && value >= 1 && value <= 3) {
        descriptor.grabFieldMode = value;
    } else {
        return false;
    }
    return true;
}

/// Serves the controls that the host does not hear of. Returns whether the value is valid, or nothing for another type.
std::optional<bool> ApplyOwnControl(VDBufferInfo& buffer, std::int64_t type, TypedValue value) {
    const std::int64_t number = value.ToInt64();
    switch (type) {
    case V_HOST_ID:
        buffer.descriptor.hostVisibleId = number;
        return true;
    case V_BUFFER_CONTROL_1084:
        if (number == V_YES) {
            buffer.control1084 = true;
            // Asked through hostVisibleId, which V_HOST_ID can change, so the stored value belongs
            // to the id in force when the control is switched on. Switching off leaves it in the
            // record.
            buffer.control1084Value =
                HostBufferInquire(buffer.descriptor.hostVisibleId, V_BUFFER_INQUIRE_1193, nullptr);
        } else if (number == V_NO || number == V_DEFAULT) {
            buffer.control1084 = false;
        }
        return true;
    case V_BUFFER_CONTROL_5079:
        if (number != V_DEFAULT && (number < 1 || number > 3)) {
            return false;
        }
        // The default comes from a fresh descriptor, so it is defined in one place, the member's
        // own initializer.
        buffer.descriptor.control5079 = number == V_DEFAULT ? BufferDescriptor{}.control5079 : number;
        return true;
    case V_MAX_VALUE:
        SetMaximumValue(buffer.descriptor, value);
        return true;
    default:
        return std::nullopt;
    }
}

/// How many pixels of one direction a transfer writes.
std::int64_t TransferredSize(std::int64_t available, std::int64_t scale, std::int64_t room, std::int64_t limit) {
    // A scale of zero or below counts as 1, which also keeps the division below from dividing by
    // zero.
    scale = std::max<std::int64_t>(scale, 1);
    // Rounds up, so a partly filled last pixel counts: 100 available at scale 3 gives (100 + 2) /
    // 3 = 34, cut to 20 if there is room for 20. A limit of -1 means none; a limit of 10 would
    // give 10.
    const std::int64_t size = std::min((available + scale - 1) / scale, room);
    return limit != -1 ? std::min(size, limit) : size;
}

} // namespace

std::int64_t VDDeviceSystem::BufferControl(std::int64_t buffer, std::int64_t type, TypedValue value,
                                           VDDriverThreadContext& thread) {
    const auto record = RequireBuffer(buffer, thread);
    if (!record) {
        return kFailure;
    }
    // A control served by the record ends here and reaches neither the host nor the kernel driver.
    // A refused value still returns kSuccess and shows up as the thread's error.
    if (const auto valid = ApplyOwnControl(*record, type, value)) {
        if (!*valid) {
            thread.SetError(errors::InvalidControlValue);
        }
        return kSuccess;
    }

    // The host gets each of the others, even with a value that is refused here.
    BufferDescriptor& descriptor = record->descriptor;
    const std::int64_t number = value.ToInt64();
    // Starts as "there is a host buffer". The hook and field mode branches replace it with their
    // verdict on the value; for other types a missing host buffer is the error, and it returns
    // kFailure except for V_REFRESH_ADDRESSES.
    bool valid = descriptor.hostBufferId != 0;
    std::int64_t result = kSuccess;
    if (type == V_MODIFICATION_HOOK) {
        valid = number == V_NO || number == V_YES || number == V_DEFAULT;
        if (valid) {
            // V_DEFAULT switches the flag on, just as V_YES does. QueueGrabBuffer queues nothing
            // for a destination whose flag is off.
            record->SetFlag(number != V_NO);
        }
    } else if (type == V_FIELD_MODE_STATE || type == V_FIELD_MODE) {
        // Sent before the value is checked, so the kernel driver, like the host, also gets a value
        // that SetFieldMode then refuses.
        SendBufferControl(*record, type, number, thread);
        valid = SetFieldMode(descriptor, type, number);
    } else if (type != V_REFRESH_ADDRESSES && !valid) {
        result = kFailure;
    }
    if (!valid) {
        thread.SetError(errors::InvalidControlValue);
    }
    // Must come before the addresses are read back, so that they are those the host holds after it
    // has handled the control.
    ForwardControl(*record, type, value);
    if (type == V_REFRESH_ADDRESSES && valid) {
        RefreshHostAddresses(descriptor);
    }
    return result;
}

/// Only an on-board buffer concerns the kernel driver.
void VDDeviceSystem::SendBufferControl(const VDBufferInfo& buffer, std::int64_t type, std::int64_t value,
                                       VDDriverThreadContext& thread) {
    if ((buffer.descriptor.attributesWord12 & V_ON_BOARD) != 0) {
        BufferControlRecord request;
        request.contextId = thread.KernelContextId();
        // The state is the kernel driver's handle, put there by Register when the buffer was made.
        request.handle = buffer.GetState();
        request.type = type;
        request.value = value;
        KernelRequest::BufferControl(DeviceHeader(), request, thread);
    }
}

std::int64_t VDDeviceSystem::BufferCopy(std::int64_t source, std::int64_t destination, std::int64_t sourceBand,
                                        VDDriverThreadContext& thread) {
    if (thread.IsExtendedVariant()) {
        return kNotSupported;
    }
    // Comes before the lookup, so a check-only call succeeds whatever buffer numbers it is given.
    if (thread.IsCheckOnly()) {
        return kSuccess;
    }
    const auto from = RequireBuffer(source, thread);
    const auto to = RequireBuffer(destination, thread);
    if (!from || !to) {
        return kSuccess;
    }
    // Copies the part both buffers share, from origin to origin: 640 x 480 into 320 x 600 moves
    // 320 x 480.
    return BufferCopyRegion(source, destination, sourceBand, 0, 0, V_ALL_BANDS, 0, 0,
                            std::min(from->descriptor.sizeX, to->descriptor.sizeX),
                            std::min(from->descriptor.sizeY, to->descriptor.sizeY), thread);
}

void VDDeviceSystem::QueueGrabBuffer(const VDBufferInfo* source, const VDBufferInfo& destination, std::int64_t scaleX,
                                     std::int64_t scaleY, const TransferRegion& sourceRegion,
                                     const TransferRegion& destinationRegion, VDDriverThreadContext& thread) {
    const BufferDescriptor& to = destination.descriptor;
    const auto root = FindBuffer(to.rootNumber);
    // Having nothing to announce is no error, so these cases return silently. The root is needed
    // because the queued state is marked on it and the kernel driver is given its handle.
    if (HostAppInquireEx(V_DEFAULT, V_MODIFICATION_HOOKS_SUSPENDED, nullptr) != 0 || !destination.GetFlag() || !root ||
        root->descriptor.hostVisibleId == 0 || to.hostVisibleId == 0) {
        return;
    }
    QueueGrabBufferRecord request;
    request.contextId = thread.KernelContextId();
    request.rootHandle = root->GetState();
    request.hostVisibleId = to.hostVisibleId;
    request.rootNumber = to.rootNumber;
    // The kernel driver counts from the root's origin: a child at 100 with a region starting at 20
    // gives 120.
    request.offsetX = to.placement.rootOffsetX + destinationRegion.offsetX;
    request.offsetY = to.placement.rootOffsetY + destinationRegion.offsetY;
    // Without a source or a scale, the request covers the rest of the destination and the region
    // sizes aren't looked at.
    request.width = to.sizeX - destinationRegion.offsetX;
    request.height = to.sizeY - destinationRegion.offsetY;
    if (source != nullptr || scaleX != 1 || scaleY != 1) {
        // A scaled transfer without a source is measured against the destination itself.
        const BufferDescriptor& from = source != nullptr ? source->descriptor : to;
        // The width set above goes in as the room and comes back as the result: 1280 source pixels
        // at scale 2 give 640, cut to 620 if the destination has 620 left.
        request.width = TransferredSize(from.sizeX - sourceRegion.offsetX, scaleX, request.width, sourceRegion.sizeX);
        request.height = TransferredSize(from.sizeY - sourceRegion.offsetY, scaleY, request.height, sourceRegion.sizeY);
    }
    // Marked before the request goes out. Marking afterwards could overwrite the work of an event
    // that had already arrived.
    HostBufferControl(root->descriptor.hostVisibleId, V_GRAB_STATE, V_GRAB_QUEUED);
    if (KernelRequest::QueueGrabBuffer(DeviceHeader(), request, thread).HasError()) {
        // No event will come to take the mark off.
        HostBufferControl(root->descriptor.hostVisibleId, V_GRAB_STATE, V_GRAB_DROPPED);
    }
}

std::int64_t VDDeviceSystem::Command0237(std::int64_t buffer, const HostArguments<5>& arguments,
                                         VDDriverThreadContext& thread) {
    const auto record = RequireBuffer(buffer, thread);
    if (!record) {
        return kSuccess;
    }
    const auto [offsetX, offsetY, sizeX, sizeY, flags] = arguments;
    // The kernel driver goes first. If it refuses, the host buffer isn't moved, so the two don't
    // end up with different regions.
    if (record->GetState() != 0 && IsInBoardMemory(record->descriptor.attributesWord12)) {
        BufferCommand0237Record request;
        request.contextId = thread.KernelContextId();
        request.handle = record->GetState();
        request.arguments = {offsetX, offsetY, sizeX, sizeY};
        if (KernelRequest::BufferCommand0237(DeviceHeader(), request, thread).HasError()) {
            return kSuccess;
        }
    }
    HostBufferChildMove(record->descriptor.hostBufferId, offsetX, offsetY, sizeX, sizeY, flags);
    // The host now holds a new region, so the record's copy of it must be read again.
    record->RefreshFromHost();
    return kSuccess;
}

std::int64_t VDDeviceSystem::Command020F(std::int64_t buffer, const HostArguments<2>& arguments,
                                         VDDriverThreadContext& thread) {
    if (const auto record = RequireBuffer(buffer, thread)) {
        HostBufferOperation1981(record->descriptor.hostBufferId, arguments[0], arguments[1]);
    }
    return kSuccess;
}

HostId VDDeviceSystem::BeginBufferAccess(const VDBufferInfo& buffer, VDDriverThreadContext& thread) {
    const VDVyxThreadContext* object = thread.CurrentThreadObject();
    // With this setting on the calling thread, a buffer in board memory is touched after a wait.
    // If the thread has an error after that, 0 is returned and AccessData leaves the data alone.
    if (object != nullptr && object->setting1805 == 1 && IsInBoardMemory(buffer.descriptor.attributesWord13)) {
        ThreadWait(V_NULL, V_THREAD_WAIT, nullptr, thread);
        if (thread.HasError()) {
            return 0;
        }
    }
    return buffer.descriptor.hostBufferId;
}

HostId VDDeviceSystem::FindAccessibleBuffer(std::int64_t buffer, VDDriverThreadContext& thread) {
    const auto record = RequireBuffer(buffer, thread);
    return record ? BeginBufferAccess(*record, thread) : 0;
}

// This and the data commands below differ in the host function and the number of arguments. Lookup
// and wait come first, as FindAccessibleBuffer is evaluated before AccessData is entered.
std::int64_t VDDeviceSystem::Command0204(std::int64_t buffer, const HostArguments<5>& arguments,
                                         VDDriverThreadContext& thread) {
    return AccessData(HostBufferGet2d, FindAccessibleBuffer(buffer, thread), arguments);
}

std::int64_t VDDeviceSystem::Command0205(std::int64_t buffer, const HostArguments<5>& arguments,
                                         VDDriverThreadContext& thread) {
    return AccessData(HostBufferPut2d, FindAccessibleBuffer(buffer, thread), arguments);
}

std::int64_t VDDeviceSystem::Command0208(std::int64_t buffer, const HostArguments<7>& arguments,
                                         VDDriverThreadContext& thread) {
    return AccessData(HostBufferGetColor2d, FindAccessibleBuffer(buffer, thread), arguments);
}

std::int64_t VDDeviceSystem::Command0209(std::int64_t buffer, const HostArguments<7>& arguments,
                                         VDDriverThreadContext& thread) {
    return AccessData(HostBufferPutColor2d, FindAccessibleBuffer(buffer, thread), arguments);
}

std::int64_t VDDeviceSystem::Command0229(std::int64_t buffer, const HostArguments<3>& arguments,
                                         VDDriverThreadContext& thread) {
    return AccessData(HostBufferGet1d, FindAccessibleBuffer(buffer, thread), arguments);
}

std::int64_t VDDeviceSystem::Command0230(std::int64_t buffer, const HostArguments<3>& arguments,
                                         VDDriverThreadContext& thread) {
    return AccessData(HostBufferPut1d, FindAccessibleBuffer(buffer, thread), arguments);
}
