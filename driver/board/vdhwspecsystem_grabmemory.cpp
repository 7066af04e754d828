// The memory into which the board grabs for a digitizer: internal buffers, or surfaces on a board that drives a
// display.

#include "driver/board/grabmemory.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "driver/command/kernelrequest.h"
#include "driver/kernel/pixellayout.h"
#include "host/constants.h"
#include "host/owners.h"

#include <utility>

namespace {

constexpr std::int64_t kBands = 3;
constexpr std::int64_t kBits = 8;

/// A host buffer over board memory whose lines have no padding.
HostId MapBoardMemory(HostId hostSystem, std::uint64_t address, std::int64_t pitch, std::int64_t lines,
                      std::int64_t attributes) {
    // The pitch is given as the width too, so the buffer covers whole lines and can be wider than
    // the image. The address is passed by pointer to a local copy.
    return HostBufferCreate(hostSystem, kBands, pitch, lines, kBits, attributes, V_PHYSICAL_ADDRESS | V_PITCH, pitch,
                            &address, nullptr);
}

} // namespace

// Moves the grab memory to the video device that holds the destination, so that grabs and
// destination share one device. Nothing happens for other destinations, for a device the manager
// does not know or when the memory is there already.
void VDHwSpecSystem::PrepareGrabResources(const VDBufferInfo& buffer, VDHwSpecDigitizerInfo& digitizer,
                                          VDDriverThreadContext& thread) {
    if (!videoDeviceManager_ || !IsOnVideoDevice(buffer.descriptor.attributesWord13))
        return;
    const std::int64_t videoDevice = HostBufferInquire(buffer.descriptor.hostBufferId, V_VIDEO_DEVICE_INDEX, nullptr);
    if (videoDevice == digitizer.Properties().surfaces.adapterIndex || !videoDeviceManager_->HasDevice(videoDevice))
        return;

    // A running grab still writes to the old surfaces, so it must end before they are released.
    if (digitizer.Properties().UseCount() != 0)
        WaitForGrab(digitizer, V_GRAB_END, thread);
    // If the release fails, the old memory may still be held and no new memory is allocated over
    // its record.
    if (!ReleaseGrabResources(digitizer, thread).HasError())
        AllocGrabResources(digitizer, videoDevice, thread);
}

// Memory comes first, then the detection that needs its address, then the start of the input. The
// first failure skips the later steps, is put on the thread and is returned as well.
CError VDHwSpecSystem::AllocGrabResources(VDHwSpecDigitizerInfo& digitizer, std::int64_t videoDevice,
                                          VDDriverThreadContext& thread) {
    std::lock_guard guard(digitizer.GrabMemoryLock());
    CHwSpecDigProperties& properties = digitizer.Properties();
    // The closed state is tested under the lock, so that no memory is given to a digitizer that
    // has already been closed.
    CError error = digitizer.UserHookHandler().IsClosed()
                       ? CError(errors::InvalidDigitizerId)
                       : AllocGrabMemory(properties, properties.pixelCode, videoDevice, thread);
    if (!error.HasError())
        error.Merge(DetectInput(properties, thread));
    if (!error.HasError()) {
        error.Merge(ControlDigitizerRequest(digitizer.Request(), kInputStart, thread));
        // The detection has already succeeded at this point, so its results are sent back to the
        // kernel driver when the input fails to start.
        if (error.HasError())
            ConfigureInput(properties, thread);
    }
    thread.SetError(error);
    // An allocation can fail halfway with some buffers already recorded in the surfaces. Freeing
    // here covers those too.
    if (error.HasError() && !digitizer.UserHookHandler().IsClosed())
        FreeGrabMemory(properties, thread);
    return error;
}

CError VDHwSpecSystem::ReleaseGrabResources(VDHwSpecDigitizerInfo& digitizer, VDDriverThreadContext& thread) {
    // The input is stopped first, since the board could otherwise go on writing to freed memory.
    // ConfigureInput must also come before the free, because it does nothing once the surfaces are
    // no longer allocated. The return value tells only how the free went.
    ControlDigitizerRequest(digitizer.Request(), kInputStop, thread);
    ConfigureInput(digitizer.Properties(), thread);
    std::lock_guard guard(digitizer.GrabMemoryLock());
    return FreeGrabMemory(digitizer.Properties(), thread);
}

CError VDHwSpecSystem::AllocGrabMemory(CHwSpecDigProperties& properties, std::uint32_t pixelCode,
                                       std::int64_t videoDevice, VDDriverThreadContext& thread) {
    // The second buffer is wanted when the first placement is 0, whatever the scan mode, or when
    // an interlaced input meets a second placement other than 0.
    const GrabMemoryRequest request{
        .hostSystem = GetHostSystemId(),
        .withSecondBuffer =
            parameters_.firstPlacement == 0 || (properties.IsInterlaced() && parameters_.secondPlacement != 0),
        .pitch = RoundUp(properties.sizeX, kGrabPitchMultiple),
        .imageHeight = properties.sizeY,
        .videoDeviceCount = parameters_.videoDeviceCount,
        .pixelCode = pixelCode,
    };
    CError error;
    // FreeGrabMemory makes the same choice by the same test, so the manager must not appear or go
    // away between an allocation and its release.
    if (videoDeviceManager_)
        videoDeviceManager_->AllocGrabSurfaces(request, videoDevice, properties, error);
    else
        AllocInternalGrabBuffers(request, properties, error, thread);
    return error;
}

CError VDHwSpecSystem::FreeGrabMemory(CHwSpecDigProperties& properties, VDDriverThreadContext& thread) {
    CError error;
    if (videoDeviceManager_)
        videoDeviceManager_->FreeGrabSurfaces(properties);
    else
        FreeInternalGrabBuffers(properties.surfaces, error, thread);
    return error;
}

// Each buffer is recorded in the surfaces as soon as it exists. An early return therefore frees
// nothing itself and leaves that to FreeInternalGrabBuffers.
void VDHwSpecSystem::AllocInternalGrabBuffers(const GrabMemoryRequest& request, CHwSpecDigProperties& properties,
                                              CError& error, VDDriverThreadContext& thread) {
    VSurfacesInfo& surfaces = properties.surfaces;
    const std::int64_t lines = request.PaddedLines(properties.IsInterlaced());
    const BoardBlock memory = AllocInternalBuffer(request.pitch, lines, request.pixelCode, false, error, thread);
    if (error.HasError())
        return;
    // Stored before the mapping is tried, so that the board memory can still be freed if the
    // mapping fails.
    surfaces.grabMemoryHandle = memory.handle;
    surfaces.grabMemoryAddress = memory.offset;
    // The block holds an offset from the start of the board's memory, while the host needs the
    // full physical address.
    surfaces.grabMemoryBufferId = MapBoardMemory(request.hostSystem, boardMemoryBase_ + memory.offset, request.pitch,
                                                 lines, GrabBufferAttributes(request.pixelCode));
    if (surfaces.grabMemoryBufferId == 0) {
        error.SetError(errors::InternalGrabBufferAllocFailed);
        return;
    }
    surfaces.hostAddress = HostBufferInquire(surfaces.grabMemoryBufferId, V_HOST_ADDRESS, nullptr);
    surfaces.pitch = request.pitch;
    surfaces.lines = lines;
    // Set before the host, filter and field buffers are made. A failure in one of them leaves it
    // true until the memory is freed.
    surfaces.allocated = true;
    surfaces.adapterIndex = deviceIndex_;
    surfaces.pixelCode = request.pixelCode;
    surfaces.videoDeviceCount = request.videoDeviceCount;

    AllocHostGrabBuffers(request, properties, error);
    if (error.HasError() || !request.withSecondBuffer)
        return;
    AllocFilterBuffer(surfaces, ScalerFormatOfPixelCode(request.pixelCode), error, thread);

    // Does nothing after an earlier error or for a progressive input, so the two calls below need
    // no tests of their own. A failed allocation stores handle 0 and kNoAddress, which the release
    // and the clearing both skip.
    const auto allocFieldBuffer = [&](std::uint64_t& handle, std::uint64_t& address) {
        if (error.HasError() || !properties.IsInterlaced())
            return;
        const BoardBlock field = AllocInternalBuffer(request.pitch, FieldBufferLines(request.imageHeight),
                                                     ScalerFormatOfLayout(kLayoutUyvy), true, error, thread);
        handle = field.handle;
        address = field.offset;
    };
    allocFieldBuffer(surfaces.firstFieldHandle, surfaces.firstFieldAddress);
    allocFieldBuffer(surfaces.secondFieldHandle, surfaces.secondFieldAddress);
}

void VDHwSpecSystem::FreeInternalGrabBuffers(VSurfacesInfo& surfaces, CError& error, VDDriverThreadContext& thread) {
    // The host buffer lies over the board memory and has to go before it. The id is zeroed in the
    // same step, so a second call does not free it twice.
    if (const HostId buffer = std::exchange(surfaces.grabMemoryBufferId, 0))
        HostBufferFree(buffer);
    FreeHostGrabBuffers(surfaces);
    // One failed free does not stop the others. The errors are merged and the remaining handles
    // are still tried.
    FreeInternalBuffer(surfaces.grabMemoryHandle, error, thread);
    FreeFilterBuffer(surfaces, error, thread);
    FreeInternalBuffer(surfaces.secondFieldHandle, error, thread);
    FreeInternalBuffer(surfaces.firstFieldHandle, error, thread);
    // The addresses are dropped even when a handle had to be kept, so the field buffers are no
    // longer cleared through them.
    surfaces.firstFieldAddress = surfaces.secondFieldAddress = VSurfacesInfo::kNoAddress;
    surfaces.allocated = false;
}

void VDHwSpecSystem::AllocFilterBuffer(VSurfacesInfo& surfaces, std::uint32_t format, CError& error,
                                       VDDriverThreadContext& thread) {
    // The lines are shared out among the video devices: 1080 lines on 2 devices give a buffer of
    // 540. The count must not be 0, and the surfaces' pitch and lines must have been set before.
    const BoardBlock buffer =
        AllocInternalBuffer(surfaces.pitch, surfaces.lines / parameters_.videoDeviceCount, format, true, error, thread);
    surfaces.secondBufferHandle = buffer.handle;
    surfaces.secondAddress = buffer.offset;
    surfaces.secondLayout = LayoutOfScalerFormat(format);
}

void VDHwSpecSystem::FreeFilterBuffer(VSurfacesInfo& surfaces, CError& error, VDDriverThreadContext& thread) {
    FreeInternalBuffer(surfaces.secondBufferHandle, error, thread);
    surfaces.secondAddress = VSurfacesInfo::kNoAddress;
}

// Returns an offset from the start of the board's memory. With a base of 0x80000000, a block at
// 0x80400000 gets the offset 0x400000.
VDHwSpecSystem::BoardBlock VDHwSpecSystem::AllocInternalBuffer(std::int64_t pitch, std::int64_t lines,
                                                               std::uint32_t format, bool forScaler, CError& error,
                                                               VDDriverThreadContext& thread) {
    InternalBufferAllocRecord record;
    record.contextId = thread.KernelContextId();
    record.pitch = pitch;
    record.lines = lines;
    record.format = format;
    record.forScaler = forScaler;
    // The outcome is kept apart from the error argument, which may already hold an earlier failure
    // that says nothing about this block.
    const CError outcome = KernelRequest::InternalBufferAlloc(DeviceHeader(), record, thread);
    error.Merge(outcome);
    if (outcome.HasError())
        return {0, VSurfacesInfo::kNoAddress};
    return {record.handle, record.boardAddress - boardMemoryBase_};
}

// The handle is taken by reference and zeroed on success, so a repeated release passes over it, as
// it does over a buffer that was never allocated.
void VDHwSpecSystem::FreeInternalBuffer(std::uint64_t& handle, CError& error, VDDriverThreadContext& thread) {
    if (handle == 0)
        return;
    InternalBufferFreeRecord record;
    record.contextId = thread.KernelContextId();
    record.handle = handle;
    const CError outcome = KernelRequest::InternalBufferFree(DeviceHeader(), record, thread);
    error.Merge(outcome);
    // A handle that could not be freed is kept for the next release.
    if (!outcome.HasError())
        handle = 0;
}

// Fills both field buffers with 255, so that frames from before do not enter into the next result.
// A progressive input has no field buffers and nothing is cleared.
void VDHwSpecSystem::ClearInternalGrabSurfaces(const CHwSpecDigProperties& properties) {
    constexpr double kNoHistory = 255.0;
    const VSurfacesInfo& surfaces = properties.surfaces;
    for (const std::uint64_t offset : {surfaces.firstFieldAddress, surfaces.secondFieldAddress}) {
        if (offset == VSurfacesInfo::kNoAddress)
            continue;
        // The mapping is temporary and belongs to this pass of the loop. A field that cannot be
        // mapped is left as it is, without an error.
        const UniqueHostBuffer field(MapBoardMemory(GetHostSystemId(), boardMemoryBase_ + offset, surfaces.pitch,
                                                    FieldBufferLines(properties.sizeY), V_IMAGE | V_PACKED_V_YUV16));
        if (field)
            HostBufferClear(field.Get(), kNoHistory);
    }
}

// Hands the layout of the grab memory to the kernel driver and keeps the results that come back.
// Without allocated memory there is nothing to describe, and that counts as success.
CError VDHwSpecSystem::DetectInput(CHwSpecDigProperties& properties, VDDriverThreadContext& thread) {
    VSurfacesInfo& surfaces = properties.surfaces;
    if (!surfaces.allocated)
        return {};
    properties.adapterIndex = surfaces.adapterIndex;

    const bool fieldUpdate = properties.fieldUpdateMode != 0;
    // A negative scan mode is not a progressive one.
    const std::int64_t fields = properties.progressive > 0 || fieldUpdate ? 1 : 2;
    DetectInputRecord record;
    record.contextId = thread.KernelContextId();
    record.width = properties.sizeX;
    record.pitch = RoundUp(properties.sizeX, kGrabPitchMultiple);
    // In field update mode the frame is described as a single field of half the height: 480 lines
    // become 240.
    record.lines = fieldUpdate ? properties.sizeY / 2 : properties.sizeY;
    // Each field is rounded up by itself. If the multiple were 8, 486 lines in two fields would be
    // 243 each, rounded to 248, so 496 - 486 = 10 lines of padding. As one field they would need
    // only 2.
    record.paddingLines = RoundUp(record.lines / fields, kFieldLinesMultiple) * fields - record.lines;
    record.bytesPerPixel = BytesPerPixel(surfaces.pixelCode);
    // The kernel driver gets the full address, so the base that AllocInternalBuffer took off is
    // added again.
    record.boardAddress = boardMemoryBase_ + surfaces.grabMemoryAddress;
    record.hostAddress = surfaces.hostAddress;
    record.surface = surfaces.grabSurface;
    record.adapterIndex = surfaces.adapterIndex;
    record.videoDeviceCount = parameters_.videoDeviceCount;

    // A failed detection keeps the last results, which the input configuration sends back.
    const CError error = KernelRequest::DetectInput(DeviceHeader(), record, thread);
    if (!error.HasError()) {
        surfaces.firstDetectionResults = record.firstResults;
        surfaces.secondDetectionResults = record.secondResults;
    }
    return error;
}

// Sends the last stored detection results back to the kernel driver, along with the surface they
// belong to. It must run while the memory is still allocated, or it returns without a request and
// without an error.
CError VDHwSpecSystem::ConfigureInput(const CHwSpecDigProperties& properties, VDDriverThreadContext& thread) {
    const VSurfacesInfo& surfaces = properties.surfaces;
    if (!surfaces.allocated)
        return {};
    InputConfigRecord record;
    record.contextId = thread.KernelContextId();
    record.firstResults = surfaces.firstDetectionResults;
    record.secondResults = surfaces.secondDetectionResults;
    record.surface = surfaces.grabSurface;
    record.videoDeviceCount = parameters_.videoDeviceCount;
    return KernelRequest::InputConfig(DeviceHeader(), record, thread);
}
