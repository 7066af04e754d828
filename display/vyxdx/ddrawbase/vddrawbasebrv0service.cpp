/*
 * Carries requests to the display driver over a small off-screen surface with a private FourCC,
 * the channel. The constructor creates that surface and performs the handshake; afterwards a
 * request is a record placed in memory followed by a blit on the channel, which makes the driver
 * look at it. Transfers take two such blits, one that names the ordinary surface and one that
 * starts the copy. The record is shared state of the channel, so the order of writing and blitting
 * matters.
 */
#include "display/vyxdx/ddrawbase/vddrawbasebrv0service.h"

#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"

namespace {

/// The channel surface is never shown; DirectDraw wants a size and a depth for it all the same.
constexpr DWORD kChannelWidth = 640;
constexpr DWORD kChannelHeight = 480;
constexpr DWORD kChannelBitsPerPixel = 16;

// These rows go to CreateSurfaceFailure as its special ones, so an unsuitable display mode is told
// apart from missing hardware.
constexpr ResultMapping kChannelCreationResults[] = {
    {DDERR_WRONGMODE, DisplayStatus::WrongMode},
    {DDERR_UNSUPPORTEDMODE, DisplayStatus::WrongMode},
};

constexpr ResultMapping kChannelLockResults[] = {
    {E_OUTOFMEMORY, DisplayStatus::OutOfMemory},
    {DDERR_SURFACELOST, DisplayStatus::Lost},
};

// The FourCC marks the surface as a channel for the driver, and video memory puts the blits onto
// it in the driver's hands.
DDSURFACEDESC DescribeChannel() {
    auto description = SizedRecord<DDSURFACEDESC>();
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    description.dwWidth = kChannelWidth;
    description.dwHeight = kChannelHeight;
    description.ddpfPixelFormat = SizedRecord<DDPIXELFORMAT>();
    description.ddpfPixelFormat.dwFlags = DDPF_FOURCC;
    description.ddpfPixelFormat.dwFourCC = kBrv0FourCc;
    description.ddpfPixelFormat.dwRGBBitCount = kChannelBitsPerPixel;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    return description;
}

} // namespace

VDDrawBaseBrv0Service::VDDrawBaseBrv0Service(VBrv0Service& front, Brv0Interface interfaceNumber)
    : VBrv0Channel(front, interfaceNumber) {
    TracedCall trace("VDDrawBaseBrv0Service::VDDrawBaseBrv0Service");
    const auto* object = static_cast<const VDDrawBaseObject*>(GetOwnerImplementation());
    // Without a valid display object the constructor stops before any surface exists. channel_
    // then stays null, which Fill and BltOntoChannel answer with E_POINTER.
    if (!object || !object->IsValid()) {
        SetStatus(trace.Exit(DisplayStatus::NoDisplayObject));
        return;
    }

    directDraw_ = object->GetDirectDraw();
    auto description = DescribeChannel();
    const HRESULT result = directDraw_->CreateSurface(&description, channel_.GetAddressOf(), nullptr);
    // A success code without a surface counts as a failure too. The handshake needs the channel,
    // so it runs only once the surface exists.
    if (trace.Failed(result) || !channel_)
        SetStatus(CreateSurfaceFailure(result, kChannelCreationResults));
    else
        Handshake(DirectXVersion::DirectDraw);
    trace.Exit(GetStatus());
}

// On success the channel stays locked until UnlockChannel, and memory is valid only for that time.
// On failure memory is left as it was and there is nothing to unlock.
DisplayStatus VDDrawBaseBrv0Service::LockChannel(void*& memory) {
    TracedCall trace("VDDrawBaseBrv0Service::LockChannel");
    auto locked = SizedRecord<DDSURFACEDESC>();
    locked.dwFlags = DDSD_PITCH | DDSD_LPSURFACE;
    const HRESULT result = channel_->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
    if (trace.Failed(result))
        return trace.Exit(MapResult(result, kChannelLockResults, DisplayStatus::LockFailed));
    memory = locked.lpSurface;
    return trace.Exit(DisplayStatus::Ok);
}

void VDDrawBaseBrv0Service::UnlockChannel() {
    const TracedCall trace("VDDrawBaseBrv0Service::UnlockChannel");
    // The caller gets no status from an unlock, so a failure is only traced.
    trace.Failed(channel_->Unlock(nullptr));
}

// The fill colour carries no meaning; the blit itself is the signal to the driver. A null rect
// covers the whole channel.
HRESULT VDDrawBaseBrv0Service::Fill(RECT* rect) {
    auto effects = FillEffects(0);
    return channel_ ? channel_->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects) : E_POINTER;
}

HRESULT VDDrawBaseBrv0Service::BltOntoChannel(IDirectDrawSurface* source) {
    return channel_ && source ? channel_->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr) : E_POINTER;
}

DisplayStatus VDDrawBaseBrv0Service::SendRecord() {
    TracedCall trace("VDDrawBaseBrv0Service::SendRecord");
    // A fill of a single pixel sends a record, whereas Transfer starts its copy with a fill of the
    // whole channel.
    RECT onePixel{0, 0, 1, 1};
    return trace.Exit(CallStatus(trace, Fill(&onePixel)));
}

// First the set-up record is written and the surface blitted onto the channel, which tells the
// driver which surface is meant. Then the record is turned into the actual transfer and a fill
// sends it. If the first blit fails, the second is not sent.
DisplayStatus VDDrawBaseBrv0Service::Transfer(const TracedCall& trace, const Brv0BoardRecord& setUp, void* surface,
                                              const Brv0BoardRecord& transfer) {
    WriteRecord(setUp);
    if (trace.Failed(BltOntoChannel(static_cast<IDirectDrawSurface*>(surface))))
        return DisplayStatus::Failed;

    // The driver may have noted the other surface in the record, so only the transfer's own fields change.
    if (HasBoardLayout()) {
        Brv0BoardRecord& record = record_.board;
        record.request = transfer.request;
        // A zero destination means that the surface itself is the destination, so whatever the
        // set-up step left in this field is kept.
        if (transfer.transferDestination != 0)
            record.transferDestination = transfer.transferDestination;
        record.sourceRect = transfer.sourceRect;
        record.destinationRect = record.destinationRectAgain = transfer.destinationRect;
    }
    return CallStatus(trace, Fill(nullptr));
}

DisplayStatus VDDrawBaseBrv0Service::TransferFromSurface(void* source, const DisplayRect& sourceRect,
                                                         std::uint64_t destination,
                                                         const DisplayRect& destinationRect) {
    TracedCall trace("VDDrawBaseBrv0Service::TransferFromSurface");
    if (!source || destination == 0)
        return trace.Exit(DisplayStatus::NoObject);
    // The source is passed as 0 in the transfer record because the set-up blit names it; only the
    // destination is an address.
    return trace.Exit(Transfer(trace, {.request = Brv0Request::SetUpTransferSource}, source,
                               TransferRecord(0, sourceRect, destination, destinationRect)));
}

DisplayStatus VDDrawBaseBrv0Service::TransferToSurface(std::uint64_t source, const DisplayRect& sourceRect,
                                                       void* destination, const DisplayRect& destinationRect) {
    TracedCall trace("VDDrawBaseBrv0Service::TransferToSurface");
    // Here the address is the source and must not be 0, and the surface must exist. It goes into
    // the set-up record already, as Transfer does not copy transferSource later.
    if (source == 0 || !destination)
        return trace.Exit(DisplayStatus::NoObject);
    return trace.Exit(Transfer(trace, {.request = Brv0Request::SetUpTransferDestination, .transferSource = source},
                               destination, TransferRecord(source, sourceRect, 0, destinationRect)));
}
