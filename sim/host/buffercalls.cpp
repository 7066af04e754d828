// The buffer calls of the module. Those that move pixels work on any buffer directly and never send a command.

#include "sim/host/dispatch.h"
#include "sim/host/memorybuffer.h"

#include <filesystem>
#include <fstream>

using namespace sim;

namespace {

/// A buffer's pixels, with the buffer that keeps them alive.
struct HeldPixels : PixelView {
    std::shared_ptr<Buffer> buffer;
};

std::optional<HeldPixels> Hold(HostId id, std::int64_t band = V_ALL_BANDS) {
    const auto buffer = Require<Buffer>(id);
    const auto pixels = buffer ? buffer->RequirePixels() : std::nullopt;
    if (!pixels)
        return std::nullopt;
    if (!pixels->HasBand(band)) {
        Fail(V_ERROR_INVALID_PARAMETER, L"The buffer does not have this band.");
        return std::nullopt;
    }
    return HeldPixels{pixels->Part({0, 0, pixels->area.width, pixels->area.height}, band), buffer};
}

Region Whole(const PixelView& pixels) {
    return {0, 0, pixels.area.width, pixels.area.height};
}

/// A size of V_DEFAULT reaches to the buffer's edge.
Region Resolve(const PixelView& pixels, Region region) {
    if (region.width == V_DEFAULT)
        region.width = pixels.area.width - region.x;
    if (region.height == V_DEFAULT)
        region.height = pixels.area.height - region.y;
    return region;
}

enum class Direction { Get, Put };

void Exchange(Direction direction, HostId id, std::int64_t format, std::int64_t band, Region region,
              const void* elements) {
    const auto pixels = Hold(id, band);
    if (!pixels)
        return;
    region = Resolve(*pixels, region);
    const int bands = format & V_PACKED ? 3 : pixels->format.BandCount();
    const auto layout = PixelFormat::Select(bands, pixels->format.type, format);
    // Packed YUV holds whole pairs of pixels only.
    if (!layout || !elements || !pixels->Contains(region) ||
        (format & V_PACKED && layout->space == ColorSpace::Yuv && region.width % 2 != 0))
        return Fail(V_ERROR_INVALID_PARAMETER, L"The region, the format or the array is invalid.");
    const PixelView array = DenseView(*layout, const_cast<void*>(elements), region.width, region.height);
    if (direction == Direction::Get)
        Transfer(*pixels, region, array, Whole(array), false);
    else
        Transfer(array, Whole(array), *pixels, region, false);
}

} // namespace

HostId HostBufferAlloc(HostId system, std::int64_t bands, std::int64_t sizeX, std::int64_t sizeY, std::int64_t type,
                       std::int64_t attributes, HostId* buffer) {
    return Answer(buffer, MemoryBuffer::Create(system, {bands, sizeX, sizeY, type, attributes}));
}

HostId HostBufferCreate(HostId system, std::int64_t bands, std::int64_t sizeX, std::int64_t sizeY, std::int64_t type,
                        std::int64_t attributes, std::int64_t initFlags, std::int64_t pitch,
                        const std::uint64_t* addresses, HostId* buffer) {
    return Answer(buffer,
                  MemoryBuffer::Create(system, {bands, sizeX, sizeY, type, attributes, initFlags, pitch, addresses}));
}

HostId HostBufferCreate2d(HostId system, std::int64_t sizeX, std::int64_t sizeY, std::int64_t type,
                          std::int64_t attributes, std::int64_t initFlags, std::int64_t pitch, std::uint64_t address,
                          HostId* buffer) {
    // The one such buffer is the kernel driver's trace ring, which comes mapped into the process.
    const std::int64_t flags = (initFlags & ~V_PHYSICAL_ADDRESS) | V_HOST_ADDRESS;
    return HostBufferCreate(system, 1, sizeX, sizeY, type, attributes, flags, pitch, &address, buffer);
}

HostId HostBufferChild(HostId parent, std::int64_t band, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX,
                       std::int64_t sizeY, HostId* child) {
    const auto buffer = Require<MemoryBuffer>(parent);
    return Answer(child, buffer ? MemoryBuffer::CreateChild(buffer, band, {offsetX, offsetY, sizeX, sizeY}) : V_NULL);
}

void HostBufferChildMove(HostId child, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX,
                         std::int64_t sizeY, std::int64_t) {
    if (const auto buffer = Require<MemoryBuffer>(child))
        buffer->Move({offsetX, offsetY, sizeX, sizeY});
}

void HostBufferFree(HostId buffer) {
    Free<Buffer>(buffer);
}

std::int64_t HostBufferInquire(HostId buffer, std::int64_t type, void* result) {
    return Inquire<Buffer>(buffer, type, result);
}

void HostBufferControl(HostId buffer, std::int64_t type, std::int64_t value) {
    Control<Buffer>(buffer, type, value);
}

void HostBufferControlDouble(HostId buffer, std::int64_t type, double value) {
    Control<Buffer>(buffer, type, value);
}

void HostBufferClear(HostId buffer, double value) {
    if (const auto pixels = Hold(buffer))
        Clear(*pixels, value);
}

void HostBufferOperation1981(HostId buffer, std::int64_t first, std::int64_t second) {
    // It has no effect in this host. Its arguments go to the log of controls, where a test can see them arrive.
    if (Require<Buffer>(buffer))
        NoteControl(buffer, first, second);
}

void HostBufferCopy(HostId source, HostId destination) {
    const auto from = Hold(source);
    const auto to = Hold(destination);
    if (from && to)
        Transfer(*from, Whole(*from), *to, Whole(*to), false);
}

void HostBufferTransfer(HostId source, HostId destination, std::int64_t sourceX, std::int64_t sourceY,
                        std::int64_t sourceSizeX, std::int64_t sourceSizeY, std::int64_t sourceBand,
                        std::int64_t destinationX, std::int64_t destinationY, std::int64_t destinationSizeX,
                        std::int64_t destinationSizeY, std::int64_t destinationBand, std::int64_t function,
                        std::int64_t, std::int64_t, std::int64_t) {
    const auto from = Hold(source, sourceBand);
    const auto to = Hold(destination, destinationBand);
    if (from && to)
        Transfer(*from, Resolve(*from, {sourceX, sourceY, sourceSizeX, sourceSizeY}), *to,
                 Resolve(*to, {destinationX, destinationY, destinationSizeX, destinationSizeY}),
                 function == V_COPY_SCALED);
}

void HostBufferGet(HostId buffer, void* elements) {
    HostBufferGet2d(buffer, 0, 0, V_DEFAULT, V_DEFAULT, elements);
}

void HostBufferGet1d(HostId buffer, std::int64_t offsetX, std::int64_t sizeX, void* elements) {
    HostBufferGet2d(buffer, offsetX, 0, sizeX, 1, elements);
}

void HostBufferGet2d(HostId buffer, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY,
                     void* elements) {
    HostBufferGetColor2d(buffer, V_PLANAR, V_ALL_BANDS, offsetX, offsetY, sizeX, sizeY, elements);
}

void HostBufferGetColor2d(HostId buffer, std::int64_t format, std::int64_t band, std::int64_t offsetX,
                          std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY, void* elements) {
    Exchange(Direction::Get, buffer, format, band, {offsetX, offsetY, sizeX, sizeY}, elements);
}

void HostBufferPut(HostId buffer, const void* elements) {
    HostBufferPut2d(buffer, 0, 0, V_DEFAULT, V_DEFAULT, elements);
}

void HostBufferPut1d(HostId buffer, std::int64_t offsetX, std::int64_t sizeX, const void* elements) {
    HostBufferPut2d(buffer, offsetX, 0, sizeX, 1, elements);
}

void HostBufferPut2d(HostId buffer, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY,
                     const void* elements) {
    HostBufferPutColor2d(buffer, V_PLANAR, V_ALL_BANDS, offsetX, offsetY, sizeX, sizeY, elements);
}

void HostBufferPutColor2d(HostId buffer, std::int64_t format, std::int64_t band, std::int64_t offsetX,
                          std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY, const void* elements) {
    Exchange(Direction::Put, buffer, format, band, {offsetX, offsetY, sizeX, sizeY}, elements);
}

void HostBufferExport(const wchar_t* path, std::int64_t fileFormat, HostId buffer) {
    const auto pixels = Hold(buffer);
    if (!pixels)
        return;
    if (fileFormat != V_RAW_FILE)
        return Fail(V_ERROR_NOT_SUPPORTED, L"The host writes raw files only.");
    std::vector<char> bytes(pixels->area.width * pixels->area.height * pixels->format.BandCount() *
                            pixels->format.ElementBytes());
    HostBufferGet(buffer, bytes.data());
    std::ofstream file(std::filesystem::path(path), std::ios::binary);
    if (!file.write(bytes.data(), std::ssize(bytes)).flush())
        Fail(V_ERROR_FILE, L"The file cannot be written.");
}

void HostBufferHookFunction(HostId buffer, std::int64_t hookType, HostHookFunction function, void* userData) {
    if (const auto found = Require<Buffer>(buffer))
        found->SetHook(hookType, {function, userData});
}

std::int64_t HostBufferGetHookInfo(HostId event, std::int64_t type, void* result) {
    return HostGetHookInfo(event, type, result);
}

void HostBufferModified(HostId buffer, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX,
                        std::int64_t flags, std::int64_t, std::int64_t sizeY, std::int64_t) {
    if (const auto found = Require<Buffer>(buffer))
        found->OnModified({offsetX, offsetY, sizeX, sizeY}, flags);
}
