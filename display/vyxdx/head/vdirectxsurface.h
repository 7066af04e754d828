#pragma once

#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/surfacerequest.h"
#include "display/vyxdx/head/vdirectxsurfaceimplementation.h"

class VDirectXObject;

/// A surface, as the rest of the library holds it. Whoever makes it owns it, sub-surfaces included; whether making it
/// worked shows in `Valid` and `GetStatus`. It remembers what it was asked to be, so that it can be made again after a
/// restore.
///
/// The child lock guards the table of sub-surfaces. All else belongs to the owner's thread; the pixels are guarded by
/// the implementation.
class VDirectXSurface : public VDirectXElement {
public:
    VDirectXSurface(VDirectXObject* displayObject, std::int64_t width, std::int64_t height, std::int64_t dataType,
                    SurfaceAttribute attribute);
    /// Over the caller's memory. Only DirectDraw 7 can do that.
    VDirectXSurface(VDirectXObject* displayObject, std::int64_t width, std::int64_t height, SurfaceAttribute attribute,
                    const HostPixels& pixels);
    /// Over an implementation that somebody else owns.
    VDirectXSurface(VDirectXSurfaceImplementation* implementation, VDirectXObject* displayObject);
    /// On an area of the parent's pixels.
    VDirectXSurface(VDirectXSurface& parent, const SubSurfaceArea& area);
    ~VDirectXSurface() override;

    /// Null only when memory is exhausted.
    std::unique_ptr<VDirectXSurface> CreateSubSurface(std::int64_t x, std::int64_t y, std::int64_t width,
                                                      std::int64_t height);
    /// Rebuilds the surface and its sub-surfaces over the caller's memory: as described, or as it was.
    DisplayStatus ReCreateSurface(VDirectXObject* displayObject, std::int64_t width, std::int64_t height,
                                  SurfaceAttribute attribute, const HostPixels& pixels);
    DisplayStatus ReCreateSurface();
    void ReAllocImplementation() override;
    /// Frees the sub-surfaces and the pixels, and leaves the display object.
    DisplayStatus Free() override;
    /// Installs an implementation that somebody else owns. A null display object keeps the present one.
    void ElementImplementation(VDirectXSurfaceImplementation* implementation, VDirectXObject* displayObject);
    /// Like `GetStatus`, but never `Ok` for a surface that is not valid.
    DisplayStatus GetCreationStatus() const;

    VDirectXSurfaceImplementation* GetSurfaceImplementation() const {
        return static_cast<VDirectXSurfaceImplementation*>(GetImplementation());
    }
    VDirectXObject* GetDisplayObject() const { return displayObject_; }
    VDirectXSurface* GetParent() const { return parent_; }
    VDirectXSurface& GetRoot() { return parent_ ? parent_->GetRoot() : *this; }
    /// What was asked for; `GetFormat` tells what it became.
    SurfaceAttribute GetAttribute() const { return request_.attribute; }
    std::int64_t GetDataType() const { return request_.dataType; }
    bool IsOverHostMemory() const { return kind_ == Kind::OverHostMemory; }
    /// Whether the surface gave a device context when it was made.
    bool HasDeviceContext() const { return deviceContextSeen_; }
    bool ProbeDeviceContext();
    /// The implementation marks a surface that does not survive a change of the display mode.
    void MarkReCreateAfterRestore() { reCreateAfterRestore_ = true; }
    bool IsReCreatedAfterRestore() const { return reCreateAfterRestore_; }

    VDirectXLut* GetLut() const { return lookupTable_; }
    /// Null only takes the present table away.
    DisplayStatus AssociateLut(VDirectXLut* lookupTable);

    // These go to the implementation. Without one they answer `NoObject`, 0 or null, and the surface counts as lost.
    std::int64_t GetSizeX() const;
    std::int64_t GetSizeY() const;
    std::int64_t GetSizeBit() const;
    std::int64_t GetBitsPerPixel() const;
    std::int64_t GetNbBands() const;
    std::int64_t GetPitch() const;
    SurfaceAttribute GetFormat() const;
    std::uint64_t GetSurfaceAddress() const;
    std::uint64_t GetPhysicalAddress() const;
    std::int64_t GetSurfaceCount() const;
    VDirectXSurface* GetAttachedSurface(std::int64_t index) const;
    DisplayStatus ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    HDC GetDC();
    DisplayStatus ReleaseDC(HDC context);
    bool IsHostAccessible() const;
    SurfaceAccess WaitForAccess();
    bool IsUnmapOnUnlock() const;
    DisplayStatus SetUnmapOnUnlock(bool unmap);
    DisplayStatus Update();
    bool IsLost();
    DisplayStatus ReleaseVideoMemResources();
    DisplayStatus Restore();
    DisplayStatus AssociateKeying(const VDirectXKeying* keying);
    DisplayStatus UpdateUnderlayCurrentPosition();
    std::uint64_t ReservedQuery() const { return 0; }

private:
    friend class VDirectXObject;

    enum class Kind { Normal = 0, SubSurface = 1, OverHostMemory = 2, External = 3 };

    void ImplementSurface();
    void ImplementSubSurface();
    void ImplementMemSurface();
    void ImplementExtSurface(VDirectXSurfaceImplementation* implementation);
    DisplayStatus CreateSurface();
    DisplayStatus CheckRequest() const;
    void CompleteRootSurface();
    DisplayStatus LeaveDisplayObject();
    void LeaveLookupTable();

    void AddChildSurface(VDirectXSurface& child);
    DisplayStatus RemoveChildSurface(VDirectXSurface& child);
    void RemoveAllChildSurface();
    void ParentIsGone();
    void ForgetDisplayObject();

    const Kind kind_;
    SurfaceRequest request_;
    SubSurfaceArea area_;
    HostPixels pixels_;

    VDirectXObject* displayObject_ = nullptr;
    /// The display object whose table holds this surface. That object sets it.
    VDirectXObject* associatedWith_ = nullptr;
    VDirectXSurface* parent_ = nullptr;
    VDirectXLut* lookupTable_ = nullptr;
    TracedLock childLock_;
    DisplayTable<VDirectXSurface*> children_;
    bool deviceContextSeen_ = false;
    bool reCreateAfterRestore_ = false;
};
