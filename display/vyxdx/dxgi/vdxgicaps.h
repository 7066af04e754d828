#pragma once

#include "display/vyxdx/d3dbase/vd3dbasecaps.h"
#include "display/vyxdx/dxgi/vdxgibase.h"
#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vdirectxobject.h"

/// The capabilities of an adapter as DXGI describes it. The limits of a texture come from the settings, or else are
/// those that the level guarantees. An adapter that cannot be described has the identity 0.
template <typename Level>
class VDXGICaps : public VD3DIdentityCaps<"VDXGICaps", DXGI_ADAPTER_DESC> {
public:
    explicit VDXGICaps(const VDirectXObject& owner)
        : VIdentityCaps(ReadLimit(Level::kMaxSizeXSetting), ReadLimit(Level::kMaxSizeYSetting)) {
        const TracedCall trace("VDXGICaps::VDXGICaps");
        Level::Base::Instance()->GetAdapterDescription(owner.GetAdapterIndex(), identifier_);
        MarkReady(Level::kVersion);
    }

    CVYXString GetDescription() const override { return CVYXString(identifier_.Description); }

private:
    static std::int64_t ReadLimit(const wchar_t* setting) {
        return DirectXConfig::GetControl(SettingsSection::DirectX, setting, Level::kMaxTextureSize);
    }
};
