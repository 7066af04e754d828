#pragma once

#include "display/vyxdx/d3dbase/vd3dbasesurface.h"
#include "display/vyxdx/d3dbase/vd3dresourceslot.h"
#include "display/vyxdx/dxgi/dxgiformat.h"
#include "display/vyxdx/dxgi/vd3d1xobject.h"
#include "display/vyxdx/head/surfacerequest.h"

/// What the surfaces of Direct3D 10 and 11 share. `Level` is `D3D10Level` or `D3D11Level`.
///
/// The image of a surface in video memory exists twice: in a copy for the GPU, and in a staging copy that the host can
/// map. A hold brings its own copy up to date and, when it writes, marks the other one as stale. A surface in host
/// memory has one staging texture for both. The size given at construction counts texels, also for packed pixels.
///
/// A tree shares its resources, and a hold always maps the whole image. The lock record serialises the holds, and with
/// them the state of the copies; the element lock is held around mapping and unmapping.
template <typename Level>
class VD3D1xSurface : public VD3DBaseSurface {
public:
    using Object = VD3D1xObject<Level>;
    using Resource = typename Level::Resource;
    using Texture = typename Level::Texture;
    using TextureDesc = typename Level::TextureDesc;
    using MapType = typename Level::MapType;

    ~VD3D1xSurface() override;

    /// The implementation of a front, when that is a surface of this object; else null.
    static const VD3D1xSurface* Of(const VDirectXSurface& front, const Object& object);

    void Release() override;

    std::int64_t GetSizeX() const override { return description_.Width; }
    std::int64_t GetSizeY() const override { return description_.Height; }
    DisplayStatus ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) override;

    /// Whether 32 one-bit pixels lie in each texel.
    bool IsPackedBinary() const { return packedBinary_; }
    void SetPackedBinary(bool packed) { packedBinary_ = packed; }

    /// The main texture, or null.
    Texture* GetD3DTexture() const { return slots_ ? static_cast<Texture*>(slots_->main.resource.Get()) : nullptr; }
    /// That of the main texture, with this surface's own size.
    const TextureDesc& GetTextureDesc() const { return description_; }
    bool IsMainTextureMapped() const { return slots_ && slots_->mapped && !slots_->staging.resource; }

    /// Proves that the host's copy can be mapped.
    DisplayStatus Update() override;
    DisplayStatus LockDxSurface(HostId buffer, LockKind kind, LockLevel level) override;
    DisplayStatus UnlockDxSurface(HostId buffer, LockKind kind, LockLevel level) override;
    /// `flags` are of `lock_flag`.
    DisplayStatus MapSurfaceToBuffer(HostId buffer, std::uint64_t flags);
    DisplayStatus UnmapSurfaceFromBuffer(HostId buffer);
    DisplayStatus UpdateHostSurface(LockLevel level);
    DisplayStatus UpdateGPUSurface(LockLevel level);

protected:
    using Slot = VD3DResourceSlot<Resource>;

    struct Slots {
        Slot main;
        /// These three are enabled for a surface in video memory, but nothing is made in them.
        Slot second;
        Slot third;
        Slot fourth;
        Slot staging;
        /// Only Direct3D 11 has buffer surfaces.
        Slot buffer;
        Slot stagingBuffer;
        /// The host's copy is mapped into a host buffer.
        std::atomic<bool> mapped = false;
    };

    struct Mapping {
        DisplayStatus status = DisplayStatus::Ok;
        void* address = nullptr;
        std::int64_t pitch = 0;
        /// What Direct3D answered, where the level passes that on.
        HRESULT result = S_OK;
    };

    /// The derived constructor calls `Construct`.
    VD3D1xSurface(VDirectXSurface* owner, Object* object) : VD3DBaseSurface(owner, object) {}
    VD3D1xSurface(VDirectXSurface* owner, VD3D1xSurface* parent, const SubSurfaceArea& area);

    /// Creates the resources, and decides whether the surface is valid.
    void Construct(const SurfaceRequest& request);
    /// Fills the slots with textures.
    virtual DisplayStatus CreateResources(const SurfaceRequest& request, DXGI_FORMAT format);

    virtual Mapping Map(Resource& resource, MapType type) = 0;
    virtual DisplayStatus Unmap(Resource& resource) = 0;
    virtual typename Level::Usage UsageOf(Resource& resource) const = 0;

    /// Null before construction and after `Release`.
    std::shared_ptr<Slots> slots_;

private:
    /// The copies that the host and the GPU work on: the same one in host memory, and null without a resource.
    struct Copies {
        Slot* host = nullptr;
        Slot* gpu = nullptr;
    };

    Object& Device() const { return static_cast<Object&>(*GetDisplayObject()); }

    DisplayStatus ConstructSurface(const SurfaceRequest& request);
    DisplayStatus CreateTexture(Slot& slot, const SurfaceRequest& request, DXGI_FORMAT format, bool staging);
    DisplayStatus InitSurfaceInfo(SurfaceAttribute attribute, TexelPacking packing);
    DisplayStatus ReadTextureFormat(SurfaceAttribute attribute, TexelPacking packing);
    void SetSize(std::int64_t width, std::int64_t height);

    Copies FindCopies() const;
    Mapping MapHostCopy(MapType type);
    Mapping MapHostMemory(MapType type);
    DisplayStatus UnmapHostCopy();
    DisplayStatus Refresh(Slot* wanted, Slot* other, LockLevel level);

    TextureDesc description_{};
    bool packedBinary_ = false;
};
