// The board's share in the life of a buffer: what it may be, its children, access to its pixels and its release.

#include "driver/board/vdhwspecbufferinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/command/kernelrequest.h"
#include "driver/framework/bufferattributes.h"
#include "driver/kernel/pixellayout.h"
#include "host/constants.h"
#include "host/owners.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr std::int64_t kAttribute100000 = 0x100000;
constexpr std::int64_t kBoardAttributes = V_BOARD_MEMORY_MASK | V_MAPPED | kAttribute100000 | V_GRAB;
static_assert(kBoardAttributes == 0x100002000180008);

constexpr std::int64_t kGrabImage = V_IMAGE | V_GRAB;
constexpr std::int64_t kDisplaySurface = V_VIDEO_MEMORY | V_NON_PAGED;

constexpr std::int64_t kGrabFormats[] = {
    V_PACKED | V_BGR32, V_PACKED | V_YUV16, V_PACKED | V_YUV16_YUYV, V_PACKED | V_YUV16_UYVY,
    V_PACKED | V_RGB24, V_PACKED | V_BGR24, V_PLANAR | V_MONO8,      V_PLANAR | V_MONO16,
    V_PLANAR | V_RGB24, V_PLANAR | V_BGR24, V_PLANAR | V_YUV12,
};

CError CheckGrabFormat(const BufferAllocation& allocation) {
    constexpr std::int64_t kAttribute10000 = 0x10000;
    constexpr std::int64_t kFloat32 = V_FLOAT + 32;
    constexpr std::int64_t kGrabBits = 8;
    if ((allocation.attributes & V_COMPRESS) != 0)
        return CError(errors::CompressedGrabBuffer);
    if (allocation.type == kFloat32 || (allocation.attributes & kAttribute10000) != 0)
        return CError(errors::BufferAttributesNotSupported);
    if ((allocation.type & V_SIGNED) != 0)
        return CError(errors::GrabBufferMustBeUnsigned);
    if ((allocation.type & V_BIT_DEPTH_MASK) != kGrabBits)
        return CError(errors::PixelDepthNotSupported);
    if (std::ranges::count(kGrabFormats, allocation.attributes & (V_PACKING_MASK | V_COLOR_FORMAT_MASK)) == 0)
        return CError(errors::BufferAttributesNotSupported);
    return {};
}

void InheritFromParent(VDBufferInfo& child, const VDBufferInfo& parent) {
    BufferDescriptor& descriptor = child.descriptor;
    const BufferDescriptor& source = parent.descriptor;
    descriptor.parentNumber = source.number;
    descriptor.rootNumber = source.rootNumber;
    child.mapped = parent.mapped;
    std::copy_n(descriptor.physicalAddresses.begin(), std::clamp<std::int64_t>(source.bands, 0, kMaxBands),
                descriptor.userAddresses.begin());

    descriptor.attributesWord12 |= source.attributesWord12 & kBoardAttributes;
    descriptor.requestedAttributes = descriptor.attributesWord12;
    descriptor.attributesWord13 |= source.attributesWord13 & kBoardAttributes;
    descriptor.grabFieldMode = source.grabFieldMode == V_DISABLE ? 0 : source.grabFieldMode;
}

} // namespace

std::shared_ptr<VDBufferInfo> VDHwSpecSystem::CreateBufferRecord() {
    return std::make_shared<VDHwSpecBufferInfo>(this);
}

std::int64_t VDHwSpecSystem::BoardBufferAttributeMask() const {
    return kBoardAttributes;
}

std::int64_t VDHwSpecSystem::FilterBufferAttributes(std::int64_t) const {
    return 0;
}

void VDHwSpecSystem::ValidateBufferAttributes(BufferAllocation& allocation, CError& error) {
    const std::int64_t colorFormat = allocation.attributes & V_COLOR_FORMAT_MASK;
    if (HasAllBits(allocation.attributes, V_IMAGE | V_PACKED) && colorFormat == 0)
        error.SetError(errors::InvalidPackedColorFormat);
    if (IsInBoardMemory(allocation.attributes) && colorFormat != V_BGR32)
        error.SetError(errors::OnBoardBufferNotAllowed);
    if (!HasAllBits(allocation.attributes, kGrabImage))
        return;

    allocation.attributes |= V_NON_PAGED;
    if (allocation.pitch != V_DEFAULT) {
        if (allocation.pitch % kGrabPitchMultiple != 0)
            error.SetError(errors::GrabPitchNotMultipleOf32);
    } else if (allocation.sizeX % kGrabPitchMultiple != 0) {
        allocation.pitch = RoundUp(allocation.sizeX, kGrabPitchMultiple);
        allocation.initFlags |= V_PITCH;
    }
}

bool VDHwSpecSystem::GoesToBoardDisplay(const BufferAllocation& allocation) const {
    return HasAllBits(allocation.attributes, kDisplaySurface) && parameters_.videoMemory != 0;
}

void VDHwSpecSystem::AdjustDisplayBufferAttributes(BufferAllocation& allocation, CError&) {
    constexpr int kAdapterShift = 8;
    if (!GoesToBoardDisplay(allocation))
        return;
    HostDisplayControl(V_FIRST_DISPLAY + boardAdapterIndex_, V_DISPLAY_CONTROL_8548, V_ENABLE);
    allocation.initFlags |= ((boardAdapterIndex_ + 1) << kAdapterShift) & V_ADAPTER_MASK;
}

void VDHwSpecSystem::ValidateBufferFormat(const BufferAllocation& allocation, CError& error) {
    if (GoesToBoardDisplay(allocation))
        HostDisplayControl(V_FIRST_DISPLAY + boardAdapterIndex_, V_DISPLAY_CONTROL_8548, V_DISABLE);
    if (HasAllBits(allocation.attributes, kGrabImage))
        error.Merge(CheckGrabFormat(allocation));
}

std::int64_t VDHwSpecSystem::BufferAllocChild(std::int64_t parent, std::int64_t band, std::int64_t offsetX,
                                              std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY,
                                              std::int64_t* child, VDDriverThreadContext& thread) {
    *child = 0;
    const auto parentRecord = FindBuffer(parent);
    if (!parentRecord)
        return kSuccess;
    UniqueHostBuffer hostChild(
        HostBufferChild(parentRecord->descriptor.hostBufferId, band, offsetX, offsetY, sizeX, sizeY, nullptr));
    if (!hostChild)
        return kNotSupported;

    try {
        auto record = CreateBufferRecord();
        if (!record->LoadFromHost(hostChild.Get()))
            return kNotSupported;
        InheritFromParent(*record, *parentRecord);
        *child = InsertBuffer(std::move(record));
    } catch (const std::bad_alloc&) {
        thread.SetError(errors::InsufficientHostMemory);
        return kNotSupported;
    }
    hostChild.Release();
    return kSuccess;
}

std::int64_t VDHwSpecSystem::BufferFree(std::int64_t buffer, VDDriverThreadContext& thread) {
    const auto record = FindBuffer(buffer);
    if (!record)
        return kSuccess;
    if (const HostId hostBuffer = std::exchange(record->descriptor.hostBufferId, 0))
        HostBufferFree(hostBuffer);
    if (record->GetState() != 0) {
        BufferReleaseRecord request;
        request.contextId = thread.KernelContextId();
        request.handle = record->GetState();
        if (KernelRequest::BufferRelease(DeviceHeader(), request, thread).HasError())
            return kSuccess;
        record->SetState(0);
    }
    buffers_.Remove(buffer);
    return kSuccess;
}

HostId VDHwSpecSystem::BeginBufferAccess(const VDBufferInfo& buffer, VDDriverThreadContext& thread) {
    if (!IsInBoardMemory(buffer.descriptor.attributesWord13))
        return buffer.descriptor.hostBufferId;
    thread.SetError(errors::InvalidBufferHandle);
    return 0;
}
