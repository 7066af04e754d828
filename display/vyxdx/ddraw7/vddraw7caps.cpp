/*
 * Reads the longer identifier after the base class has read the shorter one, and skips it if that
 * first step failed.
 */
#include "display/vyxdx/ddraw7/vddraw7caps.h"

VDDraw7Caps::VDDraw7Caps(const VDDraw7Object& object) : VDDraw4Caps(object) {
    const TracedCall trace("VDDraw7Caps::VDDraw7Caps");
    if (IsValid())
        Identified(trace, object.GetInterface()->GetDeviceIdentifier(&identifier2_, 0), DirectXVersion::DirectDraw7);
}
