#include "display/vyxdx/d3d9/vd3d9brv0service.h"

#include "display/vyxdx/d3d9/vd3d9object.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

/// The driver recognises the channel by its size as much as by its format.
constexpr UINT kChannelSize = 16;
constexpr RECT kChannelRect{0, 0, kChannelSize, kChannelSize};
/// How long a request for the kernel interface keeps asking a driver that has no answer yet.
constexpr double kKernelApiPatienceSeconds = 5.0;

double Now() {
    return HostTimerRead(V_DEFAULT, V_TIMER_READ_GLOBAL, nullptr);
}

} // namespace

VD3D9Brv0Service::VD3D9Brv0Service(VBrv0Service& front, Brv0Interface interfaceNumber)
    : VBrv0Channel(front, interfaceNumber) {
    TracedCall trace("VD3D9Brv0Service::VD3D9Brv0Service");
    auto* const object = static_cast<VD3D9Object*>(GetOwnerImplementation());
    if (!object || !object->IsValid()) {
        SetStatus(trace.Exit(DisplayStatus::NoDisplayObject));
        return;
    }
    object_ = object;
    OpenChannel(interfaceNumber);
    trace.Exit(GetStatus());
}

VD3D9Brv0Service::~VD3D9Brv0Service() {
    const TracedCall trace("VD3D9Brv0Service::~VD3D9Brv0Service");
    CloseChannel();
    trace.Value(channel_.Get());
}

void VD3D9Brv0Service::OpenChannel(Brv0Interface interfaceNumber) {
    TracedCall trace("VD3D9Brv0Service::OpenChannel");
    channel_.Reset();
    trace.Value(static_cast<std::int64_t>(interfaceNumber));
    const DisplayStatus created =
        object_->CreateOffscreenPlainSurface(kChannelSize, kChannelSize, static_cast<D3DFORMAT>(kBrv0FourCc),
                                             D3DPOOL_DEFAULT, channel_.GetAddressOf(), nullptr);
    if (Failed(created) || !channel_) {
        channel_.Reset();
        SetStatus(trace.Exit(DisplayStatus::CreationFailed));
        return;
    }
    Handshake(DirectXVersion::Direct3D9);
    trace.Exit(GetStatus());
}

void VD3D9Brv0Service::CloseChannel() {
    channel_.Reset();
}

DisplayStatus VD3D9Brv0Service::LockChannel(void*& memory) {
    TracedCall trace("VD3D9Brv0Service::LockChannel");
    D3DLOCKED_RECT locked{};
    if (trace.Failed(channel_->LockRect(&locked, nullptr, 0)))
        return trace.Exit(DisplayStatus::LockFailed);
    memory = locked.pBits;
    return trace.Exit(DisplayStatus::Ok);
}

void VD3D9Brv0Service::UnlockChannel() {
    const TracedCall trace("VD3D9Brv0Service::UnlockChannel");
    trace.Failed(channel_->UnlockRect());
}

DisplayStatus VD3D9Brv0Service::SendRecord() {
    TracedCall trace("VD3D9Brv0Service::SendRecord");
    // A channel that could not be opened again has no surface to fill.
    if (!channel_)
        return trace.Exit(DisplayStatus::Failed);
    return trace.Exit(object_->ColorFill(channel_.Get(), &kChannelRect, 0));
}

DisplayStatus VD3D9Brv0Service::GetKernelApi(Brv0KernelApi* words) {
    TracedCall trace("VD3D9Brv0Service::GetKernelApi");
    if (!words)
        return trace.Exit(DisplayStatus::InvalidArgument);
    *words = {};
    if (GetDataVersion() < brv0_data_version::kSecond)
        return trace.Exit(DisplayStatus::NotAvailable);

    const double start = Now();
    for (;;) {
        const DisplayStatus status = Send({.request = Brv0Request::KernelApi});
        if (!Failed(status) && GetDataVersion() == brv0_data_version::kSecond && record_.board.kernelApi[0] != 0) {
            *words = record_.board.kernelApi;
            return trace.Exit(DisplayStatus::Ok);
        }
        // A driver may only give the words to a channel that it has seen opened since it was ready.
        CloseChannel();
        const bool late = Now() - start > kKernelApiPatienceSeconds;
        // Later requests need a channel as much as the next try does.
        OpenChannel(Brv0Interface::Board);
        if (late)
            return trace.Exit(DisplayStatus::Failed);
    }
}

DisplayStatus VD3D9Brv0Service::TransferFromSurface(void* source, const DisplayRect& sourceRect,
                                                    std::uint64_t destination, const DisplayRect& destinationRect) {
    TracedCall trace("VD3D9Brv0Service::TransferFromSurface");
    if (object_->IsLost())
        return trace.Exit(DisplayStatus::Lost);
    if (!source || destination == 0)
        return trace.Exit(DisplayStatus::NoObject);
    const std::uint64_t identification = *static_cast<const std::uint64_t*>(source);
    return trace.Exit(Send(TransferRecord(identification, sourceRect, destination, destinationRect)));
}

DisplayStatus VD3D9Brv0Service::TransferToSurface(std::uint64_t source, const DisplayRect& sourceRect,
                                                  void* destination, const DisplayRect& destinationRect) {
    TracedCall trace("VD3D9Brv0Service::TransferToSurface");
    if (object_->IsLost())
        return trace.Exit(DisplayStatus::Lost);
    if (source == 0 || !destination)
        return trace.Exit(DisplayStatus::NoObject);
    const std::uint64_t identification = *static_cast<const std::uint64_t*>(destination);
    return trace.Exit(Send(TransferRecord(source, sourceRect, identification, destinationRect)));
}
