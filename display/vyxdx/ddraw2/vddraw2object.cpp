/*
 * Restores a display object through its primary surface, and rebuilds it if that surface reports a
 * changed display mode.
 */
#include "display/vyxdx/ddraw2/vddraw2object.h"

#include "display/vyxdx/head/vdirectxsurface.h"

DisplayStatus VDDraw2Object::Restore() {
    TracedCall trace("VDDraw2Object::Restore", trace_category::kDevice);
    // An object below the top level is rebuilt at once, without consulting a primary surface.
    if (!IsTopLevel())
        return trace.Exit(Rebuild(false));

    const DisplayStatus status = GetPrimarySurface() ? GetPrimarySurface()->Restore() : DisplayStatus::Ok;
    return trace.Exit(status == DisplayStatus::WrongMode ? Rebuild(true) : status);
}
