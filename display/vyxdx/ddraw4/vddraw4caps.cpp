/*
 * Fills in the adapter's identifier when the capabilities are made, and hands the result to
 * `Identified` for checking.
 */
#include "display/vyxdx/ddraw4/vddraw4caps.h"

VDDraw4Caps::VDDraw4Caps(const VDDraw4Object& object) : VIdentityCaps(object) {
    const TracedCall trace("VDDraw4Caps::VDDraw4Caps");
    Identified(trace, object.GetInterface()->GetDeviceIdentifier(&identifier_, 0), DirectXVersion::DirectDraw4);
}
