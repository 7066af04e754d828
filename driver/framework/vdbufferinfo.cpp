#include "driver/framework/vdbufferinfo.h"

#include <algorithm>

#include "driver/framework/bufferattributes.h"
#include "driver/framework/vddevicesystem.h"
#include "host/calls.h"

namespace {

struct FormatSize {
    std::int64_t format;
    std::int64_t bitsPerPixel;
};

constexpr FormatSize kFormatSizes[] = {
    {V_MONO1, 1},        {V_MONO8, 8},         {V_MONO16, 16},     {V_MONO32, 32},     {V_MONO64, 64},
    {V_RGB3, 3},         {V_RGB15, 16},        {V_RGB16, 16},      {V_RGB24, 24},      {V_RGB32, 32},
    {V_RGB48, 48},       {V_RGB96, 96},        {V_BGR24, 24},      {V_BGR32, 32},      {V_BGR30, 32},
    {V_YUV9, 9},         {V_YUV12, 12},        {V_YUV16, 16},      {V_YUV24, 24},      {V_YUV1611, 12},
    {V_YUV16_YUYV, 16},  {V_YUV16_UYVY, 16},   {V_FORMAT_A00, 32}, {V_FORMAT_E00, 16}, {V_FORMAT_F00, 16},
    {V_FORMAT_1200, 32}, {V_FORMAT_1400, 192},
};

const HostBufferDescriptor* InquireDescriptor(HostId buffer) {
    const HostBufferDescriptor* descriptor = nullptr;
    HostBufferInquire(buffer, V_BUFFER_DESCRIPTOR, &descriptor);
    return descriptor;
}

/// The first multiple of 128 that leaves 64 bytes free before it.
std::uint64_t AlignCompressedData(std::uint64_t address) {
    constexpr std::uint64_t kHeadroom = 64;
    constexpr std::uint64_t kAlignment = 128;
    return address == 0 ? 0 : (address + kHeadroom + kAlignment - 1) / kAlignment * kAlignment;
}

std::int64_t MaximumValue(std::int64_t bits, bool isSigned) {
    const std::int64_t valueBits = std::clamp<std::int64_t>(isSigned ? bits - 1 : bits, 0, 63);
    return static_cast<std::int64_t>((std::uint64_t{1} << valueBits) - 1);
}

} // namespace

std::int64_t BitsPerPixelOfFormat(std::int64_t attributes) {
    const auto entry = std::ranges::find(kFormatSizes, attributes & V_COLOR_FORMAT_MASK, &FormatSize::format);
    return entry != std::end(kFormatSizes) ? entry->bitsPerPixel : -1;
}

VDBufferInfo::VDBufferInfo(VDDeviceSystem* owner)
    : CLogProvider(providers::Buffer, owner ? owner->DeviceNumber() : 0), owner_(owner) {
    descriptor.ownerSystem = reinterpret_cast<std::uintptr_t>(owner);
}

bool VDBufferInfo::LoadFromHost(HostId hostBufferId) {
    const HostBufferDescriptor* host = InquireDescriptor(hostBufferId);
    if (host == nullptr) {
        return false;
    }
    const std::int64_t attributes = host->extendedAttributes;
    descriptor.hostBufferId = hostBufferId;
    descriptor.hostVisibleId = 0;
    descriptor.bands = host->bands;
    descriptor.bits = host->bits;
    descriptor.significantBits = host->bits;
    descriptor.type = host->bits | host->sign;
    descriptor.maximumValue = MaximumValue(host->bits, host->sign != V_UNSIGNED);
    descriptor.requestedAttributes = 0;
    descriptor.word288 = BufferDescriptor{}.word288;
    descriptor.attributesWord12 = host->attributes;
    descriptor.attributesWord13 = attributes;
    descriptor.placement = host->placement;
    descriptor.pitch = host->pitch;
    descriptor.pitchBytes = host->pitchBytes;
    descriptor.userAddresses = {};
    LoadLayout(*host, (attributes & V_PLANAR) != 0 || IsStreamCompressed(attributes));

    const bool pagingIsStated = (attributes & (V_PAGED | V_NON_PAGED)) != 0;
    descriptor.paged = pagingIsStated ? (attributes & V_NON_PAGED) == 0 : descriptor.physicalAddresses[0] == 0;
    descriptor.nonPaged = !descriptor.paged;
    descriptor.alignedAddress = 0;
    if (CompressionOf(attributes) == V_COMPRESSION_8C00000) {
        descriptor.alignedAddress =
            AlignCompressedData(HostBufferInquire(hostBufferId, V_COMPRESSED_DATA_ADDRESS, nullptr));
    }
    hostAddressed = (host->flags & 1) != 0;
    return true;
}

void VDBufferInfo::RefreshFromHost() {
    const HostBufferDescriptor* host = InquireDescriptor(descriptor.hostBufferId);
    if (host == nullptr) {
        return;
    }
    BufferPlacement& placement = descriptor.placement;
    placement.parentOffsetX = host->placement.parentOffsetX;
    placement.parentOffsetY = host->placement.parentOffsetY;
    placement.rootOffsetX = host->placement.rootOffsetX;
    placement.rootOffsetY = host->placement.rootOffsetY;
    placement.word5038 = host->placement.word5038;
    LoadLayout(*host, (descriptor.attributesWord13 & V_PLANAR) != 0);
    descriptor.userAddresses = descriptor.physicalAddresses;
}

void VDBufferInfo::LoadLayout(const HostBufferDescriptor& host, bool bitsArePerPixel) {
    descriptor.sizeX = host.sizeX;
    descriptor.sizeY = host.sizeY;
    for (std::int64_t band = 0; band < std::ssize(descriptor.hostAddresses); ++band) {
        const bool exists = band < descriptor.bands && band < host.bands;
        descriptor.hostAddresses[band] = exists ? host.hostAddresses[band] : 0;
        descriptor.physicalAddresses[band] = exists ? host.physicalAddresses[band] : 0;
    }
    descriptor.bitsPerPixel = bitsArePerPixel ? descriptor.bits : BitsPerPixelOfFormat(descriptor.attributesWord13);
    descriptor.byteSize = descriptor.bitsPerPixel / 8 * descriptor.pitch * descriptor.bands * descriptor.sizeY;
}

void VDBufferInfo::SetFlag(bool flag) {
    const auto root = owner_ ? owner_->FindBuffer(descriptor.rootNumber) : nullptr;
    VDBufferInfo& holder = root ? *root : *this;
    holder.flag_ = flag;
    holder.descriptor.modificationHook = flag;
}

bool VDBufferInfo::GetFlag() const {
    const auto root = owner_ ? owner_->FindBuffer(descriptor.rootNumber) : nullptr;
    return root ? root->flag_ : flag_;
}

CError VDBufferInfo::PrepareSurfaceAccess(HostId, std::int64_t) {
    return {};
}
