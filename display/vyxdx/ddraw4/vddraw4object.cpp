/*
 * Detects a lost display and restores it, using the cooperative level that DirectDraw 4 can test.
 */
#include "display/vyxdx/ddraw4/vddraw4object.h"

#include "display/vyxdx/head/vdirectxsurface.h"

bool VDDraw4Object::IsLost() {
    TracedCall trace("VDDraw4Object::IsLost", trace_category::kDevice);
    return trace.Exit(VDDraw2Object::IsLost() || TestCooperativeLevel(DDERR_WRONGMODE) == DDERR_WRONGMODE);
}

DisplayStatus VDDraw4Object::Restore() {
    TracedCall trace("VDDraw4Object::Restore", trace_category::kDevice);
    const bool topLevel = IsTopLevel();
    VDirectXSurface* primary = topLevel ? GetPrimarySurface() : nullptr;

    HRESULT test = TestCooperativeLevel(E_POINTER);
    // A primary surface that reports a changed mode overrides the good test, so that both findings
    // lead to the rebuild below.
    if (SUCCEEDED(test) && primary && primary->Restore() == DisplayStatus::WrongMode)
        test = DDERR_WRONGMODE;
    if (!trace.Failed(test))
        return trace.Exit(primary ? primary->Restore() : DisplayStatus::Ok);
    // Just a changed mode is cured by rebuilding. Another failure, such as an exclusive mode held
    // elsewhere, returns WrongMode and leaves the object as it is.
    return trace.Exit(test == DDERR_WRONGMODE ? Rebuild(topLevel) : DisplayStatus::WrongMode);
}
