/*
 * Manages a DirectDraw 7 surface, which may also lie over pixels that the host supplies. Beside
 * the plain description of the base class it keeps the longer one of DirectDraw 7, and copies
 * size, pitch and address across whenever the base class changes them. A flag records whether the
 * pages are locked, so that `PageLock` and `PageUnlock` call DirectDraw just when the state has to
 * change.
 */
#include "display/vyxdx/ddraw7/vddraw7surface.h"

#include "display/vyxdx/ddraw7/vddraw7object.h"

namespace {

constexpr const char* kConstructor = "VDDraw7Surface::VDDraw7Surface";
// DirectDraw heeds the pitch and address of a description when these flags are set.
constexpr DWORD kMemoryFields = DDSD_PITCH | DDSD_LPSURFACE;

// Widens a plain description and adds the host's memory. DirectDraw uses that memory in place and
// does not own it, so the pixels must outlive the surface.
DDSURFACEDESC2 DescribeHostSurface(const DDSURFACEDESC& plain, const HostPixels& pixels) {
    auto description = SizedRecord<DDSURFACEDESC2>();
    description.dwFlags = plain.dwFlags | kMemoryFields;
    description.dwHeight = plain.dwHeight;
    description.dwWidth = plain.dwWidth;
    description.dwBackBufferCount = plain.dwBackBufferCount;
    description.ddpfPixelFormat = plain.ddpfPixelFormat;
    description.ddsCaps.dwCaps = plain.ddsCaps.dwCaps;
    description.lPitch = static_cast<LONG>(pixels.pitch);
    description.lpSurface = pixels.address;
    return description;
}

} // namespace

VDDraw7Surface::VDDraw7Surface(VDirectXSurface* owner, VDDrawBaseObject* object, const SurfaceRequest& request)
    : VDDrawLevelSurface(owner, object, request) {
    const TracedCall trace(kConstructor);
    // A surface whose description cannot be read is given up, since page locking and the memory
    // fields depend on it.
    if (IsValid() && !ReadDescription())
        Abandon(DisplayStatus::CreationFailed);
}

VDDraw7Surface::VDDraw7Surface(VDirectXSurface* owner, VDDraw7Surface* parent, const SubSurfaceArea& area)
    : VDDrawLevelSurface(owner, parent, area) {
    const TracedCall trace(kConstructor);
    if (!IsValid())
        return;
    // The parent's record supplies the format and caps. The next call then replaces size, pitch
    // and address with those of the sub-surface.
    description2_ = parent->description2_;
    TakeMemoryOfPlainDescription();
}

VDDraw7Surface::VDDraw7Surface(WrapSurface, const VDDrawBaseSurface& source)
    : VDDrawLevelSurface(WrapSurface{}, source) {
    const TracedCall trace(kConstructor);
    // The order matters: reading overwrites the whole record, so the plain description's memory
    // fields go in afterwards.
    if (IsValid() && ReadDescription())
        TakeMemoryOfPlainDescription();
    else
        Abandon(DisplayStatus::CreationFailed);
}

VDDraw7Surface::VDDraw7Surface(VDirectXSurface* owner, VDDraw7Object* object, const SurfaceRequest& request,
                               const HostPixels& pixels)
    : VDDrawLevelSurface(owner) {
    TracedCall trace(kConstructor);
    SetDisplayObject(object);
    // A null or invalid display object is caught here, before its interface is used.
    const DisplayStatus status =
        object && object->IsValid() ? CreateOverHostMemory(*object, request, pixels) : DisplayStatus::NoDisplayObject;
    if (Failed(trace.Exit(status)))
        Abandon(status);
}

VDDraw7Surface::~VDDraw7Surface() {
    const TracedCall trace("VDDraw7Surface::~VDDraw7Surface");
    // Does nothing after `Release`, which has cleared the flag, so no call goes through an
    // interface that is gone.
    PageUnlock();
}

// Creates the level 7 surface first and then derives the plain interface from it, the reverse of
// climbing up from the plain one. A failure at any step returns a status, and the constructor then
// abandons the surface.
DisplayStatus VDDraw7Surface::CreateOverHostMemory(VDDraw7Object& object, const SurfaceRequest& request,
                                                   const HostPixels& pixels) {
    const TracedCall trace("VDDraw7Surface::CreateOverHostMemory");
    auto plainDescription = SizedRecord<DDSURFACEDESC>();
    if (const auto status = BuildSurfaceDesc(plainDescription, request); Failed(status))
        return status;

    auto description = DescribeHostSurface(plainDescription, pixels);
    ComPtr<IDirectDrawSurface7> surface;
    const HRESULT result = object.GetInterface()->CreateSurface(&description, surface.GetAddressOf(), nullptr);
    // Runs whether or not the creation succeeded, but leaves out primary surfaces.
    if (GetOwner() && !(request.attribute & V_PRIMARY_SURFACE))
        GetOwner()->MarkReCreateAfterRestore();
    if (trace.Failed(result) || !surface)
        return CreateSurfaceFailure(result);

    // Must come before `ReadDescription`, which calls through the stored interface.
    SetInterface(surface);
    ComPtr<IDirectDrawSurface> plain;
    if (!ReadDescription() || !QueryInterface(trace, *surface.Get(), IID_IDirectDrawSurface, plain))
        return DisplayStatus::CreationFailed;
    // The base class receives the plain interface of the existing surface along with the request.
    if (const auto status = Allocate(&object, request, {.existing = plain.Get()}); Failed(status))
        return status;

    // Levels 2 and 4 get their interfaces from the same plain surface, which `plain` keeps alive
    // until the end of this method.
    VDDraw2Surface::QueryLevelInterface(*plain.Get());
    VDDraw4Surface::QueryLevelInterface(*plain.Get());
    TakeMemoryOfPlainDescription();
    SetVersion(DirectXVersion::DirectDraw7);
    return DisplayStatus::Ok;
}

bool VDDraw7Surface::ReadDescription() {
    const TracedCall trace("VDDraw7Surface::ReadDescription");
    return !trace.Failed(GetInterface()->GetSurfaceDesc(&description2_));
}

// Brings the longer record into line with the plain one. Flags are added but not removed, and the
// pixel format and caps stay as they were.
void VDDraw7Surface::TakeMemoryOfPlainDescription() {
    const DDSURFACEDESC& plain = GetDescription();
    description2_.dwFlags |= plain.dwFlags & kMemoryFields;
    description2_.lPitch = plain.lPitch;
    description2_.lpSurface = plain.lpSurface;
    description2_.dwWidth = plain.dwWidth;
    description2_.dwHeight = plain.dwHeight;
}

void VDDraw7Surface::Release() {
    const TracedCall trace("VDDraw7Surface::Release");
    // Unlocking calls through the interface, so it has to come before the base class lets go of
    // it.
    PageUnlock();
    // `PageUnlock` sets the flag again if it fails. Without this line the destructor would then
    // try once more, with the surface already released.
    pageLocked_ = false;
    VDDrawLevelSurface::Release();
    description2_ = SizedRecord<DDSURFACEDESC2>();
}

DisplayStatus VDDraw7Surface::ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    TracedCall trace("VDDraw7Surface::ChildMove");
    const DisplayStatus status = VDDrawLevelSurface::ChildMove(x, y, width, height);
    // A failed move leaves the longer record untouched.
    if (!Failed(status))
        TakeMemoryOfPlainDescription();
    return trace.Exit(status);
}

void VDDraw7Surface::SetSurfaceAddress(std::uint64_t address) {
    VDDrawLevelSurface::SetSurfaceAddress(address);
    // Taken from the plain description after the base class has set it, so that the two records
    // hold the same pointer.
    description2_.lpSurface = GetDescription().lpSurface;
}

// The lock is not counted: after two calls, a single `PageUnlock` releases the pages.
DisplayStatus VDDraw7Surface::PageLock() {
    TracedCall trace("VDDraw7Surface::PageLock");
    // The memory test comes first so that the flag stays clear for a surface outside system
    // memory. The exchange lets one of several competing callers go on to DirectDraw; the others
    // return Ok at once.
    if (!(description2_.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY) || pageLocked_.exchange(true))
        return trace.Exit(DisplayStatus::Ok);
    const DisplayStatus status = CallStatus(trace, GetInterface()->PageLock(0));
    // Taking the flag back lets a later call try again, and keeps `PageUnlock` from releasing a
    // lock that was not obtained.
    if (Failed(status))
        pageLocked_ = false;
    return trace.Exit(status);
}

DisplayStatus VDDraw7Surface::PageUnlock() {
    TracedCall trace("VDDraw7Surface::PageUnlock");
    if (!pageLocked_.exchange(false))
        return trace.Exit(DisplayStatus::Ok);
    const DisplayStatus status = CallStatus(trace, GetInterface()->PageUnlock(0));
    // The pages are still locked, so the flag is restored for a later attempt.
    if (Failed(status))
        pageLocked_ = true;
    return trace.Exit(status);
}

// Reads the overlay's position and sets the same one again, so that DirectDraw applies it anew.
DisplayStatus VDDraw7Surface::UpdateUnderlayCurrentPosition() {
    TracedCall trace("VDDraw7Surface::UpdateUnderlayCurrentPosition");
    if (!GetInterface())
        return trace.Exit(DisplayStatus::Failed);
    LONG x = 0;
    LONG y = 0;
    const HRESULT result = GetInterface()->GetOverlayPosition(&x, &y);
    // A hidden overlay has no position to refresh, which counts as success.
    if (result == DDERR_OVERLAYNOTVISIBLE)
        return trace.Exit(DisplayStatus::Ok);
    // If the position could not be read, that failure is reported and x and y, still 0, are not
    // applied.
    return trace.Exit(CallStatus(trace, FAILED(result) ? result : GetInterface()->SetOverlayPosition(x, y)));
}
