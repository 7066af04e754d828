#pragma once

#include "display/vyxdx/d3dbase/vd3dbasecaps.h"
#include "display/vyxdx/dxgi/vd3d1xbase.h"
#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vdirectxobject.h"

/// What the capabilities of Direct3D 10 and 11 share: those of an adapter as DXGI describes it. `Level` is
/// `D3D10Level` or `D3D11Level`. The limits of a texture come from the settings, or else are those that the level
/// guarantees. An adapter that cannot be described has the identity 0.
template <typename Level>
class VD3D1xCaps : public VD3DIdentityCaps<Level::kCapsName, DXGI_ADAPTER_DESC> {
public:
    explicit VD3D1xCaps(const VDirectXObject& owner)
        : Identity(ReadLimit(Level::kMaxSizeXSetting), ReadLimit(Level::kMaxSizeYSetting)) {
        const TracedCall trace(kConstructorTraceName<Level::kCapsName>.data());
        Level::Base::Instance()->GetAdapterDescription(owner.GetAdapterIndex(), this->identifier_);
        this->MarkReady(Level::kVersion);
    }

    CVYXString GetDescription() const override { return CVYXString(this->identifier_.Description); }

private:
    using Identity = VD3DIdentityCaps<Level::kCapsName, DXGI_ADAPTER_DESC>;

    static std::int64_t ReadLimit(const wchar_t* setting) {
        return DirectXConfig::GetControl(SettingsSection::DirectX, setting, Level::kMaxTextureSize);
    }
};
