/*
 * Sends imaging requests to the display driver through the channel surface. Each request fills the
 * shared imaging record, writes an operation code into it and triggers the driver with a blit: a
 * blit onto the channel names a surface, and a later one starts the work. ImagingProcess sets up
 * the source, then the destination, then writes the real operation, and that order matters because
 * the set-up steps use the same operation field. How much of an operand is described in the record
 * depends on the data version and on whether it lies in video memory.
 */
#include "display/vyxdx/ddrawbase/vddrawbasebrv0service.h"

#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"
#include "display/vyxdx/head/vdirectxsurface.h"

namespace {

using namespace brv0_data_version;

// With this row a surface lost during set-up is reported as Lost, so that the caller can tell it
// from other failures.
constexpr ResultMapping kSetUpResults[] = {{DDERR_SURFACELOST, DisplayStatus::Lost}};

// Answers null for a surface without a DirectDraw implementation; BltOntoChannel turns that null
// into E_POINTER.
IDirectDrawSurface* DDrawSurfaceOf(const VDirectXSurface& surface) {
    const auto* implementation = VDDrawBaseSurface::Of(&surface);
    return implementation ? implementation->GetDDrawSurface() : nullptr;
}

// The first bit that matches decides: video memory wins over non-local, and both win over the
// paging bits. A surface with none of these bits counts as paged.
Brv0MemoryKind MemoryKindOf(SurfaceAttribute format) {
    if (format & V_VIDEO_MEMORY)
        return Brv0MemoryKind::Video;
    if (format & V_NON_LOCAL_VIDEO_MEMORY)
        return Brv0MemoryKind::NonLocalVideo;
    return format & V_NON_PAGED ? Brv0MemoryKind::NonPaged : Brv0MemoryKind::Paged;
}

// An operand given as a plain buffer is not a video surface here, whatever its kind says.
bool IsVideoSurface(const Brv0ImagingOperand& operand) {
    return operand.surface && (operand.surface->GetFormat() & V_VIDEO_MEMORY);
}

/// An operand as the record holds it.
struct OperandFields {
    std::uint32_t buffer;
    std::uint32_t sizeX;
    std::uint32_t sizeY;
    std::uint32_t pitch;
    std::uint32_t bitDepth;
    Brv0MemoryKind kind;
};

// A surface operand supplies its own size, pitch, depth and memory kind, and the operand's other
// fields are ignored. Its buffer is 0, as a surface is named by a blit and not by an address.
OperandFields FieldsOf(const Brv0ImagingOperand& operand) {
    const auto low = [](auto value) { return static_cast<std::uint32_t>(value); };
    if (const VDirectXSurface* surface = operand.surface) {
        return {0,
                low(surface->GetSizeX()),
                low(surface->GetSizeY()),
                low(surface->GetPitch()),
                low(surface->GetSizeBit()),
                MemoryKindOf(surface->GetFormat())};
    }
    return {low(operand.buffer), low(operand.sizeX),    low(operand.sizeY),
            low(operand.pitch),  low(operand.bitDepth), operand.kind};
}

} // namespace

// Clearing keeps fields of an earlier request from reaching the driver with the next one. It must
// come before the operation and the operands are written.
void VDDrawBaseBrv0Service::ClearImagingRecord() {
    record_.imaging = {};
}

// The operation code sits in a different field of the early layout, so the version chooses where
// it goes. With an unknown version nothing is written.
void VDDrawBaseBrv0Service::WriteOperation(std::uint32_t operation) {
    if (dataVersion_ == kEarlyImaging)
        record_.imaging.earlyOperation = operation;
    else if (dataVersion_ != kUnknown)
        record_.imaging.operation = operation;
}

HRESULT VDDrawBaseBrv0Service::SendOperation(std::uint32_t operation, IDirectDrawSurface* surface) {
    WriteOperation(operation);
    return BltOntoChannel(surface);
}

// One blit both names the surface and carries the operation, so a single step is enough here,
// unlike in SendAttachment.
DisplayStatus VDDrawBaseBrv0Service::SendSurfaceRequest(const TracedCall& trace, VDirectXSurface& surface,
                                                        std::uint32_t operation) {
    ClearImagingRecord();
    return CallStatus(trace, SendOperation(operation, DDrawSurfaceOf(surface)));
}

DisplayStatus VDDrawBaseBrv0Service::SendAttachment(const TracedCall& trace, VDirectXSurface& surface,
                                                    std::uint32_t operation) {
    // The surface is updated before it is named to the driver; if that fails, nothing is sent and
    // the record stays untouched.
    if (const auto status = surface.Update(); Failed(status))
        return status;
    ClearImagingRecord();
    const auto status =
        CallStatus(trace, SendOperation(brv0_operation::kSetUpSource, DDrawSurfaceOf(surface)), kSetUpResults);
    // The surface is already named by the first blit, so the second blits the channel onto itself
    // merely to deliver the operation. The record is not cleared in between.
    return Failed(status) ? status : CallStatus(trace, SendOperation(operation, channel_.Get()));
}

DisplayStatus VDDrawBaseBrv0Service::ImagingAttachSurface(VDirectXSurface& surface) {
    TracedCall trace("VDDrawBaseBrv0Service::ImagingAttachSurface");
    return trace.Exit(SendAttachment(trace, surface, brv0_operation::kAttach));
}

DisplayStatus VDDrawBaseBrv0Service::ImagingDetachSurface(VDirectXSurface& surface) {
    TracedCall trace("VDDrawBaseBrv0Service::ImagingDetachSurface");
    return trace.Exit(SendAttachment(trace, surface, brv0_operation::kDetach));
}

DisplayStatus VDDrawBaseBrv0Service::ImagingRequest14(std::uint64_t, std::uint64_t) {
    TracedCall trace("VDDrawBaseBrv0Service::ImagingRequest14");
    // Answers Ok without contacting the driver, and both arguments are ignored.
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDDrawBaseBrv0Service::ImagingRequest15(VDirectXSurface& surface) {
    TracedCall trace("VDDrawBaseBrv0Service::ImagingRequest15");
    return trace.Exit(SendSurfaceRequest(trace, surface, brv0_operation::kRequest15));
}

DisplayStatus VDDrawBaseBrv0Service::ImagingRequest16(VDirectXSurface& surface) {
    TracedCall trace("VDDrawBaseBrv0Service::ImagingRequest16");
    return trace.Exit(SendSurfaceRequest(trace, surface, brv0_operation::kRequest16));
}

DisplayStatus VDDrawBaseBrv0Service::ImagingRequest23() {
    TracedCall trace("VDDrawBaseBrv0Service::ImagingRequest23");
    return trace.Exit(DisplayStatus::Ok);
}

// From the second data version on, a surface is named by a blit. One in video memory is then done,
// while others still need their size, pitch and kind in the record. Under earlier versions, and
// for plain buffers, the record alone describes the source.
bool VDDrawBaseBrv0Service::SetUpSource(const TracedCall& trace, const Brv0ImagingOperand& source) {
    if (source.surface && dataVersion_ >= kSecond) {
        if (trace.Failed(SendOperation(brv0_operation::kSetUpSource, DDrawSurfaceOf(*source.surface))))
            return false;
        // The driver knows the surfaces in its own memory.
        if (IsVideoSurface(source))
            return true;
    }

    const OperandFields fields = FieldsOf(source);
    Brv0ImagingRecord& record = record_.imaging;
    // For a surface this field is left as it stands instead of being overwritten with the 0 from
    // FieldsOf.
    if (!source.surface)
        record.sourceBuffer = fields.buffer;
    record.sourceSizeX = fields.sizeX;
    record.sourceSizeY = fields.sizeY;
    record.sourcePitch = fields.pitch;
    record.sourceBitDepth = fields.bitDepth;
    record.sourceKind = fields.kind;
    return true;
}

// Answers the surface onto which the operation is to be blitted, or null when the set-up failed.
IDirectDrawSurface* VDDrawBaseBrv0Service::SetUpDestination(const TracedCall& trace,
                                                            const Brv0ImagingOperand& destination) {
    if (destination.surface && dataVersion_ >= kSecond) {
        IDirectDrawSurface* surface = DDrawSurfaceOf(*destination.surface);
        // A destination in video memory needs no set-up blit, because the final blit goes onto
        // that surface and so names it. If it has no DirectDraw surface, the null makes the caller
        // report a failed set-up.
        if (IsVideoSurface(destination))
            return surface;
        // A destination outside video memory is named beforehand, and the final blit then goes
        // from the channel onto itself.
        return trace.Failed(SendOperation(brv0_operation::kSetUpDestination, surface)) ? nullptr : channel_.Get();
    }

    const auto [buffer, sizeX, sizeY, pitch, bitDepth, kind] = FieldsOf(destination);
    Brv0ImagingRecord& record = record_.imaging;
    record.destinationBuffer = buffer;
    record.destinationSizeX = sizeX;
    record.destinationSizeY = sizeY;
    record.destinationPitch = pitch;
    record.destinationBitDepth = bitDepth;
    record.destinationKind = kind;
    return channel_.Get();
}

DisplayStatus VDDrawBaseBrv0Service::ImagingProcess(const Brv0ImagingOperand& source,
                                                    const Brv0ImagingOperand& destination, std::uint32_t operation,
                                                    bool noWait) {
    TracedCall trace("VDDrawBaseBrv0Service::ImagingProcess");
    if (dataVersion_ < kFirst)
        return trace.Exit(DisplayStatus::NotAvailable);

    // The record is cleared once for the whole request, since what SetUpSource writes must still
    // be there when the final blit is sent.
    ClearImagingRecord();
    if (!SetUpSource(trace, source))
        return trace.Exit(DisplayStatus::SourceSetUpFailed);
    IDirectDrawSurface* target = SetUpDestination(trace, destination);
    if (!target)
        return trace.Exit(DisplayStatus::DestinationSetUpFailed);

    const bool videoToVideo = operation == 0 && IsVideoSurface(source) && IsVideoSurface(destination);
    // Written after both set-ups, whose own codes would otherwise remain in the field. Operation 0
    // between two video surfaces is sent as kVideoToVideo; with one operand in system memory it
    // stays 0.
    WriteOperation(videoToVideo ? brv0_operation::kVideoToVideo : operation);
    if (dataVersion_ == kFirst)
        return trace.Exit(DisplayStatus::NotAvailable);

    // The channel is the source of this blit whichever target SetUpDestination chose, and that is
    // how the driver finds the record.
    if (trace.Failed(target->Blt(nullptr, channel_.Get(), nullptr, DDBLT_WAIT, nullptr)))
        return trace.Exit(DisplayStatus::Failed);
    // With noWait, Ok only means that the blit was accepted. Otherwise the call polls the target
    // until its blits have ended, and an error from there becomes the result.
    return trace.Exit(noWait ? DisplayStatus::Ok : WaitForBlt(trace, *target));
}
