#include "sim/host/memorybuffer.h"

#include "sim/board/physicalmemory.h"
#include "sim/host/storage.h"
#include "sim/host/system.h"

#include <mutex>
#include <numeric>

namespace sim {
namespace {

constexpr std::int64_t kMaxSize = 1 << 30;
constexpr std::int64_t kMaxBytes = std::int64_t{1} << 31;
constexpr int kAdapterShift = 8;

std::int64_t PitchBytes(const BufferRequest& request, const PixelFormat& format, const System& system) {
    if (request.pitch != V_DEFAULT)
        return request.initFlags & V_PITCH_BYTE ? request.pitch : request.pitch * format.PixelBytes();
    // Whole pixels, and for packed YUV whole pairs of them.
    const std::int64_t unit = format.PixelBytes() << (format.PlaneCount() == 1 ? format.bands[1].shiftX : 0);
    const std::int64_t multiple = std::lcm(unit, system.FindSetting(V_DEFAULT_PITCH_BYTE_MULTIPLE).value_or(1));
    return (request.sizeX * format.PixelBytes() + multiple - 1) / multiple * multiple;
}

std::int64_t PlaneBytes(const PixelView& pixels, int plane) {
    return pixels.pitches[plane] * pixels.format.PlaneLines(plane, pixels.area.height);
}

/// The display adapter that holds a buffer, or -1. Unless the request names one, video memory is that of the adapter
/// whose number the system has.
std::int64_t VideoDeviceOf(const BufferRequest& request, const System& system) {
    if (const std::int64_t named = (request.initFlags & V_ADAPTER_MASK) >> kAdapterShift)
        return named - 1;
    if (request.attributes & V_VIDEO_MEMORY)
        return system.FindSetting(V_NUMBER).value_or(0);
    return request.initFlags & V_BOARD_ALLOCATED ? 0 : -1;
}

std::shared_ptr<Storage> ProvideMemory(PixelView& pixels, std::int64_t attributes, std::int64_t videoDevice) {
    std::int64_t size = 0;
    for (int plane = 0; plane < pixels.format.PlaneCount(); ++plane)
        size += PlaneBytes(pixels, plane);
    std::shared_ptr<Storage> storage;
    if (size <= kMaxBytes)
        storage = attributes & V_VIDEO_MEMORY
                      ? Storage::InVideoMemory(videoDevice, size, pixels.pitches[0])
                      : Storage::InHostMemory(size, pixels.pitches[0], attributes & V_NON_PAGED);
    if (!storage || !storage->Bytes()) {
        Fail(V_ERROR_OUT_OF_RESOURCES, L"There is not enough memory for the buffer.");
        return nullptr;
    }
    std::uint8_t* next = storage->Bytes();
    for (int plane = 0; plane < pixels.format.PlaneCount(); ++plane)
        pixels.planes[plane] = std::exchange(next, next + PlaneBytes(pixels, plane));
    return storage;
}

/// An address of 0 leaves the buffer without memory. The board's own buffers come already mapped into the process.
bool UseGivenMemory(PixelView& pixels, const BufferRequest& request) {
    const bool physical = (request.initFlags & (V_PHYSICAL_ADDRESS | V_BOARD_ALLOCATED)) == V_PHYSICAL_ADDRESS;
    std::uint64_t address = request.addresses[0];
    for (int plane = 0; plane < pixels.format.PlaneCount() && address != 0; ++plane) {
        if (plane > 0)
            address = request.initFlags & V_SINGLE_ADDRESS ? address + PlaneBytes(pixels, plane - 1)
                                                           : request.addresses[plane];
        // The last line needs no padding.
        const std::int64_t padding = plane > 0 ? 0 : pixels.pitches[0] - pixels.area.width * pixels.format.PixelBytes();
        void* memory =
            physical ? MapPhysical(address, PlaneBytes(pixels, plane) - padding) : reinterpret_cast<void*>(address);
        if (!memory) {
            Fail(V_ERROR_INVALID_PARAMETER, L"The buffer does not fit into the memory at its address.");
            return false;
        }
        pixels.planes[plane] = static_cast<std::uint8_t*>(memory);
    }
    return true;
}

bool IsValidSize(std::int64_t size) {
    return size > 0 && size <= kMaxSize;
}

/// The band that V_BAND_0, V_BAND_1 or V_BAND_2 names.
int BandOf(std::int64_t type) {
    return type & V_BAND_2 ? 2 : type & V_BAND_1 ? 1 : 0;
}

} // namespace

HostId MemoryBuffer::Create(HostId systemId, const BufferRequest& request) {
    const auto system = Require<System>(systemId);
    if (!system)
        return V_NULL;
    const auto format = PixelFormat::Select(request.bands, request.type, request.attributes);
    const bool sized = format && IsValidSize(request.sizeX) && IsValidSize(request.sizeY) && IsValidSize(request.pitch);
    const std::int64_t pitchBytes = sized ? PitchBytes(request, *format, *system) : 0;
    if (!sized || pitchBytes < request.sizeX * format->PixelBytes() || pitchBytes > kMaxBytes) {
        Fail(V_ERROR_INVALID_PARAMETER, L"The buffer's size, pitch or format is invalid.");
        return V_NULL;
    }

    PixelView pixels{.format = *format, .area = {0, 0, request.sizeX, request.sizeY}};
    for (int plane = 0; plane < format->PlaneCount(); ++plane)
        pixels.pitches[plane] = format->PlanePitch(plane, pitchBytes);
    const bool ownsMemory = (request.initFlags & V_ALLOCATE_MEMORY) || !request.addresses;
    const std::int64_t videoDevice = VideoDeviceOf(request, *system);
    const auto storage = ownsMemory ? ProvideMemory(pixels, request.attributes, videoDevice) : nullptr;
    if (ownsMemory ? !storage : !UseGivenMemory(pixels, request))
        return V_NULL;

    const auto buffer = std::make_shared<MemoryBuffer>(systemId, request.attributes, pixels, storage);
    buffer->StoreSetting(V_VIDEO_DEVICE_INDEX, videoDevice);
    buffer->StoreSetting(V_D3D9_SURFACE, AddressValue(storage ? storage->Surface() : nullptr));
    return Allocate(buffer);
}

HostId MemoryBuffer::CreateChild(std::shared_ptr<MemoryBuffer> parent, std::int64_t band, const Region& region) {
    const PixelView whole = parent->Pixels();
    if (!whole.Contains(region) || !whole.HasBand(band)) {
        Fail(V_ERROR_INVALID_PARAMETER, L"The child does not lie inside its parent.");
        return V_NULL;
    }
    const std::int64_t attributes =
        parent->attributes_ & ~(band == V_ALL_BANDS ? 0 : V_PACKING_MASK | V_COLOR_FORMAT_MASK);
    const auto child =
        std::make_shared<MemoryBuffer>(parent->OwnerSystem(), attributes, whole.Part(region, band), nullptr);
    child->StoreSetting(V_VIDEO_DEVICE_INDEX, *parent->FindSetting(V_VIDEO_DEVICE_INDEX));
    child->parent_ = std::move(parent);
    child->parentBand_ = band;
    child->Move(region);
    return Allocate(child);
}

MemoryBuffer::MemoryBuffer(HostId system, std::int64_t attributes, const PixelView& pixels,
                           std::shared_ptr<void> memory)
    : Buffer(attributes, system,
             {{V_VIDEO_DEVICE_INDEX, -1},
              {V_DRIVER_NUMBER, 0},
              {V_MODIFICATION_HOOK, V_TRUE},
              {V_OBJECT_CONTROL_1043, 0},
              {V_REFRESH_ADDRESSES, 0},
              {V_SURFACE_ADDRESS, 0},
              {V_SURFACE_PHYSICAL_ADDRESS, 0},
              {V_D3D9_SURFACE, 0},
              {V_FIELD_MODE_STATE, V_DISABLE},
              {V_FIELD_MODE, V_DISABLE},
              {V_COMPRESSED_CAPACITY, 0},
              {V_COMPRESSED_SIZE, 0},
              {V_COMPRESSED_DATA_ADDRESS, 0},
              {V_LOCK_SURFACE, 0},
              {V_LOCK_FOR_BOARD, 0},
              {V_UNLOCK, 0},
              {V_MIN_VALUE, 0}}),
      attributes_(attributes), memory_(std::move(memory)), pixels_(pixels) {
    Describe();
}

void MemoryBuffer::Describe() {
    const PixelFormat& format = pixels_.format;
    descriptor_.sizeX = pixels_.area.width;
    descriptor_.sizeY = pixels_.area.height;
    descriptor_.bands = format.BandCount();
    descriptor_.bits = format.type & V_BIT_DEPTH_MASK;
    descriptor_.sign = format.type & ~V_BIT_DEPTH_MASK;
    descriptor_.pitchBytes = pixels_.pitches[0];
    descriptor_.pitch = pixels_.pitches[0] / format.PixelBytes();
    descriptor_.attributes = attributes_;
    descriptor_.extendedAttributes = (attributes_ & ~(V_PACKING_MASK | V_COLOR_FORMAT_MASK)) | format.attributes;
    for (int plane = 0; plane < format.PlaneCount(); ++plane) {
        const std::uint8_t* corner = pixels_.Corner(plane);
        descriptor_.hostAddresses[plane] = AddressValue(corner);
        descriptor_.physicalAddresses[plane] = corner ? PhysicalAddressOf(corner) : 0;
    }
}

PixelView MemoryBuffer::Pixels() const {
    const std::lock_guard guard(geometryLock_);
    return pixels_;
}

void MemoryBuffer::Move(const Region& region) {
    if (!parent_ || !parent_->Pixels().Contains(region))
        return Fail(V_ERROR_INVALID_PARAMETER, L"The buffer is no child, or would leave its parent.");
    const PixelView moved = parent_->Pixels().Part(region, parentBand_);
    const std::int64_t band = std::max<std::int64_t>(parentBand_, 0);
    const std::int64_t rootBand = band + parent_->Inquire(V_ROOT_OFFSET_BAND, nullptr);
    const std::lock_guard guard(geometryLock_);
    pixels_ = moved;
    descriptor_.placement = {region.x, region.y, band, moved.area.x, moved.area.y, rootBand};
    Describe();
}

std::optional<std::int64_t> MemoryBuffer::InquireGeometry(std::int64_t type) const {
    const std::lock_guard guard(geometryLock_);
    const HostBufferDescriptor& described = descriptor_;
    switch (type) {
    case V_BUFFER_DESCRIPTOR:
        return AddressValue(&described);
    case V_SIZE_X:
        return described.sizeX;
    case V_SIZE_Y:
        return described.sizeY;
    case V_SIZE_BAND:
        return described.bands;
    case V_SIZE_BIT:
        return described.bits;
    case V_SIGN:
        return described.sign;
    case V_TYPE:
        return described.bits | described.sign;
    case V_PITCH:
        return described.pitch;
    case V_PITCH_BYTE:
        return described.pitchBytes;
    case V_SIZE_BYTE:
        return described.pitchBytes * described.sizeY * pixels_.format.PlaneCount();
    case V_ATTRIBUTE:
    case V_EXTENDED_ATTRIBUTE:
        return described.attributes;
    case V_DATA_FORMAT:
    case V_EXTENDED_FORMAT:
        return described.extendedAttributes;
    case V_ROOT_OFFSET_BAND:
        return described.placement.rootOffsetBand;
    }
    switch (type & ~(V_BAND_0 | V_BAND_1 | V_BAND_2)) {
    case V_HOST_ADDRESS:
        return described.hostAddresses[BandOf(type)];
    case V_PHYSICAL_ADDRESS:
        return described.physicalAddresses[BandOf(type)];
    default:
        return std::nullopt;
    }
}

std::int64_t MemoryBuffer::Inquire(std::int64_t type, void* result) {
    if (const auto value = InquireGeometry(type))
        return Answer(result, *value);
    const auto answer = InquireBookkeeping(type, result);
    return answer ? *answer : Buffer::Inquire(type, result);
}

void MemoryBuffer::Control(std::int64_t type, ControlValue value) {
    if (!ControlBookkeeping(type, value.integer))
        Buffer::Control(type, value);
}

} // namespace sim
