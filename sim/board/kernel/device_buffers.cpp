/*
 * Serves the requests that allocate, free, check and copy buffers in board memory. Each new
 * allocation gets an id from the machine as its handle, and the device keeps the physical address
 * under it. Buffers and internal buffers live in separate tables, so each kind is freed only
 * through its own request. Copies go by the record alone and use neither table.
 */
#include "sim/board/kernel/device.h"

#include "host/constants.h"
#include "sim/board/physicalmemory.h"

namespace sim {
namespace {

// The entry leaves the table before its memory is freed, so a second release of the same handle
// finds nothing and fails instead of freeing the address twice.
Status FreeAllocation(std::map<std::uint64_t, std::uint64_t>& allocations, std::uint64_t handle) {
    const auto allocation = allocations.extract(handle);
    if (!allocation)
        return errors::InvalidBufferHandle;
    FreeBoardMemory(allocation.mapped());
    return kDone;
}

} // namespace

/// The board keeps its own buffers in BGR32 alone.
Status Device::Serve(BufferAllocRecord& record) {
    constexpr std::int64_t kBytesPerPixel = 4;
    if (!contexts_.contains(record.contextId))
        return errors::InvalidThreadId;
    if ((record.attributes & V_COLOR_FORMAT_MASK) != V_BGR32 || (record.attributes & V_PLANAR) != 0)
        return errors::BufferAttributesNotSupported;
    // Pitch counts pixels up to the size check. A default pitch is the width rounded up, while an
    // explicit one is taken as given: 2560 with `V_PITCH_BYTE` becomes 640 pixels.
    std::int64_t pitch = RoundUp(record.sizeX, kGrabPitchMultiple);
    if (record.pitch != V_DEFAULT && record.pitch != 0)
        pitch = (record.initFlags & V_PITCH_BYTE) != 0 ? record.pitch / kBytesPerPixel : record.pitch;
    // Requiring the pitch to cover a positive width also rejects negative pitches. With pitch and
    // height both at most 536870911, the byte count computed below fits in 64 bits.
    if (record.sizeX <= 0 || record.sizeY <= 0 || pitch < record.sizeX ||
        std::max(pitch, record.sizeY) > MAXINT / kBytesPerPixel)
        return errors::InvalidSizeOrOffset;

    const std::int64_t pitchBytes = pitch * kBytesPerPixel;
    const std::uint64_t address = AllocBoardMemory(board_->number, pitchBytes * record.sizeY, pitchBytes);
    if (address == 0)
        return errors::InsufficientBufferMemory;
    record.handle = Machine::Instance().NewId();
    record.allocatedPitch = pitchBytes;
    record.mappedAddresses[0] = AddressValue(MapPhysical(address));
    record.boardAddresses[0] = address;
    buffers_[record.handle] = address;
    return kDone;
}

Status Device::Serve(BufferReleaseRecord& record) {
    return FreeAllocation(buffers_, record.handle);
}

Status Device::Serve(BufferCommand0237Record& record) {
    return buffers_.contains(record.handle) ? kDone : errors::InvalidBufferHandle;
}

Status Device::Serve(BufferControlRecord& record) {
    // Both field mode controls are accepted without storing anything.
    if (!buffers_.contains(record.handle))
        return errors::InvalidBufferHandle;
    return record.type == V_FIELD_MODE_STATE || record.type == V_FIELD_MODE ? kDone : errors::ControlTypeNotSupported;
}

/// Copies are done when their request returns, so the event is due at once. A host buffer has no handle.
Status Device::Serve(QueueGrabBufferRecord& record) {
    if (record.rootHandle != 0 && !buffers_.contains(record.rootHandle))
        return errors::InvalidBufferHandle;
    HOOK_ELEMENT_INFO event;
    event.eventCode = HOOK_ELEMENT_INFO::kBoardEvent;
    event.hostBufferId = record.hostVisibleId;
    event.bufferNumber = record.rootNumber;
    event.processIndex = HOOK_ELEMENT_INFO::kNoProcessIndex;
    event.offsetX = record.offsetX;
    event.offsetY = record.offsetY;
    event.sizeX = record.width;
    event.sizeY = record.height;
    // Indexing the map creates the queue if this hook type has none yet.
    eventQueues_[kKernelHookSystem].Post(event);
    return kDone;
}

Status Device::Serve(InternalBufferAllocRecord& record) {
    if (record.pitch == 0 || record.lines == 0 || record.pitch > kMaxImageSize)
        return errors::InvalidSizeOrOffset;
    // The flag is masked off so that a scaler buffer is sized by its pixel code like any other. A
    // pitch of 720 pixels takes 1440 bytes in UYVY or YUYV and 2880 in other formats.
    const std::uint32_t pixelCode = record.format & ~kScalerBufferFlag;
    const std::size_t pitchBytes = record.pitch * (pixelCode == kPixelCodeUyvy || pixelCode == kPixelCodeYuyv ? 2 : 4);
    record.boardAddress = AllocBoardMemory(board_->number, pitchBytes * record.lines, pitchBytes);
    if (record.boardAddress == 0)
        return errors::InternalGrabBufferAllocFailed;
    record.handle = Machine::Instance().NewId();
    internalBuffers_[record.handle] = record.boardAddress;
    return kDone;
}

Status Device::Serve(InternalBufferFreeRecord& record) {
    return FreeAllocation(internalBuffers_, record.handle);
}

Status Device::ServeCopy(BufferCopyRecord& record) {
    // The kernel lock is given up while the pixels move, so other requests can run and change the
    // handle tables. The copy must therefore not depend on them.
    return KernelLock::Without([&] { return CopyPlain(board_->number, record); }) ? kDone : errors::InvalidSizeOrOffset;
}

Status Device::ServeScaledCopy(BufferCopyRecord& record) {
    return KernelLock::Without([&] { return CopyScaled(board_->number, record); }) ? kDone
                                                                                   : errors::InvalidSizeOrOffset;
}

} // namespace sim
