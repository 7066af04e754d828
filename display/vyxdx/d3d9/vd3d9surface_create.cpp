// Making a surface's resources, and learning what they turned out to be.

#include "display/vyxdx/d3d9/vd3d9surface.h"

#include "display/vyxdx/d3d9/d3d9format.h"
#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vdirectxobject.h"

namespace {

// The probe only wants the pitch, so it reads and adds no dirty region: the lock leaves no trace
// in what Direct3D believes has changed.
constexpr DWORD kProbeLock = D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE;

constexpr bool IsPackedYuvFormat(D3DFORMAT format) {
    return format == D3DFMT_YUY2 || format == D3DFMT_UYVY;
}

/// Direct3D cannot render into packed YUV textures.
constexpr DWORD MainUsage(D3DFORMAT format) {
    return IsPackedYuvFormat(format) ? 0 : D3DUSAGE_RENDERTARGET;
}

/// A slot stays lost until its resource is made, so that a restore that failed is tried again.
DisplayStatus MarkMade(VD3D9ResourceSlot& slot, DisplayStatus status) {
    if (Failed(status))
        return DisplayStatus::Failed;
    slot.lost = false;
    return DisplayStatus::Ok;
}

} // namespace

// Chooses the format, makes the resources, then reads back what was made. A failure at any step is
// returned as it is, and the constructor then releases whatever exists so far.
DisplayStatus VD3D9Surface::ConstructSurface(const SurfaceRequest& request) {
    TracedCall trace("VD3D9Surface::ConstructSurface");
    const SurfaceAttribute attribute = request.attribute;
    // Non-paged memory is served only by the lockable render target beside a video-memory image,
    // so the request is refused without video memory.
    if ((attribute & V_NON_PAGED) && !(attribute & V_VIDEO_MEMORY))
        return trace.Exit(DisplayStatus::UnsupportedAttribute);

    D3D9FormatChoice choice;
    DisplayStatus status = SelectD3DFormat(request.dataType, attribute, AreNativeFormatsAllowed(attribute), choice);
    if (Failed(status))
        return trace.Exit(status);
    // Both flags must be set before InitSurfaceInfo, which passes them to GetFormat to tell packed
    // layouts from the plain use of the same Direct3D format.
    SetPackedMono(choice.packedMono);
    SetPackedYUV(choice.packedYuv);

    // The functions that make resources dereference `slots_` without a test, so it has to exist
    // before either is called.
    slots_ = std::make_shared<Slots>();
    if (attribute & V_IMAGE)
        status = CreateImageResources(request, choice.format);
    else if (attribute & V_PLANAR)
        status = CreateArrayResources(request, choice.format);
    else
        status = DisplayStatus::UnsupportedAttribute;
    return trace.Exit(Failed(status) ? status : InitSurfaceInfo(attribute));
}

// Reads `realFormatSetting_`, which the constructor must have set before. Without capabilities the
// adapter cannot be identified, and the answer is no.
bool VD3D9Surface::AreNativeFormatsAllowed(SurfaceAttribute attribute) const {
    const VDirectXObject* front = Device().GetOwner();
    const VDirectXCapsImplementation* caps = front ? front->GetCaps().GetCapsImplementation() : nullptr;
    if (!caps)
        return false;
    const AdapterIdentity identity = {caps->GetVendorId(), caps->GetDeviceId(), caps->GetSubSysId()};
    return identity.IsBoardAdapter() && realFormatSetting_ != 0 && !(attribute & V_NO_NATIVE_FORMAT);
}

DisplayStatus VD3D9Surface::CreateImageResources(const SurfaceRequest& request, D3DFORMAT format) {
    const SurfaceAttribute attribute = request.attribute;
    const auto width = static_cast<UINT>(request.width);
    const auto height = static_cast<UINT>(request.height);
    Slots& slots = *slots_;

    // Both bits are needed for this case. The main texture is dynamic, so the host can lock it
    // directly and no lockable copy is made; IsHostAccessible recognises it by its usage.
    if (HasAll(attribute, V_VIDEO_MEMORY | V_BOARD_VIDEO_MEMORY)) {
        slots.main.useAsTexture = slots.main.useAsRenderTarget = true;
        MarkSpareCopies(false);
        return CreateTextureAndSurface({width, height, D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT});
    }
    if (attribute & V_OFFSCREEN_PLAIN) {
        // `useAsTexture` stays false, and Restore tells a plain surface by that. The render target
        // flag is set although none is made, because Restore skips a main copy without it.
        slots.main.useAsRenderTarget = true;
        const D3DPOOL pool = attribute & V_HOST_MEMORY ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
        return CreateOffscreenPlainSurface({width, height, 0, format, pool});
    }
    // A texture in system memory serves as both main and host copy. It survives a device loss, and
    // ReleaseVideoMemResources leaves it alone because of its pool.
    if (!(attribute & V_VIDEO_MEMORY)) {
        slots.main.useAsTexture = slots.main.useAsRenderTarget = true;
        return CreateTextureAndSurface({width, height, 0, format, D3DPOOL_SYSTEMMEM});
    }

    slots.main.useAsTexture = slots.main.useAsRenderTarget = true;
    MarkSpareCopies(false);
    const DisplayStatus status = CreateTextureAndSurface({width, height, MainUsage(format), format, D3DPOOL_DEFAULT});
    if (Failed(status))
        return status;
    // The lockable render target takes the place of the system-memory copy, so this case returns
    // before that one is made. Unlike that copy, it is in the default pool and is given up with
    // the device.
    if (attribute & V_NON_PAGED) {
        slots.renderTarget.useAsRenderTarget = true;
        return CreateSurfaceRT({width, height, 0, format, D3DPOOL_DEFAULT});
    }
    // Without the lockable copy the host cannot reach the pixels, which the surface then tells.
    slots.lockable.useAsTexture = slots.lockable.useAsRenderTarget = true;
    CreateTextureIn(slots.lockable, {width, height, 0, format, D3DPOOL_SYSTEMMEM});
    return DisplayStatus::Ok;
}

// With host memory one system-memory texture is enough. Otherwise the array gets a render target
// texture and a lockable system-memory copy; if only the latter fails, the array still succeeds
// but IsHostAccessible answers false.
DisplayStatus VD3D9Surface::CreateArrayResources(const SurfaceRequest& request, D3DFORMAT format) {
    const auto width = static_cast<UINT>(request.width);
    const auto height = static_cast<UINT>(request.height);
    Slots& slots = *slots_;
    slots.main.useAsTexture = slots.main.useAsRenderTarget = true;
    if (request.attribute & V_HOST_MEMORY)
        return CreateTextureAndSurface({width, height, 0, format, D3DPOOL_SYSTEMMEM});

    MarkSpareCopies(true);
    const DisplayStatus status =
        CreateTextureAndSurface({width, height, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT});
    if (Failed(status))
        return status;
    slots.lockable.useAsTexture = slots.lockable.useAsRenderTarget = true;
    CreateTextureIn(slots.lockable, {width, height, 0, format, D3DPOOL_SYSTEMMEM});
    return DisplayStatus::Ok;
}

/// An array has no copy of four-channel floats.
void VD3D9Surface::MarkSpareCopies(bool withoutMp) {
    // Sets flags only; no resource is made here.
    for (VD3D9ResourceSlot* slot : {&slots_->intermediate, &slots_->upload, &slots_->mp}) {
        if (slot == &slots_->mp && withoutMp)
            continue;
        slot->useAsTexture = slot->useAsRenderTarget = true;
    }
}

// The surface is level 0 of the new texture, so both pointers reach the same pixels. `lost` is
// cleared only once both exist; after a failure it keeps its value.
DisplayStatus VD3D9Surface::CreateTextureIn(VD3D9ResourceSlot& slot, const Making& making) {
    TracedCall trace("VD3D9Surface::CreateTextureIn");
    const DisplayStatus status = Device().CreateTexture(making.width, making.height, making.usage, making.format,
                                                        making.pool, slot.texture.ReleaseAndGetAddressOf());
    if (Failed(status))
        return trace.Exit(status);
    const HRESULT result = slot.texture->GetSurfaceLevel(0, slot.surface.ReleaseAndGetAddressOf());
    if (trace.Failed(result) || !slot.surface) {
        // A texture without its surface would keep a restore from making both again.
        slot.Release();
        return trace.Exit(DisplayStatus::Failed);
    }
    return trace.Exit(MarkMade(slot, DisplayStatus::Ok));
}

DisplayStatus VD3D9Surface::CreateTextureAndSurface(const Making& making) {
    VD3D9ResourceSlot& main = slots_->main;
    if (main.useAsTexture)
        return CreateTextureIn(main, making);
    if (!main.useAsRenderTarget)
        return DisplayStatus::Ok;
    return MarkMade(main, Device().CreateRenderTarget(making.width, making.height, making.format,
                                                      main.surface.ReleaseAndGetAddressOf()));
}

// The usage in `making` is not read, since a plain surface has none. Restore can thus pass the
// root's description as it stands.
DisplayStatus VD3D9Surface::CreateOffscreenPlainSurface(const Making& making) {
    VD3D9ResourceSlot& main = slots_->main;
    return MarkMade(main, Device().CreateOffscreenPlainSurface(making.width, making.height, making.format, making.pool,
                                                               main.surface.ReleaseAndGetAddressOf(), nullptr));
}

// Only the size and format are used. Restore relies on this, as it passes the usage and pool of
// the main copy.
DisplayStatus VD3D9Surface::CreateSurfaceRT(const Making& making) {
    VD3D9ResourceSlot& renderTarget = slots_->renderTarget;
    return MarkMade(renderTarget, Device().CreateRenderTarget(making.width, making.height, making.format,
                                                              renderTarget.surface.ReleaseAndGetAddressOf()));
}

// Takes size, format, usage and pool from the main copy as Direct3D reports them, not from the
// request. The later steps build on `description_`: the bits per pixel, the attribute, and through
// IsHostAccessible the decision to probe.
DisplayStatus VD3D9Surface::InitSurfaceInfo(SurfaceAttribute attribute) {
    TracedCall trace("VD3D9Surface::InitSurfaceInfo");
    if ((attribute & V_VIDEO_MEMORY) && DirectXConfig::Instance().videoSurfacesMappable)
        SetUnmapOnUnlock(true);
    IDirect3DSurface9* main = slots_->main.surface.Get();
    if (!main || trace.Failed(main->GetDesc(&description_)))
        return trace.Exit(DisplayStatus::CreationFailed);
    bitsPerPixel_ = D3DFormatBitsPerPixel(description_.Format);

    SurfaceAttribute format = 0;
    const DisplayStatus status = GetFormat(description_, IsPackedMono(), IsPackedYUV(), attribute, format);
    // GetFormat writes the attribute even when it fails, so it is recorded before the status is
    // tested. The description cannot show V_NON_PAGED, which is carried over from the request.
    SetFormat(format | (attribute & V_NON_PAGED));
    if (Failed(status))
        return trace.Exit(status);
    // A surface that the host cannot reach skips the probe and still succeeds.
    if (IsHostAccessible()) {
        if (const auto probed = ProbePitch(); Failed(probed))
            return trace.Exit(probed);
    }
    MarkReady(DirectXVersion::Direct3D9);
    return trace.Exit(DisplayStatus::Ok);
}

/// Only a lock tells the pitch.
DisplayStatus VD3D9Surface::ProbePitch() {
    TracedCall trace("VD3D9Surface::ProbePitch", trace_category::kDevice);
    // Needs a host copy, as the result is not tested for null. InitSurfaceInfo ensures that by
    // checking the main surface and IsHostAccessible first.
    IDirect3DSurface9* host = HostCopy()->surface.Get();
    D3DLOCKED_RECT locked{};
    if (trace.Failed(host->LockRect(&locked, nullptr, kProbeLock)))
        return trace.Exit(DisplayStatus::LockFailed);
    if (locked.Pitch == 0 || !locked.pBits) {
        trace.Failed(host->UnlockRect());
        return trace.Exit(DisplayStatus::CreationFailed);
    }
    SetLockCount(true, INFINITE);
    // The pitch cannot be computed from the width: a row of 30 pixels at 32 bits needs 120 bytes,
    // but a driver may pad it to 128. MapSurfaceToBuffer compares each later lock with this value.
    pitch_ = locked.Pitch;
    const HRESULT unlocked = host->UnlockRect();
    SetLockCount(false, INFINITE);
    return trace.Exit(trace.Failed(unlocked) ? DisplayStatus::UnlockFailed : DisplayStatus::Ok);
}
