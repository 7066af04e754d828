#include "display/vyxdx/head/vbrv0channel.h"

#include <algorithm>
#include <span>

namespace {

using namespace brv0_data_version;

struct Layout {
    std::uint32_t driverDataSize;
    std::int64_t dataVersion;
};

constexpr Layout kImagingLayouts[] = {{80, kEarlyImaging}, {88, kFirst}, {104, kSecond}, {128, kThird}};
constexpr Layout kBoardLayouts[] = {{120, kFirst}, {168, kSecond}};

constexpr const char* kUnknownInterface = "Unknown brv0 interface";

std::int64_t FindDataVersion(std::span<const Layout> layouts, std::uint32_t size, const char* error) {
    const auto layout = std::ranges::find(layouts, size, &Layout::driverDataSize);
    if (layout != layouts.end())
        return layout->dataVersion;
    TraceDisplayError(error);
    return kUnknown;
}

std::int64_t DataVersionOf(Brv0Interface interfaceNumber, std::uint32_t size) {
    switch (interfaceNumber) {
    case Brv0Interface::Imaging:
        return FindDataVersion(kImagingLayouts, size, "Unknown imaging brv0 data struct size");
    case Brv0Interface::Board:
        return FindDataVersion(kBoardLayouts, size, "Unknown Tarvik brv0 data struct size");
    }
    TraceDisplayError(kUnknownInterface);
    return kUnknown;
}

} // namespace

void VBrv0Channel::Handshake(DirectXVersion version) {
    const TracedCall trace("VBrv0Channel::Handshake");
    void* memory = nullptr;
    if (const auto status = LockChannel(memory); Failed(status))
        return SetStatus(status);
    if (!memory)
        return UnlockChannel();

    auto& query = *static_cast<Brv0HandshakeBlock*>(memory);
    query.command = Brv0HandshakeCommand::Query;
    query.driverDataSize = 0;
    query.recordAddress = 0;
    query.driverStatus = 0;
    WriteInterfaceGuid(query);
    UnlockChannel();

    // The driver has answered now, possibly in other memory.
    memory = nullptr;
    if (const auto status = LockChannel(memory); Failed(status))
        return SetStatus(status);
    auto* answer = static_cast<Brv0HandshakeBlock*>(memory);
    const bool accepted = answer && answer->driverStatus == 0 && answer->driverDataSize != 0;
    if (accepted)
        Attach(*answer);
    UnlockChannel();

    if (accepted)
        MarkReady(version);
    else
        SetStatus(DisplayStatus::CreationFailed);
}

void VBrv0Channel::WriteInterfaceGuid(Brv0HandshakeBlock& block) const {
    if (GetInterfaceNumber() == Brv0Interface::Imaging)
        block.interfaceGuid = kBrv0ImagingGuid;
    else if (GetInterfaceNumber() == Brv0Interface::Board)
        block.interfaceGuid = kBrv0BoardGuid;
    else
        TraceDisplayError("Unknown Brv0 GUID asked");
}

void VBrv0Channel::Attach(Brv0HandshakeBlock& block) {
    dataVersion_ = DataVersionOf(GetInterfaceNumber(), block.driverDataSize);
    if (dataVersion_ < kFirst) {
        HostTraceErrorEvent(MakeTraceEvent(trace_category::kGeneral, trace_code::kWarning), TraceType::Warning,
                            "Invalid data version used");
    }

    WriteInterfaceGuid(block);
    block.command = Brv0HandshakeCommand::Attach;
    block.recordAddress = dataVersion_ != kUnknown ? reinterpret_cast<std::uintptr_t>(&record_) : 0;
    if (GetInterfaceNumber() != Brv0Interface::Imaging && GetInterfaceNumber() != Brv0Interface::Board)
        TraceDisplayError(kUnknownInterface);
}

bool VBrv0Channel::HasBoardLayout() const {
    return dataVersion_ == kFirst || dataVersion_ == kSecond;
}

void VBrv0Channel::WriteRecord(const Brv0BoardRecord& request) {
    record_.board = HasBoardLayout() ? request : Brv0BoardRecord{};
}

DisplayStatus VBrv0Channel::Send(const Brv0BoardRecord& request) {
    WriteRecord(request);
    return SendRecord();
}

Brv0BoardRecord VBrv0Channel::TransferRecord(std::uint64_t source, const DisplayRect& sourceRect,
                                             std::uint64_t destination, const DisplayRect& destinationRect) {
    return {.request = Brv0Request::Transfer,
            .transferSource = source,
            .transferDestination = destination,
            .sourceRect = sourceRect.ToRect(),
            .destinationRect = destinationRect.ToRect(),
            .destinationRectAgain = destinationRect.ToRect()};
}

DisplayStatus VBrv0Channel::SendForSurface(Brv0Request request, std::uint64_t handle) {
    return handle != 0 ? Send({.request = request, .handle = handle}) : DisplayStatus::NoObject;
}

template <typename Answer>
DisplayStatus VBrv0Channel::AskForSurface(Brv0Request request, std::uint64_t handle, Answer Brv0BoardRecord::*field,
                                          Answer* answer) {
    if (!answer)
        return DisplayStatus::InvalidArgument;
    const DisplayStatus status = SendForSurface(request, handle);
    *answer = !Failed(status) && HasBoardLayout() ? record_.board.*field : 0;
    return status;
}

DisplayStatus VBrv0Channel::CreateSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                          std::uint64_t* handle) {
    TracedCall trace("VBrv0Channel::CreateSurface");
    if (!handle)
        return trace.Exit(DisplayStatus::InvalidArgument);
    const auto status =
        Send({.request = Brv0Request::CreateSurface, .width = width, .height = height, .format = format});
    *handle = !Failed(status) && HasBoardLayout() ? record_.board.handle : 0;
    return trace.Exit(status);
}

DisplayStatus VBrv0Channel::DeleteSurface(std::uint64_t handle) {
    TracedCall trace("VBrv0Channel::DeleteSurface");
    return trace.Exit(SendForSurface(Brv0Request::DeleteSurface, handle));
}

DisplayStatus VBrv0Channel::LockSurface(std::uint64_t handle) {
    TracedCall trace("VBrv0Channel::LockSurface");
    return trace.Exit(SendForSurface(Brv0Request::LockSurface, handle));
}

DisplayStatus VBrv0Channel::UnlockSurface(std::uint64_t handle) {
    TracedCall trace("VBrv0Channel::UnlockSurface");
    return trace.Exit(SendForSurface(Brv0Request::UnlockSurface, handle));
}

DisplayStatus VBrv0Channel::ResetSurface(std::uint64_t handle) {
    TracedCall trace("VBrv0Channel::ResetSurface");
    return trace.Exit(SendForSurface(Brv0Request::ResetSurface, handle));
}

DisplayStatus VBrv0Channel::GetPhysicalAddress(std::uint64_t handle, std::uint64_t* address) {
    TracedCall trace("VBrv0Channel::GetPhysicalAddress");
    return trace.Exit(AskForSurface(Brv0Request::PhysicalAddress, handle, &Brv0BoardRecord::physicalAddress, address));
}

DisplayStatus VBrv0Channel::GetVirtualAddress(std::uint64_t handle, std::uint64_t* address) {
    TracedCall trace("VBrv0Channel::GetVirtualAddress");
    return trace.Exit(
        AskForSurface(Brv0Request::PitchAndVirtualAddress, handle, &Brv0BoardRecord::virtualAddress, address));
}

DisplayStatus VBrv0Channel::GetSurfacePitch(std::uint64_t handle, std::uint32_t* pitch) {
    TracedCall trace("VBrv0Channel::GetSurfacePitch");
    return trace.Exit(AskForSurface(Brv0Request::PitchAndVirtualAddress, handle, &Brv0BoardRecord::pitch, pitch));
}

DisplayStatus VBrv0Channel::GetKernelApi(Brv0KernelApi* words) {
    TracedCall trace("VBrv0Channel::GetKernelApi");
    if (!words)
        return trace.Exit(DisplayStatus::InvalidArgument);
    *words = {};
    if (dataVersion_ < kSecond)
        return trace.Exit(DisplayStatus::NotAvailable);

    const DisplayStatus status = Send({.request = Brv0Request::KernelApi});
    if (!Failed(status) && dataVersion_ == kSecond)
        *words = record_.board.kernelApi;
    return trace.Exit(status);
}
