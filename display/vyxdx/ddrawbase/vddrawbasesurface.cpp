/*
 * Manages the life of a DirectDraw surface and the things attached to it: its device context,
 * palette, clipper and back buffers. A surface is allocated, cut out of a parent or wrapped around
 * another one, and all three kinds end in Release. Only the one that had DirectDraw create the
 * surface has createdSurface_ set; the others merely hold a reference. The element lock guards the
 * clipper and the tables, but is let go while fronts are destroyed and device contexts are
 * awaited.
 */
#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"

#include "display/vyxdx/ddrawbase/vddrawbaseclipper.h"
#include "display/vyxdx/ddrawbase/vddrawbaselut.h"
#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/trycreate.h"
#include "display/vyxdx/head/vdirectxsurface.h"

#include <mutex>
#include <utility>

namespace {

constexpr const char* kConstructor = "VDDrawBaseSurface::VDDrawBaseSurface";
constexpr DWORD kAnyIndexed = DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8;

} // namespace

// Gives null both for a null front and for an implementation of another kind, so callers need a
// single test.
VDDrawBaseSurface* VDDrawBaseSurface::Of(const VDirectXSurface* front) {
    return front ? dynamic_cast<VDDrawBaseSurface*>(front->GetSurfaceImplementation()) : nullptr;
}

bool VDDrawBaseSurface::RemovesFlicker() {
    // Read once, at the first call; a later change of the setting has no effect until the process
    // restarts. The setting below is read again on each call.
    static const bool removes =
        DirectXConfig::GetControl(SettingsSection::Display, L"RemoveFlickerOnWinDesktopGadget", 0) != 0;
    return removes;
}

bool VDDrawBaseSurface::AllowUnderlayLargerThanResolution() {
    return CRegistryControls::Instance().GetValue(SettingsSection::DirectX, L"AllowDalvoUndLargerThanResolution", 0) !=
           0;
}

VDDrawBaseSurface::VDDrawBaseSurface(VDirectXSurface* owner, VDDrawBaseObject* object, const SurfaceRequest& request,
                                     const DDrawAllocation& allocation)
    : VDirectXSurfaceImplementation(owner, object) {
    TracedCall trace(kConstructor);
    // A failed allocation does not throw. The object remains, released and invalid, with the
    // reason in its status, so whoever creates one has to check IsValid.
    SetStatus(trace.Exit(Allocate(object, request, allocation)));
}

VDDrawBaseSurface::VDDrawBaseSurface(VDirectXSurface* owner, VDDrawBaseSurface* parent, const SubSurfaceArea& area)
    : VDirectXSurfaceImplementation(owner, parent, area.x, area.y) {
    const TracedCall trace(kConstructor);
    ResetMembers();
    if (Failed(GetStatus()))
        return;

    // Only an area that starts inside the parent can be cut down to fit.
    const auto origin = parent->CheckSubSurfaceArea(area.x, area.y, std::min<std::int64_t>(area.width, 0),
                                                    std::min<std::int64_t>(area.height, 0));
    // The sizes were capped at zero for this check, so a width of 100 is passed as 0 and
    // overhanging the parent is no error. A negative size keeps its sign.
    if (Failed(origin)) {
        Abandon(origin);
        return;
    }

    nonStandardFormat_ = parent->nonStandardFormat_;
    // This shares the parent's surface by reference. createdSurface_ stays false after
    // ResetMembers, so Release will not expect the count to reach zero here.
    surface_ = parent->surface_;
    description_ = parent->description_;
    // With a parent 640 wide, an area at x = 600 that asks for 100 gets min(100, 640 - 600) = 40.
    description_.dwWidth = static_cast<DWORD>(std::min(area.width, parent->GetSizeX() - area.x));
    description_.dwHeight = static_cast<DWORD>(std::min(area.height, parent->GetSizeY() - area.y));
    VDDrawBaseSurface::SetSurfaceAddress(parent->AddressOfPixel(parent->GetSurfaceAddress(), area.x, area.y));
    GetDDrawRoot().AttachClipper(nullptr);
    Valid(true);
}

VDDrawBaseSurface::VDDrawBaseSurface(WrapSurface, const VDDrawBaseSurface& source)
    : VDirectXSurfaceImplementation(source.GetOwner(), source.GetDisplayObject()), surface_(source.surface_),
      description_(source.description_), nonStandardFormat_(source.nonStandardFormat_),
      underlayLargerThanResolution_(source.underlayLargerThanResolution_) {
    const TracedCall trace(kConstructor);
    // Members not copied keep their defaults, among them createdSurface_ and the clipper, so the
    // wrapper neither counts as the creator nor detaches the source's clipper when it goes.
    SetPhysicalAddress(source.GetPhysicalAddress());
    SetFormat(source.GetFormat());
    SetUnmapOnUnlock(source.IsUnmapOnUnlock());
    MarkReady(source.GetVersion());
}

VDDrawBaseSurface::VDDrawBaseSurface(VDirectXSurface* owner) : VDirectXSurfaceImplementation(owner, nullptr) {
    const TracedCall trace(kConstructor);
    ResetMembers();
}

VDDrawBaseSurface::~VDDrawBaseSurface() {
    const TracedCall trace("VDDrawBaseSurface::~VDDrawBaseSurface");
    // The qualified name makes plain that this level's Release runs: in a destructor the derived
    // parts are already gone.
    VDDrawBaseSurface::Release();
}

void VDDrawBaseSurface::ResetMembers() {
    // The clipper and the chain table are not touched here. Release takes them down first, while
    // surface_ is still there to be detached from its clipper.
    surface_.Reset();
    directDraw_.Reset();
    description_ = SizedRecord<DDSURFACEDESC>();
    allocationAttribute_ = 0;
    createdSurface_ = false;
    keyingAssociated_ = false;
    nonStandardFormat_ = false;
    flippingChain_ = false;
    SetVersion(DirectXVersion::DirectDraw);
}

void VDDrawBaseSurface::Abandon(DisplayStatus status) {
    // The status is set last, so the reason survives whatever the release does to it.
    Release();
    SetStatus(status);
}

void VDDrawBaseSurface::Release() {
    const TracedCall trace("VDDrawBaseSurface::Release");
    auto attached = DisplayTable<std::unique_ptr<VDirectXSurface>>();
    auto chain = DisplayTable<std::unique_ptr<VDDrawBaseSurface>>();
    {
        // The tables are only moved out under the lock; their contents are destroyed after it
        // ends. The clipper must forget this surface before an owned clipper is freed, or it would
        // still list it.
        const std::lock_guard lock(ElementLock());
        if (clipper_) {
            clipper_->RemoveSurface(*this);
            DetachClipper();
        }
        ownedClipper_.reset();
        attached = TakeAttachedSurfaces();
        chain = std::exchange(chainSurfaces_, {});
    }
    // A front leaves its display object, whose lock comes first: under the element lock it could wait for ever. The
    // fronts go before the implementations that they show.
    attached.clear();
    chain.clear();

    // This waits for device contexts, which their users cannot give back while the element lock is held.
    VDirectXSurfaceImplementation::Release();

    const std::lock_guard lock(ElementLock());
    // Detach hands over the pointer without releasing it, so the explicit Release can return the
    // remaining count. Anything but 0 means that a sub-surface, a wrapper or someone else still
    // holds the surface; this is traced and the release goes on.
    if (createdSurface_ && surface_.Detach()->Release() != 0)
        TraceDisplayAssertion("Count==0", "Surface still have reference");
    ResetMembers();
    Valid(false);
}

std::int64_t VDDrawBaseSurface::GetBitsPerPixel() const {
    // A format described without RGB masks, such as a FourCC one, has no bit count to offer here.
    if (!(description_.ddpfPixelFormat.dwFlags & DDPF_RGB))
        return 0;
    // Counts the bits that carry colour where they differ from the storage size: a V_RGB15 pixel
    // takes 16 bits but gives 15.
    switch (LayoutOf(GetFormat())) {
    case V_RGB15:
        return 15;
    case V_RGB24:
        return 24;
    case V_BGR30:
        return 30;
    case V_YUV32:
        return 32;
    default:
        return GetSizeBit();
    }
}

DisplayStatus VDDrawBaseSurface::ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    TracedCall trace("VDDrawBaseSurface::ChildMove");
    const DisplayStatus status = VDirectXSurfaceImplementation::ChildMove(x, y, width, height);
    // The new size is recorded only after the base class has accepted the move, so a refused move
    // leaves the old size in place.
    if (!Failed(status)) {
        description_.dwWidth = static_cast<DWORD>(width);
        description_.dwHeight = static_cast<DWORD>(height);
    }
    return trace.Exit(status);
}

bool VDDrawBaseSurface::IsLost() {
    TracedCall trace("VDDrawBaseSurface::IsLost");
    // Having no surface counts as lost, but an error other than DDERR_SURFACELOST does not.
    return trace.Exit(!surface_ || surface_->IsLost() == DDERR_SURFACELOST);
}

DisplayStatus VDDrawBaseSurface::Restore() {
    TracedCall trace("VDDrawBaseSurface::Restore");
    return trace.Exit(surface_ ? RestoreStatus(trace, surface_->Restore()) : DisplayStatus::Failed);
}

HDC VDDrawBaseSurface::GetDxDC() {
    TracedCall trace("VDDrawBaseSurface::GetDxDC", trace_category::kDevice);
    HDC context = nullptr;
    // In a nonstandard format the pixels do not have the layout that DirectDraw knows, so GDI
    // would draw into them with the wrong one.
    if (nonStandardFormat_ || !surface_ || trace.Failed(surface_->GetDC(&context)))
        context = nullptr;
    return trace.Exit(context);
}

DisplayStatus VDDrawBaseSurface::ReleaseDxDC(HDC context) {
    TracedCall trace("VDDrawBaseSurface::ReleaseDxDC", trace_category::kDevice);
    return trace.Exit(CallStatus(trace, surface_->ReleaseDC(context)));
}

DisplayStatus VDDrawBaseSurface::AssociatePalette(const VDirectXLut* lookupTable) {
    TracedCall trace("VDDrawBaseSurface::AssociatePalette");
    if (nonStandardFormat_)
        return trace.Exit(DisplayStatus::NotAvailable);
    // A sub-surface shares the DirectDraw surface of its root, and so the palette set there.
    if (IsSubSurface())
        return trace.Exit(DisplayStatus::Ok);

    const std::lock_guard lock(ElementLock());
    if (!(description_.ddpfPixelFormat.dwFlags & kAnyIndexed))
        return trace.Exit(DisplayStatus::NotAvailable);
    const auto* table = lookupTable ? dynamic_cast<VDDrawBaseLut*>(lookupTable->GetImplementation()) : nullptr;
    const HRESULT result = surface_->SetPalette(table ? table->GetPalette() : nullptr);
    // Removing a palette that was not there already has the wanted result.
    if (!lookupTable && result == DDERR_NOPALETTEATTACHED)
        return trace.Exit(DisplayStatus::Ok);
    return trace.Exit(CallStatus(trace, result));
}

DisplayStatus VDDrawBaseSurface::AttachClipper(VDDrawBaseClipper* clipper) {
    TracedCall trace("VDDrawBaseSurface::AttachClipper");
    const std::lock_guard lock(ElementLock());
    // The old clipper goes first and is not put back if the new one fails, so a failure leaves
    // clipper_ null.
    DisplayStatus status = clipper_ ? clipper_->RemoveSurface(*this) : DisplayStatus::Ok;
    clipper_ = nullptr;
    // Keeps an owned clipper alive until the function ends, after DirectDraw has been given its
    // replacement. It is freed before the element lock is let go.
    const auto previous = std::move(ownedClipper_);

    if (clipper && clipper->IsValid()) {
        status =
            surface_ ? CallStatus(trace, surface_->SetClipper(clipper->GetDDrawClipper())) : DisplayStatus::NoObject;
        if (!Failed(status))
            status = clipper->AddSurface(*this);
        // Only a clipper that knows the surface will tell it when it goes.
        if (!Failed(status))
            clipper_ = clipper;
    } else if (previous) {
        surface_->SetClipper(nullptr);
    }
    return trace.Exit(status);
}

DisplayStatus VDDrawBaseSurface::SetClipperWindow(HWND window) {
    TracedCall trace("VDDrawBaseSurface::SetClipperWindow");
    const std::lock_guard lock(ElementLock());
    if (!window)
        return trace.Exit(AttachClipper(nullptr));
    // Repeated drawing into the same window ends here and does not make a new clipper each time.
    if (clipper_ && clipper_->GetWindow() == window)
        return trace.Exit(DisplayStatus::Ok);

    auto clipper = TryCreate<VDDrawBaseClipper>(GetDDrawObject());
    if (!clipper)
        return trace.Exit(DisplayStatus::Failed);
    if (!clipper->IsValid())
        return trace.Exit(DisplayStatus::InvalidClipper);
    clipper->SetHWnd(window);
    // AttachClipper takes the element lock again, so the lock must allow the same thread to enter
    // twice. It also empties ownedClipper_: storing the new clipper before this call would free it
    // at the end of the call.
    const DisplayStatus status = AttachClipper(clipper.get());
    if (!Failed(status))
        ownedClipper_ = std::move(clipper);
    return trace.Exit(status);
}

bool VDDrawBaseSurface::TryClipperIsGone() {
    // Waiting here could deadlock: the caller holds the clipper's lock, while AttachClipper takes
    // the element lock first and then calls the clipper.
    std::unique_lock lock(ElementLock(), std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    DetachClipper();
    return true;
}

void VDDrawBaseSurface::DetachClipper() {
    clipper_ = nullptr;
    if (surface_)
        surface_->SetClipper(nullptr);
}
