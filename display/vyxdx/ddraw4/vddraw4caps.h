/*
 * Offers the adapter's identity as DirectDraw 4 reports it. The constructor reads one identifier
 * record, and the getters answer from that record without calling DirectDraw again.
 */
#pragma once

#include "display/vyxdx/ddraw4/vddraw4object.h"
#include "display/vyxdx/ddrawbase/vddrawbasecaps.h"
#include "display/vyxdx/head/identitycaps.h"

/// DirectDraw names the fields of the identity its own way.
using VDDraw4IdentityCaps =
    VIdentityCaps<"VDDraw4Caps", VDDrawBaseCaps, DDDEVICEIDENTIFIER, &DDDEVICEIDENTIFIER::dwVendorId,
                  &DDDEVICEIDENTIFIER::dwDeviceId, &DDDEVICEIDENTIFIER::dwSubSysId, &DDDEVICEIDENTIFIER::dwRevision>;

/// Adds the adapter's identifier, which DirectDraw 4 introduced.
class VDDraw4Caps : public VDDraw4IdentityCaps {
public:
    // Needs an object whose DirectDraw 4 interface exists, because the constructor calls through
    // it at once.
    explicit VDDraw4Caps(const VDDraw4Object& object);

    // The pointer leads into this object's own record, so it must not be used after the
    // capabilities are gone.
    const GUID* GetDeviceGuid() const override { return &identifier_.guidDeviceIdentifier; }

    CVYXString GetDescription() const override { return CVYXString(identifier_.szDescription); }
    CVYXString GetDriverName() const override { return CVYXString(identifier_.szDriver); }
    LARGE_INTEGER GetPackedDriverVersion() const override { return identifier_.liDriverVersion; }
};
