#pragma once

#include "display/vyxdx/d3d9/d3d9format.h"
#include "display/vyxdx/d3d9/vd3d9object.h"
#include "display/vyxdx/d3d9/vd3d9resourceslot.h"
#include "display/vyxdx/d3dbase/vd3dbasesurface.h"
#include "display/vyxdx/head/surfacerequest.h"

#include <optional>

/// A surface on Direct3D 9. Its image may live in several resources: the main copy for the GPU, a lockable copy in
/// host memory, a lockable render target, and three copies that are only made again after a loss. Each copy knows
/// whether it holds the current image; a hold brings its own copy up to date and, when it writes, marks the main copy
/// as stale. The host maps the lockable copy when there is one, else the render target, else the main copy.
///
/// A tree shares its resources, which only the root releases. The lock record serialises the holds, and with them the
/// state of the copies; the element lock is held around locking and unlocking.
class VD3D9Surface final : public VD3DBaseSurface {
public:
    VD3D9Surface(VDirectXSurface* owner, VD3D9Object* object, const SurfaceRequest& request);
    VD3D9Surface(VDirectXSurface* owner, VD3D9Surface* parent, const SubSurfaceArea& area);
    ~VD3D9Surface() override;

    /// The implementation of a front, when that is a surface of this object; else null.
    static VD3D9Surface* Of(const VDirectXSurface& front, const VD3D9Object& object);

    void Release() override;

    std::int64_t GetSizeX() const override { return description_.Width; }
    std::int64_t GetSizeY() const override { return description_.Height; }
    DisplayStatus ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) override;
    bool IsHostAccessible() const override;

    /// The main copy's surface and texture, and the render target; each may be null.
    IDirect3DSurface9* GetD3DSurface() const { return slots_ ? slots_->main.surface.Get() : nullptr; }
    IDirect3DTexture9* GetD3DTexture() const { return slots_ ? slots_->main.texture.Get() : nullptr; }
    IDirect3DSurface9* GetRTSurface() const { return slots_ ? slots_->renderTarget.surface.Get() : nullptr; }
    /// That of the main copy, with this surface's own size.
    const D3DSURFACE_DESC& GetDescription() const { return description_; }
    /// That of the main copy with its own size, which a tree's surfaces share.
    const D3DSURFACE_DESC& GetResourceDescription() const { return Root().description_; }
    D3DFORMAT GetD3DFormat() const { return description_.Format; }
    bool IsFormatSupported(D3DFORMAT format, DWORD usage) const;
    /// The format for a surface of this data type and attribute. `nativeAllowed` permits the YUY2, UYVY, L8 and L16
    /// formats, which only the maker's adapters hold as they are.
    static DisplayStatus SelectD3DFormat(std::int64_t dataType, SurfaceAttribute attribute, bool nativeAllowed,
                                         D3D9FormatChoice& choice);
    /// The attribute of a surface that was made for the attribute `asked`; `attribute` is also written on failure.
    static DisplayStatus GetFormat(const D3DSURFACE_DESC& description, bool packedMono, bool packedYuv,
                                   SurfaceAttribute asked, SurfaceAttribute& attribute);
    using VD3DBaseSurface::GetFormat;

    /// The device or one of the copies for the GPU is lost.
    bool IsLost() override;
    /// Gives up the copies in video memory, which a device loss destroys; `Restore` makes them again.
    DisplayStatus ReleaseVideoMemResources() override;
    DisplayStatus Restore() override;

    /// Proves that the host's copy can be locked.
    DisplayStatus Update() override;
    bool IsReadWriteLock(LockKind kind) const override;
    DisplayStatus LockDxSurface(HostId buffer, LockKind kind, LockLevel level) override;
    DisplayStatus UnlockDxSurface(HostId buffer, LockKind kind, LockLevel level) override;
    /// `flags` are of `lock_flag`.
    DisplayStatus MapSurfaceToBuffer(HostId buffer, std::uint64_t flags);
    DisplayStatus UnmapSurfaceFromBuffer(HostId buffer);
    DisplayStatus UpdateHostSurface(LockLevel level);
    /// A forced update copies whatever the level, and leaves the source current.
    DisplayStatus UpdateGPUSurface(LockLevel level, bool forced);
    DisplayStatus UpdateRTSurface(LockLevel level);

    /// Fills `rect`, or the whole surface, with a host colour; only surfaces in video memory can be cleared.
    DisplayStatus Clear(std::uint64_t color, const DisplayRect* rect, bool asynchronous);

private:
    struct Slots {
        VD3D9ResourceSlot main;
        VD3D9ResourceSlot intermediate;
        /// A D3DFMT_R32F texture four times as wide.
        VD3D9ResourceSlot upload;
        /// A D3DFMT_A32B32G32R32F texture.
        VD3D9ResourceSlot mp;
        VD3D9ResourceSlot renderTarget;
        VD3D9ResourceSlot lockable;
    };

    /// What a resource is made with.
    struct Making {
        UINT width;
        UINT height;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
    };

    VD3D9Object& Device() const { return static_cast<VD3D9Object&>(*GetDisplayObject()); }
    const VD3D9Surface& Root() const { return static_cast<const VD3D9Surface&>(GetRoot()); }

    DisplayStatus ConstructSurface(const SurfaceRequest& request);
    DisplayStatus CreateImageResources(const SurfaceRequest& request, D3DFORMAT format);
    DisplayStatus CreateArrayResources(const SurfaceRequest& request, D3DFORMAT format);
    bool AreNativeFormatsAllowed(SurfaceAttribute attribute) const;
    DisplayStatus InitSurfaceInfo(SurfaceAttribute attribute);
    DisplayStatus ProbePitch();

    /// The main copy: a texture when the slot is to be one, else a render target.
    DisplayStatus CreateTextureAndSurface(const Making& making);
    DisplayStatus CreateOffscreenPlainSurface(const Making& making);
    DisplayStatus CreateSurfaceRT(const Making& making);
    DisplayStatus CreateTextureIn(VD3D9ResourceSlot& slot, const Making& making);
    /// Makes the three copies for after a loss, when they are to be textures.
    DisplayStatus RestoreSpareCopies(const Making& making);
    void MarkSpareCopies(bool withoutMp);

    /// The copy that the host locks, or null.
    VD3D9ResourceSlot* HostCopy() const;
    /// The status of a missing copy.
    DisplayStatus MissingCopyStatus(DisplayStatus otherwise);
    DisplayStatus CopyStatus(HRESULT result) const;
    /// Copies one copy's whole image into another, with the call that the pair of places allows.
    HRESULT CopySlot(const VD3D9ResourceSlot& from, const VD3D9ResourceSlot& to);
    /// The rectangle to fill in the root's coordinates, or nothing when it leaves the surface.
    std::optional<std::optional<RECT>> PlaceClearRect(const DisplayRect* rect) const;

    D3DSURFACE_DESC description_{};
    std::int64_t realFormatSetting_ = 1;
    /// Null before construction and after `Release`.
    std::shared_ptr<Slots> slots_;
};
