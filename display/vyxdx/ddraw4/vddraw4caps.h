#pragma once

#include "display/vyxdx/ddraw4/vddraw4object.h"
#include "display/vyxdx/ddrawbase/vddrawbasecaps.h"

/// Adds the adapter's identifier, which DirectDraw 4 introduced.
class VDDraw4Caps : public VDDrawBaseCaps {
public:
    explicit VDDraw4Caps(const VDDraw4Object& object);

    DisplayStatus GetIdentifier(const void** identifier) const override { return Expose(&identifier_, identifier); }
    std::size_t GetIdentifierSize() const override { return sizeof identifier_; }

    const GUID* GetDeviceGuid() const override { return &identifier_.guidDeviceIdentifier; }
    std::uint32_t GetVendorId() const override { return identifier_.dwVendorId; }
    std::uint32_t GetDeviceId() const override { return identifier_.dwDeviceId; }
    std::uint32_t GetSubSysId() const override { return identifier_.dwSubSysId; }
    std::uint32_t GetRevision() const override { return identifier_.dwRevision; }
    void SetVendorId(std::uint32_t id) override { Change("VDDraw4Caps::SetVendorId", identifier_.dwVendorId, id); }
    void SetDeviceId(std::uint32_t id) override { Change("VDDraw4Caps::SetDeviceId", identifier_.dwDeviceId, id); }
    void SetSubSysId(std::uint32_t id) override { Change("VDDraw4Caps::SetSubSysId", identifier_.dwSubSysId, id); }
    void SetRevision(std::uint32_t revision) override {
        Change("VDDraw4Caps::SetRevision", identifier_.dwRevision, revision);
    }

    CVYXString GetDescription() const override { return CVYXString(identifier_.szDescription); }
    CVYXString GetDriverName() const override { return CVYXString(identifier_.szDriver); }
    LARGE_INTEGER GetPackedDriverVersion() const override { return identifier_.liDriverVersion; }

private:
    DDDEVICEIDENTIFIER identifier_{};
};
