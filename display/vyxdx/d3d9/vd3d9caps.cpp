/*
 * Fixes a Direct3D 9 adapter's limits and identity once, at construction, from the display
 * object's capability block and the settings.
 */
#include "display/vyxdx/d3d9/vd3d9caps.h"

#include "display/vyxdx/head/directxconfig.h"

namespace {

/// The first setting that is given wins; without any, the device's limit.
std::int64_t ChooseLimit(const wchar_t* ownSetting, const wchar_t* sharedSetting, std::int64_t capsValue) {
    // A setting of -1 counts as absent, while 0 is taken as a limit. With no own setting, a shared
    // one of 4096 and a device limit of 16384, the answer is 4096.
    constexpr std::int64_t kNotGiven = -1;
    for (const wchar_t* setting : {ownSetting, sharedSetting}) {
        if (const auto value = DirectXConfig::GetControl(SettingsSection::DirectX, setting, kNotGiven);
            value != kNotGiven)
            return value;
    }
    return capsValue;
}

} // namespace

// The base is built before caps_, so both limits come from static functions fed by the object's
// block.
VD3D9Caps::VD3D9Caps(const VD3D9Object& object)
    : VIdentityCaps(GetMaxTextureSizeX(object.GetDeviceCaps().MaxTextureWidth),
                    GetMaxTextureSizeY(object.GetDeviceCaps().MaxTextureHeight)),
      caps_(object.GetDeviceCaps()) {
    const TracedCall trace("VD3D9Caps::VD3D9Caps");
    if (trace.Failed(object.GetBase().GetDirect3D()->GetAdapterIdentifier(object.GetAdapter(), 0, &identifier_)))
        identifier_ = {};
    // Reached even when the adapter could not be identified.
    MarkReady(DirectXVersion::Direct3D9);
}

std::int64_t VD3D9Caps::GetMaxTextureSizeX(std::int64_t capsValue) {
    return ChooseLimit(L"D3D9MaxTextureSizeX", L"MaxSurfaceSizeX", capsValue);
}

std::int64_t VD3D9Caps::GetMaxTextureSizeY(std::int64_t capsValue) {
    return ChooseLimit(L"D3D9MaxTextureSizeY", L"MaxSurfaceSizeY", capsValue);
}
