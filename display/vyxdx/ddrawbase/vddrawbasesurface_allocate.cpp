/*
 * Creates or adopts DirectDraw surfaces together with their back buffers. Allocate picks one of
 * two ways: a plain underlay gets a real flipping chain, whose members are found by enumeration,
 * while other requests for back buffers get separate surfaces. Both ways go through
 * AllocateSingle, which checks the size, creates the surface unless one is given, and reads back
 * what DirectDraw really made. Failing steps return a status and leave partial work in place,
 * which Allocate then clears with one Release.
 */
#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"

#include "display/vyxdx/ddrawbase/ddrawformat.h"
#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/trycreate.h"
#include "display/vyxdx/head/vdirectxsurface.h"
#include "foundation/scopeguard.h"

#include <cstring>

namespace {

constexpr DisplayStatus kBadWidth = DisplayStatus::BadParameter2;
constexpr DisplayStatus kBadHeight = DisplayStatus::BadParameter3;
constexpr DisplayStatus kBadFormat = DisplayStatus::BadParameter4;

// DirectDraw's own refusals map to the same codes that the checks below return, so a caller cannot
// tell, and need not know, which side rejected the width, height or format.
constexpr ResultMapping kAllocationResults[] = {
    {DDERR_TOOBIGWIDTH, kBadWidth},
    {DDERR_TOOBIGHEIGHT, kBadHeight},
    {DDERR_UNSUPPORTEDFORMAT, kBadFormat},
    {DDERR_TOOBIGSIZE, DisplayStatus::InvalidArgument},
};

constexpr std::int64_t kLargestLimitedUnderlay = 1024;
// Chroma is stored around a midpoint, so 0x80 in an 8-bit sample means no colour. Zero bytes would
// show as a strong green.
constexpr int kNeutralChroma = 0x80;
constexpr DWORD kNeutralFill = 0x808080;

} // namespace

DisplayStatus VDDrawBaseSurface::BuildSurfaceDesc(DDSURFACEDESC& description, const SurfaceRequest& request) {
    TracedCall trace("VDDrawBaseSurface::BuildSurfaceDesc");
    trace.Value(request.attribute, TraceType::Attribute);
    DDrawTarget target{.adapter = {}, .surfaceVersion = GetVersion()};
    // Without a valid object the description is built with a default adapter identity and object
    // version.
    if (const auto* object = GetDDrawObject(); object && object->IsValid()) {
        target.adapter = object->GetAdapterIdentity();
        target.objectVersion = object->GetVersion();
    }

    const DisplayStatus status = DescribeSurface(description, request, target);
    if (Failed(status))
        return trace.Exit(status);
    // This is the request's view only; ReadBackFormat can still turn the flag on when DirectDraw
    // answers with another layout. An adopted surface does not pass here and starts with the flag
    // off.
    nonStandardFormat_ = IsNonStandardLayout(request.attribute);
    // Both bits are compared at once: video memory must be set and the primary bit clear.
    if (GetOwner() && (request.attribute & (V_VIDEO_MEMORY | V_PRIMARY_SURFACE)) == V_VIDEO_MEMORY)
        GetOwner()->MarkReCreateAfterRestore();
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDDrawBaseSurface::Allocate(VDDrawBaseObject* object, const SurfaceRequest& request,
                                          const DDrawAllocation& allocation) {
    TracedCall trace("VDDrawBaseSurface::Allocate");
    const bool separateChain = WantsFlippingChain(request.attribute) && !IsPlainUnderlay(request.attribute);
    const DisplayStatus status = separateChain ? AllocateSeparateChain(object, request, allocation)
                                               : AllocateSingle(object, request, allocation);
    // The status was taken before this, so the caller still learns the reason. Release also frees
    // the back buffers that were attached before a later one failed.
    if (Failed(status) || !IsValid())
        Release();
    return trace.Exit(status);
}

DisplayStatus VDDrawBaseSurface::AllocateSeparateChain(VDDrawBaseObject* object, const SurfaceRequest& request,
                                                       DDrawAllocation allocation) {
    SurfaceRequest single = request;
    // Without the back buffer bits, AllocateSingle makes one surface and no chain. The bits return
    // to the format at the end, once every buffer exists.
    single.attribute &= ~V_BACK_BUFFER_MASK;
    allocation.enumerate = false;
    if (const auto status = AllocateSingle(object, single, allocation); Failed(status))
        return status;

    // A request for two back buffers runs this for index 0 and 1 and attaches two fronts, each
    // with a DirectDraw surface of its own. They are created without V_UNDERLAY, which is then
    // added to their format alone.
    for (std::int64_t index = 0; index < BackBufferCount(request.attribute); ++index) {
        auto front = TryCreate<VDirectXSurface>(object->GetOwner(), request.width, request.height, 0,
                                                single.attribute & ~V_UNDERLAY);
        auto* backBuffer = Of(front.get());
        // Judging by the last back buffer alone would report a chain with a missing buffer as complete.
        if (!backBuffer || !backBuffer->IsValid())
            return DisplayStatus::CreationFailed;
        backBuffer->SetFormat(backBuffer->GetFormat() | (request.attribute & V_UNDERLAY));
        AddAttachedSurface(std::move(front));
    }
    SetFormat(GetFormat() | (request.attribute & (V_CODEC_SURFACE | V_BACK_BUFFER_MASK)));
    return DisplayStatus::Ok;
}

DisplayStatus VDDrawBaseSurface::AllocateSingle(VDDrawBaseObject* object, const SurfaceRequest& request,
                                                const DDrawAllocation& allocation) {
    ResetMembers();
    allocationAttribute_ = request.attribute;
    if (!object || !object->IsValid())
        return DisplayStatus::NoDisplayObject;

    // Holds the DirectDraw object for as long as the surface uses it; ResetMembers has just
    // dropped the earlier one.
    directDraw_ = object->GetDirectDraw();
    // The assignment takes a reference of its own. For an adopted surface createdSurface_ stays
    // false, so Release drops only this reference.
    surface_ = allocation.existing;
    DisplayStatus status = surface_ ? DisplayStatus::Ok : CreateDDrawSurface(*object, request);
    if (!Failed(status))
        status = PostDDrawAllocationJob(request, allocation.enumerate);
    if (!Failed(status) && allocation.fill && (GetFormat() & V_UNDERLAY) && LayoutOf(GetFormat()) == V_MONO8)
        FillNeutralChroma(object->GetAdapterIdentity(), request.height);
    return status;
}

DisplayStatus VDDrawBaseSurface::CheckUnderlaySize(const VDDrawBaseObject& object,
                                                   const SurfaceRequest& request) const {
    const AdapterIdentity adapter = object.GetAdapterIdentity();
    // The limit is inclusive: 1024 passes and 1025 is refused. For second group chips it applies
    // to V_MONO8 only.
    if (adapter.IsIntel() || (adapter.IsSecondGroupChip() && LayoutOf(request.attribute) == V_MONO8)) {
        if (request.width > kLargestLimitedUnderlay)
            return kBadWidth;
        if (request.height > kLargestLimitedUnderlay)
            return kBadHeight;
    }
    if (!adapter.IsFirstGroupChip())
        return DisplayStatus::Ok;

    const VDirectXSurface* primary = object.GetPrimarySurface();
    const std::int64_t displayWidth = primary ? primary->GetSizeX() : 0;
    const std::int64_t displayHeight = primary ? primary->GetSizeY() : 0;
    // With a display of 1024 x 768, first group chips refuse exactly 1024 x 768. They also refuse
    // 1280 x 1024 unless the setting allows it, but accept 1280 x 600, which is larger in one
    // direction only.
    const bool same = request.width == displayWidth && request.height == displayHeight;
    const bool larger = request.width > displayWidth && request.height > displayHeight;
    return same || (larger && !underlayLargerThanResolution_) ? kBadWidth : DisplayStatus::Ok;
}

DisplayStatus VDDrawBaseSurface::CreateDDrawSurface(const VDDrawBaseObject& object, const SurfaceRequest& request) {
    const TracedCall trace("VDDrawBaseSurface::CreateDDrawSurface");
    const bool underlay = request.attribute & V_UNDERLAY;
    if (const auto status = underlay ? CheckUnderlaySize(object, request) : DisplayStatus::Ok; Failed(status))
        return trace.Refuse(status);

    auto description = SizedRecord<DDSURFACEDESC>();
    if (const auto status = BuildSurfaceDesc(description, request); Failed(status))
        return status;
    if (underlay && request.width < kSmallestUnderlay)
        return trace.Refuse(kBadWidth);
    if (underlay && request.height < kSmallestUnderlay)
        return trace.Refuse(kBadHeight);
    // Non-paged memory is accepted only together with video memory; on its own it is refused as a
    // bad format.
    if ((request.attribute & (V_NON_PAGED | V_VIDEO_MEMORY)) == V_NON_PAGED)
        return trace.Refuse(kBadFormat);

    // The surface pointer is tested as well as the result, because the steps that follow use it
    // without a check.
    const HRESULT result = directDraw_->CreateSurface(&description, surface_.GetAddressOf(), nullptr);
    if (trace.Failed(result) || !surface_)
        return CreateSurfaceFailure(result, kAllocationResults);
    // From here on this object is the creator, and Release will expect the last reference to be
    // its own.
    createdSurface_ = true;
    return DisplayStatus::Ok;
}

DisplayStatus VDDrawBaseSurface::PostDDrawAllocationJob(const SurfaceRequest& request, bool enumerate) {
    TracedCall trace("VDDrawBaseSurface::PostDDrawAllocationJob");
    flippingChain_ = WantsFlippingChain(request.attribute);
    if ((request.attribute & V_VIDEO_MEMORY) && DirectXConfig::Instance().videoSurfacesMappable)
        SetUnmapOnUnlock(true);
    // Marked valid before the remaining steps and taken back if one of them fails, which makes
    // Allocate release the surface.
    Valid(true);

    // An adopted back buffer skips this: the root walks the whole chain, and a walk from each
    // member would adopt the others again.
    DisplayStatus status = enumerate ? AdoptBackBuffers(request.attribute) : DisplayStatus::Ok;
    if (!Failed(status))
        status = ReadBackFormat(request);
    if (!Failed(status))
        status = SetLockUnlockAttributes();
    if (Failed(status))
        Valid(false);
    return trace.Exit(status);
}

DisplayStatus VDDrawBaseSurface::AdoptBackBuffers(SurfaceAttribute attribute) {
    const TracedCall trace("VDDrawBaseSurface::AdoptBackBuffers");
    if (trace.Failed(surface_->EnumAttachedSurfaces(this, AttachedSurfaceCallback)))
        return DisplayStatus::CreationFailed;
    // A broken walk may end without an error, so the count decides. If two back buffers were asked
    // for and one was found, a flipping chain fails with NoObject; other surfaces are not held to
    // the count.
    const bool complete = std::ssize(chainSurfaces_) == BackBufferCount(attribute);
    return flippingChain_ && !complete ? DisplayStatus::NoObject : DisplayStatus::Ok;
}

HRESULT WINAPI VDDrawBaseSurface::AttachedSurfaceCallback(IDirectDrawSurface* surface, DDSURFACEDESC* description,
                                                          void* root) {
    // DirectDraw hands over a reference. MinGW's ComPtr::Attach would add another.
    const ScopeGuard reference([surface] { surface->Release(); });
    // The root pointer stays the same through the whole walk, so every back buffer lands in the
    // root's tables and not in those of its neighbour.
    return static_cast<VDDrawBaseSurface*>(root)->AdoptBackBuffer(*surface, *description);
}

// Each surface of a flipping chain has the next one attached, and the last one the root again.
HRESULT VDDrawBaseSurface::AdoptBackBuffer(IDirectDrawSurface& surface, const DDSURFACEDESC& description) {
    // For a chain root, A, B the walk adopts A, then B, then meets the root again and stops here.
    // Without this test it would go round for ever.
    if (&surface == surface_.Get())
        return DDENUMRET_CANCEL;

    // The size comes from DirectDraw's description, so the size check in ReadBackFormat compares
    // the surface with itself. The attribute is the one the root was asked for.
    const SurfaceRequest request{description.dwWidth, description.dwHeight, 0, allocationAttribute_};
    auto backBuffer = TryCreate<VDDrawBaseSurface>(nullptr, GetDDrawObject(), request,
                                                   DDrawAllocation{.existing = &surface, .enumerate = false});
    if (!backBuffer || !backBuffer->IsValid())
        return E_FAIL;
    auto front = TryCreate<VDirectXSurface>(backBuffer.get(), GetDDrawObject()->GetOwner());
    if (!front || !front->Valid())
        return E_FAIL;

    {
        // Both tables grow under one lock, so that an index finds the front and the implementation
        // of the same back buffer.
        const std::lock_guard lock(ElementLock());
        chainSurfaces_.push_back(std::move(backBuffer));
        AddAttachedSurface(std::move(front));
    }
    // Goes on to the next surface of the chain. DD_OK and DDENUMRET_CANCEL are both zero, so an
    // inner walk that succeeds also ends the outer enumeration.
    return surface.EnumAttachedSurfaces(this, AttachedSurfaceCallback);
}

VDDrawBaseSurface* VDDrawBaseSurface::GetChainImplementation(std::int64_t index) const {
    // An index outside the chain gives null, and so does every index when the back buffers are
    // separate surfaces, because those are not in this table.
    return index >= 0 && index < std::ssize(chainSurfaces_) ? chainSurfaces_[index].get() : nullptr;
}

DisplayStatus VDDrawBaseSurface::ReadBackFormat(const SurfaceRequest& request) {
    const TracedCall trace("VDDrawBaseSurface::ReadBackFormat");
    const std::lock_guard lock(ElementLock());
    const SurfaceAttribute asked = request.attribute;
    SurfaceAttribute format = 0;
    if (trace.Failed(surface_->GetSurfaceDesc(&description_)) ||
        Failed(DecodeSurfaceFormat(description_, format, asked)))
        return DisplayStatus::CreationFailed;

    format |= asked & V_NON_PAGED;
    // A layout of 0 in the request states no wish, so whatever DirectDraw reports is then taken as
    // standard.
    if (LayoutOf(asked) != 0 && LayoutOf(asked) != LayoutOf(format))
        nonStandardFormat_ = true;
    if ((asked & V_CODEC_SURFACE) && (format & V_VIDEO_MEMORY))
        format |= asked & (V_CODEC_SURFACE | V_UNDERLAY | V_LIVE_VIDEO);
    // The pixel bits come from the request, since the caller fills the memory in that layout. The
    // remaining bits, such as the kind of memory, still tell what DirectDraw made.
    if (nonStandardFormat_) {
        constexpr SurfaceAttribute kPixelBits = V_PACKING_MASK | V_COLOR_FORMAT_MASK;
        format = (format & ~kPixelBits) | (asked & kPixelBits);
    }
    SetFormat(format);

    // In these two cases the DirectDraw surface may be wider than the image that it carries.
    if (nonStandardFormat_ || request.width == 1)
        description_.dwWidth = static_cast<DWORD>(request.width);
    // A zero in the request accepts any size. Otherwise a surface of another size is an error,
    // even though DirectDraw created it.
    const bool asAsked =
        (request.width == 0 || request.width == GetSizeX()) && (request.height == 0 || request.height == GetSizeY());
    return asAsked ? DisplayStatus::Ok : DisplayStatus::InvalidArgument;
}

void VDDrawBaseSurface::FillNeutralChroma(const AdapterIdentity& adapter, std::int64_t height) {
    // These chips get a blit over the whole surface instead of a locked write. Its result is
    // ignored: a failed fill does not undo the allocation.
    if (adapter.IsIntelLiveVideoChip()) {
        auto effects = FillEffects(kNeutralFill);
        surface_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects);
        return;
    }

    if (Failed(Lock(nullptr, 0)))
        return;
    // The two chroma planes follow the luminance, and together take half as many rows.
    if (const std::uint64_t chroma = AddressOfPixel(GetSurfaceAddress(), 0, height))
        std::memset(reinterpret_cast<void*>(chroma), kNeutralChroma, GetPitch() * ((height + 1) / 2));
    Unlock();
    // The addresses were good only while the surface was locked, so they are cleared before anyone
    // can use them.
    SetSurfaceAddress(0);
    SetPhysicalAddress(0);
}
