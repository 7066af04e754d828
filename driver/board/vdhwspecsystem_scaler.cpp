// Programs the scaler block of a grab: where the frame goes, and the scaler's own buffer.

#include "driver/board/scaler/grabprogram.h"
#include "driver/board/vdhwspecbufferinfo.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

bool IsInVideoMemory(const BufferDescriptor& buffer) {
    return (buffer.attributesWord13 & V_VIDEO_MEMORY) != 0;
}

bool HasYuvFormat(const BufferDescriptor& buffer) {
    constexpr std::int64_t kLastYuvFormat = 0x2800;
    constexpr std::int64_t kFirstExtendedYuvFormat = 0x3800;
    const std::int64_t format = buffer.attributesWord13 & V_COLOR_FORMAT_MASK;
    return (format >= V_YUV9 && format <= kLastYuvFormat) || format >= kFirstExtendedYuvFormat;
}

std::uint64_t PhysicalAddress(const BufferDescriptor& buffer) {
    return HostBufferInquire(buffer.hostBufferId, V_PHYSICAL_ADDRESS, nullptr);
}

void AimAtHostBuffer(ScalerBlock& block) {
    PlainTransfer& plain = block.transfer.plain;
    plain.width = block.buffer.sizeX;
    plain.height = block.buffer.sizeY;
    plain.destinationKind = MemoryKind::Host;
    plain.destinationAddress = PhysicalAddress(block.buffer);
}

/// The scaler writes into its own buffer, from which the DMA engine takes the frame to the host.
void ScaleThroughSecondBuffer(ScalerBlock& block, const VSurfacesInfo& surfaces) {
    ScaledTransfer& scaled = block.transfer.scaled;
    scaled.destination.pixelLayout = surfaces.secondLayout;
    scaled.destination.SetMemoryKind(MemoryKind::Board);
    scaled.destinationAddress = surfaces.secondAddress;

    PlainTransfer& plain = block.transfer.plain;
    plain.sourceKind = MemoryKind::Board;
    plain.sourceAddress = surfaces.secondAddress;
    plain.sourceWidth = block.buffer.sizeX;
    plain.sourceHeight = block.buffer.sizeY;
    plain.pixelLayout = surfaces.secondLayout;
    AimAtHostBuffer(block);
}

void ScaleIntoHostBuffer(ScalerBlock& block, std::uint32_t layout) {
    AimAtHostBuffer(block);
    ScaledTransfer& scaled = block.transfer.scaled;
    scaled.destination.pixelLayout = layout;
    scaled.destination.SetMemoryKind(MemoryKind::Host);
    scaled.destinationAddress = block.transfer.plain.destinationAddress;
}

} // namespace

void VDHwSpecSystem::ProgramGrabScaler(VDBufferInfo& buffer, VDDigitizerInfo& digitizer, ScalerBlock& block,
                                       std::int64_t processIndex, std::int64_t /*pass*/,
                                       VDDriverThreadContext& thread) {
    auto& record = static_cast<VDHwSpecDigitizerInfo&>(digitizer);
    CHwSpecDigProperties& properties = record.Properties();
    record.UserHookHandler().CountGrab();

    std::lock_guard guard(record.GrabMemoryLock());
    GrabProgram program(properties, parameters_, buffer.descriptor, processIndex, block);
    const bool addressed = program.UsesScaler() ? AimScalerPath(block, properties, program.DestinationLayout(), thread)
                                                : AimDirectPath(block);
    if (!addressed || !program.ReachesBuffer())
        static_cast<VDHwSpecBufferInfo&>(buffer).SetStagedFrame(program.StageFrame());
    else if (properties.IsSdi() && !program.UsesScaler() && HasYuvFormat(block.buffer))
        MarkSdiBuffer(block.buffer.hostBufferId, properties);
    program.UpdateFilters(*this);
}

bool VDHwSpecSystem::AimDirectPath(ScalerBlock& block) {
    PlainTransfer& plain = block.transfer.plain;
    const bool inVideoMemory = IsInVideoMemory(block.buffer);
    if (!inVideoMemory || parameters_.videoMemory == 0) {
        plain.destinationKind = inVideoMemory ? MemoryKind::Board : MemoryKind::Host;
        plain.destinationAddress = PhysicalAddress(block.buffer);
        return true;
    }
    const std::optional<std::uint64_t> offset = LockInBoardWindow(block.buffer.hostBufferId);
    plain.destinationKind = offset ? MemoryKind::Board : MemoryKind::Host;
    plain.destinationAddress = offset.value_or(0);
    return offset.has_value();
}

bool VDHwSpecSystem::AimScalerPath(ScalerBlock& block, CHwSpecDigProperties& properties, std::uint32_t layout,
                                   VDDriverThreadContext& thread) {
    VSurfacesInfo& surfaces = properties.surfaces;
    if (IsInVideoMemory(block.buffer)) {
        const std::optional<std::uint64_t> offset = LockInBoardWindow(block.buffer.hostBufferId);
        ScaledTransfer& scaled = block.transfer.scaled;
        // The scaler writes this surface itself, so in its layout: in that of the scaler's own buffer, which may
        // differ, the frame would arrive garbled.
        scaled.destination.pixelLayout = layout;
        scaled.destination.SetMemoryKind(MemoryKind::Board);
        scaled.destinationAddress = offset.value_or(0);
        block.transfer.plain.destinationKind = MemoryKind::Board;
        block.transfer.plain.destinationAddress = scaled.destinationAddress;
        return offset.has_value();
    }
    if (parameters_.firstPlacement != 0 && !block.transfer.twoFields) {
        ScaleIntoHostBuffer(block, layout);
        return true;
    }

    if (surfaces.secondAddress != VSurfacesInfo::kNoAddress && surfaces.secondLayout != layout)
        RecreateSecondBuffer(surfaces, layout, thread);
    if (surfaces.secondAddress == VSurfacesInfo::kNoAddress)
        return false;
    ScaleThroughSecondBuffer(block, surfaces);
    return block.buffer.processIndex == surfaces.secondLayout;
}

void VDHwSpecSystem::RecreateSecondBuffer(VSurfacesInfo& surfaces, std::uint32_t layout,
                                          VDDriverThreadContext& thread) {
    CError error;
    if (videoDeviceManager_) {
        videoDeviceManager_->DeleteSurface(surfaces);
        videoDeviceManager_->CreateSurface(surfaces, layout, surfaces.pitch, surfaces.lines, error);
    } else {
        FreeFilterBuffer(surfaces, error, thread);
        if (!error.HasError())
            AllocFilterBuffer(surfaces, ScalerFormatOfLayout(layout), error, thread);
    }
    if (error.HasError())
        surfaces.secondAddress = VSurfacesInfo::kNoAddress;
    thread.SetError(error);
}

std::optional<std::uint64_t> VDHwSpecSystem::LockInBoardWindow(HostId buffer) {
    std::lock_guard guard(displayLock_);
    HostBufferControl(buffer, V_LOCK_FOR_BOARD, V_DEFAULT);
    const std::uint64_t address = HostBufferInquire(buffer, V_PHYSICAL_ADDRESS, nullptr);
    if (address >= boardMemoryBase_ && address - boardMemoryBase_ <= identity_.memoryWindowSize)
        return address - boardMemoryBase_;
    HostBufferControl(buffer, V_UNLOCK, V_DEFAULT);
    return std::nullopt;
}
