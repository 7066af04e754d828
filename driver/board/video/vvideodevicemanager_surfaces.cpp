// The digitizers' grab memory as surfaces of the display driver. What that driver calls a physical address counts from
// the start of the board's memory, and goes to the kernel driver as it is.

#include "display/vyxdx/head/vdirectxobject.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "foundation/errors.h"
#include "host/constants.h"

#include <utility>

namespace {

/// What the display driver puts into the low half of an address that it cannot give.
constexpr std::uint32_t kNoAddressMarker = 0xBAADF00D;

bool IsAddress(std::uint64_t address) {
    return static_cast<std::uint32_t>(address) != kNoAddressMarker;
}

struct SurfaceShape {
    std::int64_t pitch;
    std::int64_t lines;
    std::uint32_t format;
};

enum class SurfaceOutcome {
    Made,
    NoHandle, ///< The driver answered, but made nothing.
    Refused,  ///< The creation or the lock failed.
    NoAddress,
    StaysLocked, ///< All is known, but the unlock failed.
};

/// Makes a surface and finds out where it lies. `handle` is written as soon as there is something to delete, and the
/// addresses once both are known.
SurfaceOutcome MakeSurface(VDirectXObject& object, const SurfaceShape& shape, std::uint64_t& handle,
                           std::uint64_t& physicalAddress, std::uint64_t* virtualAddress = nullptr) {
    std::uint64_t created = 0;
    if (Failed(object.Brv0CreateSurface(shape.pitch, shape.lines, shape.format, &created)))
        return SurfaceOutcome::Refused;
    handle = created;
    if (handle == 0)
        return SurfaceOutcome::NoHandle;
    if (Failed(object.Brv0LockSurface(handle)))
        return SurfaceOutcome::Refused;

    std::uint64_t physical = 0;
    std::uint64_t mapped = 0;
    const bool located = !Failed(object.Brv0GetPhysicalAddress(handle, &physical)) && IsAddress(physical);
    const bool visible =
        !virtualAddress || (!Failed(object.Brv0GetVirtualAddress(handle, &mapped)) && mapped != 0 && IsAddress(mapped));
    const bool unlocked = !Failed(object.Brv0UnlockSurface(handle));
    if (!located || !visible)
        return SurfaceOutcome::NoAddress;
    physicalAddress = physical;
    if (virtualAddress)
        *virtualAddress = mapped;
    return unlocked ? SurfaceOutcome::Made : SurfaceOutcome::StaysLocked;
}

/// Without a display object the surface is beyond reach, and is only forgotten.
void DropSurface(VDirectXObject* object, std::uint64_t& handle) {
    if (const std::uint64_t old = std::exchange(handle, 0); object && old != 0)
        object->Brv0DeleteSurface(old);
}

bool MakeGrabSurface(VDirectXObject& object, const SurfaceShape& shape, std::int64_t adapterIndex,
                     VSurfacesInfo& surfaces) {
    const SurfaceOutcome outcome =
        MakeSurface(object, shape, surfaces.grabSurface, surfaces.grabSurfaceAddress, &surfaces.hostAddress);
    if (surfaces.grabSurface != 0)
        surfaces.adapterIndex = adapterIndex;
    if (outcome != SurfaceOutcome::Made)
        return false;
    surfaces.grabMemoryAddress = surfaces.grabSurfaceAddress;
    surfaces.pixelCode = shape.format;
    surfaces.pitch = shape.pitch;
    surfaces.lines = shape.lines;
    surfaces.allocated = true;
    return true;
}

SurfaceOutcome MakeSecondSurface(VDirectXObject& object, const SurfaceShape& shape, VSurfacesInfo& surfaces) {
    const SurfaceOutcome outcome = MakeSurface(object, shape, surfaces.secondSurface, surfaces.secondAddress);
    if (outcome == SurfaceOutcome::Made || outcome == SurfaceOutcome::StaysLocked)
        surfaces.secondLayout = LayoutOfScalerFormat(shape.format);
    return outcome;
}

bool MakeFieldSurfaces(VDirectXObject& object, const GrabMemoryRequest& request, VSurfacesInfo& surfaces) {
    const SurfaceShape shape{request.pitch, FieldBufferLines(request.imageHeight), ScalerFormatOfLayout(kLayoutUyvy)};
    return MakeSurface(object, shape, surfaces.firstFieldSurface, surfaces.firstFieldAddress) == SurfaceOutcome::Made &&
           MakeSurface(object, shape, surfaces.secondFieldSurface, surfaces.secondFieldAddress) == SurfaceOutcome::Made;
}

/// Stops at the first failure.
bool MakeSurfaces(VDirectXObject& object, std::int64_t adapterIndex, const GrabMemoryRequest& request,
                  CHwSpecDigProperties& properties) {
    VSurfacesInfo& surfaces = properties.surfaces;
    const std::int64_t lines = request.PaddedLines(properties.IsInterlaced());
    if (!MakeGrabSurface(object, {request.pitch, lines, request.pixelCode}, adapterIndex, surfaces))
        return false;
    surfaces.videoDeviceCount = request.videoDeviceCount;

    if (request.withSecondBuffer) {
        const SurfaceShape shape{request.pitch, lines / request.videoDeviceCount,
                                 ScalerFormatOfPixelCode(request.pixelCode)};
        // Without a second surface scaled frames go through the internal grab buffers.
        const SurfaceOutcome outcome = MakeSecondSurface(object, shape, surfaces);
        if (outcome != SurfaceOutcome::Made && outcome != SurfaceOutcome::NoHandle)
            return false;
    }
    return !properties.IsInterlaced() || MakeFieldSurfaces(object, request, surfaces);
}

} // namespace

void VVideoDeviceManager::AllocGrabSurfaces(const GrabMemoryRequest& request, std::int64_t startIndex,
                                            CHwSpecDigProperties& properties, CError& error) {
    std::int64_t index = startIndex == V_DEFAULT ? 0 : startIndex;
    while (index < AdapterCount() && !BoardAdapter(index))
        ++index;
    if (index >= AdapterCount())
        return error.SetError(errors::VinBufferAllocFailed);

    VDirectXObject* const object = GetDirectXObject(index);
    if (!object)
        error.SetError(errors::DirectXObjectAllocFailed);
    else if (!MakeSurfaces(*object, index, request, properties))
        error.SetError(errors::VinBufferAllocFailed);
    else
        AllocHostGrabBuffers(request, properties, error);
}

void VVideoDeviceManager::FreeGrabSurfaces(CHwSpecDigProperties& properties) {
    VSurfacesInfo& surfaces = properties.surfaces;
    if (surfaces.adapterIndex < 0)
        return;
    VDirectXObject* const object = GetDirectXObject(surfaces.adapterIndex);
    for (std::uint64_t* const handle :
         {&surfaces.grabSurface, &surfaces.secondSurface, &surfaces.firstFieldSurface, &surfaces.secondFieldSurface})
        DropSurface(object, *handle);
    surfaces.secondAddress = surfaces.firstFieldAddress = surfaces.secondFieldAddress = VSurfacesInfo::kNoAddress;
    FreeHostGrabBuffers(surfaces);
    surfaces.allocated = false;
}

void VVideoDeviceManager::CreateSurface(VSurfacesInfo& surfaces, std::uint32_t pixelLayout, std::int64_t width,
                                        std::int64_t lines, CError& error) {
    VDirectXObject* const object = GetDirectXObject(surfaces.adapterIndex);
    if (!object)
        return;
    const SurfaceShape shape{width, lines / videoDeviceCount_, ScalerFormatOfLayout(pixelLayout)};
    if (MakeSecondSurface(*object, shape, surfaces) == SurfaceOutcome::NoAddress)
        error.SetError(errors::VinBufferAllocFailed);
}

void VVideoDeviceManager::DeleteSurface(VSurfacesInfo& surfaces) {
    DropSurface(GetDirectXObject(surfaces.adapterIndex), surfaces.secondSurface);
    surfaces.secondAddress = VSurfacesInfo::kNoAddress;
}
