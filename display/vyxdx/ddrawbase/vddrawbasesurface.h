#pragma once

#include "display/vyxdx/ddrawbase/vddrawbasekeying.h"
#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/surfacerequest.h"
#include "display/vyxdx/head/vdirectxsurfaceimplementation.h"

class VDDrawBaseClipper;

struct DDrawAllocation {
    /// A surface to adopt in place of making one.
    IDirectDrawSurface* existing = nullptr;
    /// Give a grey underlay a neutral colour.
    bool fill = true;
    /// Make fronts for the back buffers that DirectDraw attached.
    bool enumerate = true;
};

/// Selects the constructor that makes a second implementation over the DirectDraw surface of another.
struct WrapSurface {};

/// A surface through plain DirectDraw, and the base of the later levels. Sub-surfaces and wrappers share the DirectDraw
/// surface of the one that made it.
///
/// Back buffers come in two kinds. Those of an underlay form a DirectDraw flipping chain, and this surface owns an
/// implementation for each. Any others are ordinary surfaces, which cannot be flipped.
class VDDrawBaseSurface : public VDirectXSurfaceImplementation {
public:
    static constexpr std::int64_t kSmallestUnderlay = 4;

    /// The implementation of a front, when it is a DirectDraw one.
    static VDDrawBaseSurface* Of(const VDirectXSurface* front);

    VDDrawBaseSurface(VDirectXSurface* owner, VDDrawBaseObject* object, const SurfaceRequest& request,
                      const DDrawAllocation& allocation = {});
    /// A sub-surface, cut off at the parent's edges. It costs the root its clipper.
    VDDrawBaseSurface(VDirectXSurface* owner, VDDrawBaseSurface* parent, const SubSurfaceArea& area);
    VDDrawBaseSurface(WrapSurface, const VDDrawBaseSurface& source);
    ~VDDrawBaseSurface() override;

    IDirectDrawSurface* GetDDrawSurface() const { return surface_.Get(); }

    std::int64_t GetSizeX() const override { return description_.dwWidth; }
    std::int64_t GetSizeY() const override { return description_.dwHeight; }
    std::int64_t GetSizeBit() const override { return description_.ddpfPixelFormat.dwRGBBitCount; }
    std::int64_t GetBitsPerPixel() const override;
    std::int64_t GetPitch() const override { return description_.lPitch; }
    DisplayStatus ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) override;
    DisplayStatus Flip(std::int64_t index) override;

    /// One blit from `source` into this surface. A null rectangle means the whole surface.
    DisplayStatus Copy(VDDrawBaseSurface* source, const DisplayRect* sourceRect, const DisplayRect* destinationRect,
                       const CopyOptions& options);
    DisplayStatus Clear(std::uint64_t color, const DisplayRect* rect, bool asynchronous);
    /// Finds the pixel value that a colour has on this surface.
    DisplayStatus SetKeyingColor(COLORREF color, std::uint64_t& pixel);

    std::uint64_t GetSurfaceAddress() const override;
    void SetSurfaceAddress(std::uint64_t address) override;
    std::uint64_t UpdateSurfaceAddress() override;
    void UpdateAddressesFromRoot(std::uint64_t physicalAddress) override;
    /// Does nothing while anybody holds the access lock; one `Unlock` ends any number of locks.
    DisplayStatus Lock(DisplayRect* rect, std::uint64_t flags) override;
    DisplayStatus Unlock() override;
    DisplayStatus Update() override;
    /// Learns the pitch.
    DisplayStatus SetLockUnlockAttributes() override;
    DisplayStatus LockDxSurface(HostId buffer, LockKind kind, LockLevel level) override;
    DisplayStatus UnlockDxSurface(HostId buffer, LockKind kind, LockLevel level) override;
    /// Locks the pixels for a host buffer, and tells it their addresses. For a sub-surface these are the root's.
    DisplayStatus Map(HostId buffer, std::uint64_t flags);
    DisplayStatus Unmap(HostId buffer);

    void Release() override;
    bool IsLost() override;
    DisplayStatus Restore() override;
    DisplayStatus AssociatePalette(const VDirectXLut* lookupTable) override;

    DisplayStatus AssociateKeying(const VDirectXKeying* keying) override;
    DisplayStatus SetUnderlayPosition(std::int64_t x, std::int64_t y) override;
    DisplayStatus Blit(const DisplayRect* source, const DisplayRect* destination, bool show) override;

    /// Replaces the clipper by one that the caller owns, or by none.
    DisplayStatus AttachClipper(VDDrawBaseClipper* clipper);
    /// Clips to a window, with a clipper of the surface's own. A null window only detaches.
    DisplayStatus SetClipperWindow(HWND window);
    VDDrawBaseClipper* GetClipper() const { return clipper_; }
    /// Called by the attached clipper, under its own lock, when it is freed. Does nothing and answers false while
    /// another thread holds the element lock, which comes before the clipper's.
    bool TryClipperIsGone();

protected:
    /// Without a DirectDraw surface, until the derived class calls `Allocate`.
    explicit VDDrawBaseSurface(VDirectXSurface* owner);

    DisplayStatus Allocate(VDDrawBaseObject* object, const SurfaceRequest& request, const DDrawAllocation& allocation);
    DisplayStatus BuildSurfaceDesc(DDSURFACEDESC& description, const SurfaceRequest& request);
    /// Releases a surface whose construction cannot go on, and leaves the reason.
    void Abandon(DisplayStatus status);

    const DDSURFACEDESC& GetDescription() const { return description_; }
    /// The implementation that this level, or the highest below it, has for a back buffer of a flipping chain.
    VDDrawBaseSurface* GetChainImplementation(std::int64_t index) const;

    HDC GetDxDC() override;
    DisplayStatus ReleaseDxDC(HDC context) override;

private:
    static bool RemovesFlicker();
    static bool AllowUnderlayLargerThanResolution();
    static HRESULT WINAPI AttachedSurfaceCallback(IDirectDrawSurface* surface, DDSURFACEDESC* description, void* root);

    VDDrawBaseObject* GetDDrawObject() const { return static_cast<VDDrawBaseObject*>(GetDisplayObject()); }
    VDDrawBaseSurface& GetDDrawRoot() const { return static_cast<VDDrawBaseSurface&>(GetRoot()); }
    void ResetMembers();
    /// Under the element lock.
    void DetachClipper();

    DisplayStatus AllocateSeparateChain(VDDrawBaseObject* object, const SurfaceRequest& request,
                                        DDrawAllocation allocation);
    DisplayStatus AllocateSingle(VDDrawBaseObject* object, const SurfaceRequest& request,
                                 const DDrawAllocation& allocation);
    DisplayStatus CheckUnderlaySize(const VDDrawBaseObject& object, const SurfaceRequest& request) const;
    DisplayStatus CreateDDrawSurface(const VDDrawBaseObject& object, const SurfaceRequest& request);
    DisplayStatus PostDDrawAllocationJob(const SurfaceRequest& request, bool enumerate);
    DisplayStatus AdoptBackBuffers(SurfaceAttribute attribute);
    HRESULT AdoptBackBuffer(IDirectDrawSurface& surface, const DDSURFACEDESC& description);
    DisplayStatus ReadBackFormat(const SurfaceRequest& request);
    void FillNeutralChroma(const AdapterIdentity& adapter, std::int64_t height);
    void RotatePhysicalAddresses(std::int64_t index);

    DisplayStatus CheckCopy(const VDDrawBaseSurface& source, const TracedCall& trace) const;
    DisplayStatus ConvertKey(DDCOLORKEY& key);
    DisplayStatus ProbeKeyingColor(COLORREF color, std::uint64_t& pixel);
    std::uint64_t ReadFirstPixel();
    std::optional<RECT> RectInRoot(const DisplayRect* rect) const;
    DisplayStatus Blt(const TracedCall& trace, const DisplayRect* rect, const VDDrawBaseSurface* source,
                      const DisplayRect* sourceRect, DWORD flags, DDBLTFX* effects, bool asynchronous);

    struct LockedPixels;
    LockedPixels LockPixels(const DisplayRect* rect, DWORD flags);
    HRESULT UnlockPixels();
    std::optional<RECT> GetLockRectangle() const;
    std::uint64_t AdjustLockAddress(const std::optional<RECT>& rect, std::uint64_t address) const;
    bool CanLockWith(std::uint64_t flags) const;

    /// A plain DirectDraw surface does not keep alive the object that made it, and a restore replaces that object.
    ComPtr<IDirectDraw> directDraw_;
    ComPtr<IDirectDrawSurface> surface_;
    DDSURFACEDESC description_ = SizedRecord<DDSURFACEDESC>();
    SurfaceAttribute allocationAttribute_ = 0;
    /// The back buffers of a flipping chain, index for index with the attached fronts.
    DisplayTable<std::unique_ptr<VDDrawBaseSurface>> chainSurfaces_;

    VDDrawBaseKeying keying_;
    VDDrawBaseClipper* clipper_ = nullptr;
    std::unique_ptr<VDDrawBaseClipper> ownedClipper_;

    bool createdSurface_ = false;
    bool keyingAssociated_ = false;
    bool nonStandardFormat_ = false;
    bool flippingChain_ = false;
    /// The last `LockDxSurface` has left nothing to undo. The lock record's lock guards it.
    bool mapFailed_ = false;
    const bool removeFlicker_ = RemovesFlicker();
    const bool underlayLargerThanResolution_ = AllowUnderlayLargerThanResolution();
};
