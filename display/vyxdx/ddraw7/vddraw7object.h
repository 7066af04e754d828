#pragma once

#include "display/vyxdx/ddraw4/vddraw4object.h"

/// A display adapter through DirectDraw 7. It keeps system-memory surfaces paged in while it draws, and its restore
/// also makes the display object's surfaces again.
class VDDraw7Object : public VDDrawLevelObject<DirectXVersion::DirectDraw7, VDDraw4Object> {
public:
    using VDDrawLevelObject::VDDrawLevelObject;

    DisplayStatus Clear(VDirectXSurface& surface, std::uint64_t color, const DisplayRect* rect,
                        bool asynchronous) override;
    DisplayStatus Copy(VDirectXSurface& source, VDirectXSurface& destination, const DisplayRect* sourceRect,
                       const DisplayRect* destinationRect, const CopyOptions& options) override;
    DisplayStatus Copy(VDirectXSurface& source, HWND window, const DisplayRect* sourceRect,
                       const DisplayRect* destinationRect, const CopyOptions& options) override;

    /// False while another application has the display for itself.
    bool IsCooperative() override;
    bool IsLost() override;
    DisplayStatus Restore() override;
};
