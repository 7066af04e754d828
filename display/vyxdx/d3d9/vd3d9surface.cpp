/*
 * Builds, moves and tears down a Direct3D 9 surface, and tells which of its copies the host can
 * reach. A root fills `slots_` through ConstructSurface; a sub-surface takes over the parent's
 * `slots_` pointer and description and replaces only the size, so a tree works on one set of
 * resources and flags. HostCopy picks the copy that the host locks, and MissingCopyStatus turns
 * its absence into a status. Release empties the slots from the root only and then drops the
 * pointer, and the queries here treat a null `slots_` as having no copy.
 */
#include "display/vyxdx/d3d9/vd3d9surface.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vdirectxobject.h"
#include "display/vyxdx/head/vdirectxsurface.h"

namespace {

bool IsDynamicDefault(const D3DSURFACE_DESC& description) {
    return description.Usage == D3DUSAGE_DYNAMIC;
}

} // namespace

VD3D9Surface::VD3D9Surface(VDirectXSurface* owner, VD3D9Object* object, const SurfaceRequest& request)
    : VD3DBaseSurface(owner, object) {
    TracedCall trace("VD3D9Surface::VD3D9Surface");
    realFormatSetting_ = DirectXConfig::GetControl(SettingsSection::Display, L"DirureRAUseRealDXFormatWithoutGPU", 1);
    // Anything but the default is worth a trace.
    if (realFormatSetting_ != 1)
        trace.Value(realFormatSetting_);
    const bool hasObject = object && object->IsValid();
    const DisplayStatus status = hasObject ? ConstructSurface(request) : DisplayStatus::NoDisplayObject;
    // The class is final, so this release is its own one.
    if (Failed(status) || !IsValid()) {
        Release();
        Valid(false);
    }
    SetStatus(trace.Exit(status));
}

VD3D9Surface::VD3D9Surface(VDirectXSurface* owner, VD3D9Surface* parent, const SubSurfaceArea& area)
    : VD3DBaseSurface(owner, parent, area.x, area.y) {
    const TracedCall trace("VD3D9Surface::VD3D9Surface");
    if (Failed(GetStatus()))
        return;
    // The pointer is shared and nothing is duplicated: a resource or flag changed through one
    // surface shows in the whole tree.
    slots_ = parent->slots_;
    description_ = parent->description_;
    realFormatSetting_ = parent->realFormatSetting_;
    description_.Width = static_cast<UINT>(area.width);
    description_.Height = static_cast<UINT>(area.height);
    MarkReady(DirectXVersion::Direct3D9);
}

VD3D9Surface::~VD3D9Surface() {
    const TracedCall trace("VD3D9Surface::~VD3D9Surface");
    VD3D9Surface::Release();
}

// The comparison of the display objects stands in for a type check and is what permits the
// static_cast.
VD3D9Surface* VD3D9Surface::Of(const VDirectXSurface& front, const VD3D9Object& object) {
    VDirectXSurfaceImplementation* surface = front.GetSurfaceImplementation();
    return surface && surface->GetDisplayObject() == &object ? static_cast<VD3D9Surface*>(surface) : nullptr;
}

void VD3D9Surface::Release() {
    const TracedCall trace("VD3D9Surface::Release");
    // The resources belong to the root; a sub-surface only lets go of them.
    if (slots_ && !GetParent()) {
        for (VD3D9ResourceSlot* slot : {&slots_->main, &slots_->intermediate, &slots_->renderTarget, &slots_->lockable,
                                        &slots_->upload, &slots_->mp})
            slot->Release();
    }
    VD3DBaseSurface::Release();
    // This drops only this surface's share of the slots. Sub-surfaces that outlive the root still
    // have a slot record, but find its copies null.
    slots_.reset();
    description_ = {};
}

DisplayStatus VD3D9Surface::ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    TracedCall trace("VD3D9Surface::ChildMove");
    const DisplayStatus status = VD3DBaseSurface::ChildMove(x, y, width, height);
    // A refused move keeps the surface where and as large as it was.
    if (!Failed(status)) {
        description_.Width = static_cast<UINT>(width);
        description_.Height = static_cast<UINT>(height);
    }
    return trace.Exit(status);
}

// A main copy without a texture counts in either pool, a texture only in system memory or when its
// usage is exactly D3DUSAGE_DYNAMIC. A D3DUSAGE_RENDERTARGET texture in the default pool therefore
// needs the lockable copy or the render target beside it.
bool VD3D9Surface::IsHostAccessible() const {
    if (!slots_)
        return false;
    const VD3D9ResourceSlot& main = slots_->main;
    const bool mainLockable = main.surface && (description_.Pool == D3DPOOL_SYSTEMMEM || !main.texture);
    return mainLockable || slots_->lockable.surface || slots_->renderTarget.surface || IsDynamicDefault(description_);
}

VD3D9ResourceSlot* VD3D9Surface::HostCopy() const {
    if (!slots_)
        return nullptr;
    // The order decides which resource is locked. The main copy comes last and is returned even
    // when it cannot be locked, so ask IsHostAccessible first or handle a failing LockRect.
    for (VD3D9ResourceSlot* slot : {&slots_->lockable, &slots_->renderTarget, &slots_->main}) {
        if (slot->surface)
            return slot;
    }
    return nullptr;
}

DisplayStatus VD3D9Surface::MissingCopyStatus(DisplayStatus otherwise) {
    return IsLost() ? DisplayStatus::Lost : otherwise;
}

DisplayStatus VD3D9Surface::CopyStatus(HRESULT result) const {
    return result == D3DERR_DEVICELOST ? DisplayStatus::Lost : DisplayStatus::Failed;
}

bool VD3D9Surface::IsFormatSupported(D3DFORMAT format, DWORD usage) const {
    TracedCall trace("VD3D9Surface::IsFormatSupported");
    const VDirectXObject* front = Device().GetOwner();
    const auto adapter = static_cast<UINT>(front ? Device().GetAdapter() : 0);
    const HRESULT result = Device().GetBase().GetDirect3D()->CheckDeviceFormat(
        adapter, D3DDEVTYPE_HAL, Device().GetDisplayFormat(), usage, D3DRTYPE_TEXTURE, format);
    return trace.Exit(!trace.Failed(result));
}
