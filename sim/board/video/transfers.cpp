#include "sim/board/video/transfers.h"

#include "driver/kernel/dcfregisterimage.h"
#include "driver/kernel/systemrecords.h"
#include "sim/board/physicalmemory.h"
#include "sim/board/video/decoder.h"
#include "sim/board/video/scaler.h"

namespace sim {
namespace {

/// Board memory is named by its offset, except where the module was told not to look into video memory.
std::uint64_t PhysicalAddress(int board, MemoryKind kind, std::uint64_t address) {
    return kind == MemoryKind::Board && address < kBoardMemoryWindowSize ? BoardMemoryBase(board) + address : address;
}

Size SizeOf(std::int64_t width, std::int64_t height) {
    return {static_cast<int>(std::min(width, kMaxImageSize)), static_cast<int>(std::min(height, kMaxImageSize))};
}

Surface MakeSurface(std::uint64_t address, std::int64_t pitch, std::uint32_t layout, Size size) {
    return {address, pitch * BytesPerPixel(layout), layout, size};
}

/// A surface whose pitch the request does not give: that of its memory holds, or else `fallbackPitch`.
Surface SurfaceAt(const MemoryAccess& memory, std::uint64_t address, std::int64_t fallbackPitch, std::uint32_t layout,
                  Size size) {
    const std::size_t pitchBytes = memory.PitchAt(address);
    return pitchBytes != 0 ? Surface{address, pitchBytes, layout, size}
                           : MakeSurface(address, fallbackPitch, layout, size);
}

/// Two fields that nothing merges go to the module as they are.
bool KeepsFieldsApart(const ScalerBlock& scaler) {
    const TransferBlock& transfer = scaler.transfer;
    const bool merged = transfer.throughScaler && transfer.scaled.deinterlacingMethod != kDeinterlaceOff;
    return scaler.internalGrab != 0 && transfer.twoFields && !merged;
}

/// The frame as one picture. Both of its fields show the same moment, so the motion-adaptive method just weaves them.
Picture Deinterlace(Picture frame, const GrabSetup& program) {
    const TransferBlock& transfer = program.scaler.transfer;
    if (program.properties.progressive != 0)
        return frame;
    if (!transfer.twoFields)
        return SelectField(frame, program.FirstFieldLine());
    if (transfer.throughScaler && transfer.scaled.deinterlacingMethod == kDeinterlaceBob)
        return BobField(frame, program.FirstFieldLine());
    return frame;
}

/// The scaler reads the programmed source size from the picture's corner and writes the programmed destination size,
/// wherever it writes. An axis that it does not scale passes as far as both sizes allow.
Picture RunScaler(Picture picture, const ScaledTransfer& scaled) {
    Size input = SizeOf(scaled.source.width, scaled.source.height);
    Size output = SizeOf(scaled.destination.width, scaled.destination.height);
    if (!scaled.scaleHorizontally)
        input.width = output.width = std::min(input.width, output.width);
    if (!scaled.scaleVertically)
        input.height = output.height = std::min(input.height, output.height);
    return Scale(Crop(picture, input), output, scaled);
}

/// The scaler's output at an address, in the destination's pitch and layout.
bool WriteScaled(const MemoryAccess& memory, std::uint64_t address, const Picture& picture,
                 const ScaledTransfer& scaled) {
    const ScalerRegion& region = scaled.destination;
    const Picture output = RunScaler(picture, scaled);
    return WriteSurface(memory, MakeSurface(address, region.pitch, region.pixelLayout, output.size), output);
}

bool WriteFields(const MemoryAccess& memory, const Surface& buffer, const Picture& frame, const GrabSetup& program,
                 int index) {
    const int first = program.FirstFieldLine();
    if (program.TransfersPerFrame() == 2)
        return WriteSurface(memory, buffer, SelectField(frame, first ^ index));
    const auto secondFieldLine = static_cast<int>(RoundUp(frame.size.height / 2, kFieldLinesMultiple));
    return WriteSurface(memory, buffer, SelectField(frame, first)) &&
           WriteSurface(memory, buffer.MovedBy(0, secondFieldLine), SelectField(frame, first ^ 1));
}

/// Leaves the frame as it came in the video device's share of the display driver's grab surface. The board's own grab
/// memory is not written: nobody looks at it, and it would double the cost of every frame.
bool WriteGrabSurface(int board, const Picture& frame, const GrabSetup& program, const GrabTransfer& transfer) {
    const VSurfacesInfo& surfaces = program.properties.surfaces;
    if (surfaces.grabSurface == 0)
        return true;
    const MemoryAccess memory;
    const auto layout = static_cast<std::uint32_t>(program.properties.pixelLayout);
    const auto shareLines = static_cast<int>(surfaces.lines / std::max(surfaces.videoDeviceCount, 1u));
    const Surface share =
        MakeSurface(BoardMemoryBase(board) + program.scaler.grabMemoryAddress, surfaces.pitch, layout, frame.size)
            .MovedBy(0, transfer.videoDevice * shareLines);
    return program.properties.IsInterlaced() ? WriteFields(memory, share, frame, program, transfer.index)
                                             : WriteSurface(memory, share, frame);
}

bool WriteInternalBuffer(const Picture& frame, const GrabSetup& program, const GrabTransfer& transfer) {
    const MemoryAccess memory;
    const TransferBlock& block = program.scaler.transfer;
    const std::uint64_t address = program.scaler.grabBufferAddresses[transfer.videoDevice];
    const auto layout = static_cast<std::uint32_t>(program.properties.pixelLayout);
    const Surface buffer = SurfaceAt(memory, address, program.properties.grabPitch, layout, frame.size);
    if (KeepsFieldsApart(program.scaler))
        return WriteFields(memory, buffer, frame, program, transfer.index);
    if (!block.throughScaler)
        return WriteSurface(memory, buffer, Deinterlace(frame, program));
    return WriteScaled(memory, address, Deinterlace(frame, program), block.scaled);
}

bool WriteDestination(int board, const Picture& frame, const GrabSetup& program) {
    const BufferDescriptor& buffer = program.scaler.buffer;
    const TransferBlock& block = program.scaler.transfer;
    const std::uint64_t address = PhysicalAddress(board, block.plain.destinationKind, block.plain.destinationAddress);
    const Picture picture = Deinterlace(frame, program);
    if (block.throughScaler)
        return WriteScaled(MemoryAccess(), address, picture, block.scaled);

    // The programmed size is rounded up to whole bursts; the window and the buffer mask the rest.
    const Size size =
        SizeOf(std::min<std::int64_t>({block.plain.width, program.properties.sourceSizeX, buffer.sizeX}),
               std::min<std::int64_t>({block.plain.height, program.properties.sourceSizeY, buffer.sizeY}));
    return WriteSurface(MemoryAccess(), MakeSurface(address, buffer.pitch, block.plain.pixelLayout, size), picture);
}

} // namespace

int GrabSetup::TransfersPerFrame() const {
    return properties.fieldUpdateMode != 0 && KeepsFieldsApart(scaler) ? 2 : 1;
}

int GrabSetup::FirstFieldLine() const {
    return (properties.grabStartMode == V_FIELD_START_EVEN) != IsLowerFieldFirst() ? 1 : 0;
}

bool GrabSetup::IsLowerFieldFirst() const {
    return properties.videoFormat == kVideoFormatSdiNtsc;
}

bool TransferGrab(int board, const GrabSetup& program, const GrabTransfer& transfer) {
    const Picture frame = DecodeFrame(program.properties, transfer.frame);
    if (!WriteGrabSurface(board, frame, program, transfer))
        return false;
    return program.scaler.internalGrab != 0 ? WriteInternalBuffer(frame, program, transfer)
                                            : WriteDestination(board, frame, program);
}

bool CopyPlain(int board, const BufferCopyRecord& record) {
    const MemoryAccess memory;
    const PlainTransfer& plain = record.transfer.plain;
    const Size size = SizeOf(plain.width, plain.height);
    const std::uint64_t from = PhysicalAddress(board, plain.sourceKind, plain.sourceAddress);
    const std::uint64_t to = PhysicalAddress(board, plain.destinationKind, plain.destinationAddress);
    const auto picture = ReadSurface(memory, SurfaceAt(memory, from, plain.sourceWidth, plain.pixelLayout, size));
    return picture &&
           WriteSurface(memory, MakeSurface(to, record.destination.pitch, plain.pixelLayout, size), *picture);
}

bool CopyScaled(int board, const BufferCopyRecord& record) {
    const MemoryAccess memory;
    const ScaledTransfer& scaled = record.transfer.scaled;
    const ScalerRegion& from = scaled.source;
    const ScalerRegion& to = scaled.destination;
    const Surface source = SurfaceAt(memory, PhysicalAddress(board, from.Kind(), scaled.sourceAddress), from.width,
                                     from.pixelLayout, SizeOf(from.width, from.height));
    const Surface destination = MakeSurface(PhysicalAddress(board, to.Kind(), scaled.destinationAddress), to.pitch,
                                            to.pixelLayout, SizeOf(to.width, to.height));
    const auto picture = ReadSurface(memory, source.MovedBy(from.offsetX, from.offsetY));
    return picture && WriteSurface(memory, destination.MovedBy(to.offsetX, to.offsetY), RunScaler(*picture, scaled));
}

} // namespace sim
