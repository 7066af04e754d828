#pragma once

#include "display/vyxdx/d3dbase/vd3dbasecaps.h"
#include "display/vyxdx/dxgi/vdxgibase.h"
#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vdirectxobject.h"

/// The capabilities of an adapter as DXGI describes it. The limits of a texture come from the settings, or else are
/// those that the level guarantees. An adapter that cannot be described has the identity 0.
template <typename Level>
class VDXGICaps : public VD3DBaseCaps {
public:
    explicit VDXGICaps(const VDirectXObject& owner)
        : VD3DBaseCaps(ReadLimit(Level::kMaxSizeXSetting), ReadLimit(Level::kMaxSizeYSetting)) {
        const TracedCall trace("VDXGICaps::VDXGICaps");
        Level::Base::Instance()->GetAdapterDescription(owner.GetAdapterIndex(), description_);
        MarkReady(Level::kVersion);
    }

    DisplayStatus GetIdentifier(const void** identifier) const override { return Expose(&description_, identifier); }
    std::size_t GetIdentifierSize() const override { return sizeof description_; }
    CVYXString GetDescription() const override { return CVYXString(description_.Description); }

    std::uint32_t GetVendorId() const override { return description_.VendorId; }
    std::uint32_t GetDeviceId() const override { return description_.DeviceId; }
    std::uint32_t GetSubSysId() const override { return description_.SubSysId; }
    std::uint32_t GetRevision() const override { return description_.Revision; }
    void SetVendorId(std::uint32_t id) override { Change("VDXGICaps::SetVendorId", description_.VendorId, id); }
    void SetDeviceId(std::uint32_t id) override { Change("VDXGICaps::SetDeviceId", description_.DeviceId, id); }
    void SetSubSysId(std::uint32_t id) override { Change("VDXGICaps::SetSubSysId", description_.SubSysId, id); }
    void SetRevision(std::uint32_t revision) override {
        Change("VDXGICaps::SetRevision", description_.Revision, revision);
    }

private:
    static std::int64_t ReadLimit(const wchar_t* setting) {
        return DirectXConfig::GetControl(SettingsSection::DirectX, setting, Level::kMaxTextureSize);
    }

    DXGI_ADAPTER_DESC description_{};
};
