// Losing the video-memory resources with the device, and making them again.

#include "display/vyxdx/d3d9/vd3d9surface.h"

namespace {

/// The upload copy holds one float for each channel of a texel.
constexpr UINT kUploadTexelsPerPixel = 4;

} // namespace

// Asks the device first, then the slots. D3DERR_DEVICENOTRESET counts as lost too, since the
// device cannot be used until it is reset. After the reset the device reports success, but a slot
// marked lost keeps the answer true until Restore has made it again.
bool VD3D9Surface::IsLost() {
    TracedCall trace("VD3D9Surface::IsLost", trace_category::kDevice);
    IDirect3DDevice9* device = GetDisplayObject() ? Device().GetDevice() : nullptr;
    if (device) {
        const HRESULT result = device->TestCooperativeLevel();
        if (result == D3DERR_DEVICELOST || result == D3DERR_DEVICENOTRESET)
            return trace.Exit(true);
    }
    if (!slots_)
        return trace.Exit(false);
    const bool slotLost = slots_->main.lost || slots_->upload.lost || slots_->mp.lost || slots_->renderTarget.lost;
    return trace.Exit(slotLost);
}

// Direct3D 9 refuses to reset a device while resources in the default pool exist, so this has to
// come before the reset. The lockable copy lies in system memory and is not touched. A sub-surface
// does nothing, as the root empties the shared slots.
DisplayStatus VD3D9Surface::ReleaseVideoMemResources() {
    TracedCall trace("VD3D9Surface::ReleaseVideoMemResources", trace_category::kDevice);
    if (!slots_ || IsSubSurface())
        return trace.Exit(DisplayStatus::Ok);
    const bool mainInVideoMemory = Root().description_.Pool == D3DPOOL_DEFAULT;
    for (VD3D9ResourceSlot* slot :
         {&slots_->main, &slots_->intermediate, &slots_->renderTarget, &slots_->upload, &slots_->mp}) {
        // An empty slot is passed over, so a copy that was not made is not marked lost, and a
        // second call changes nothing.
        if ((slot == &slots_->main && !mainInVideoMemory) || !slot->surface)
            continue;
        slot->Release();
        slot->lost = true;
        slot->contentValid = false;
    }
    return trace.Exit(DisplayStatus::Ok);
}

// Stops at the first failure. Slots already made have their `lost` flag cleared, so the next call
// goes on with the one that failed. Only the resources come back, not their image: `contentValid`
// stays false.
DisplayStatus VD3D9Surface::Restore() {
    TracedCall trace("VD3D9Surface::Restore", trace_category::kDevice);
    if (!slots_)
        return trace.Exit(DisplayStatus::Ok);
    // The resources have the size of the whole tree.
    const D3DSURFACE_DESC& root = Root().description_;
    const Making making = {root.Width, root.Height, root.Usage, root.Format, root.Pool};
    DisplayStatus status = DisplayStatus::Ok;
    VD3D9ResourceSlot& main = slots_->main;
    if (main.lost && !main.surface && main.useAsRenderTarget)
        status = main.useAsTexture ? CreateTextureAndSurface(making) : CreateOffscreenPlainSurface(making);
    if (!Failed(status) && slots_->intermediate.lost && !slots_->intermediate.texture &&
        slots_->intermediate.useAsTexture)
        status = CreateTextureIn(slots_->intermediate, making);
    VD3D9ResourceSlot& renderTarget = slots_->renderTarget;
    if (!Failed(status) && renderTarget.lost && !renderTarget.surface && renderTarget.useAsRenderTarget)
        status = CreateSurfaceRT(making);
    if (!Failed(status))
        status = RestoreSpareCopies(making);
    return trace.Exit(status);
}

DisplayStatus VD3D9Surface::RestoreSpareCopies(const Making& making) {
    if (slots_->upload.lost && !slots_->upload.texture) {
        // The width is that of the whole tree: a root 640 pixels wide gets 4 * 640 = 2560 texels
        // of one float each.
        const Making upload = {kUploadTexelsPerPixel * making.width, making.height, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                               D3DPOOL_DEFAULT};
        if (const auto status = CreateTextureIn(slots_->upload, upload); Failed(status))
            return status;
    }
    if (slots_->mp.lost && !slots_->mp.texture) {
        const Making mp = {making.width, making.height, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT};
        return CreateTextureIn(slots_->mp, mp);
    }
    return DisplayStatus::Ok;
}
