/*
 * Answers questions about an adapter from its own copy of the driver's DDCAPS, taken when the
 * object is built together with two size limits from the settings. SetServiceFeatures later adds
 * feature bits according to the versions of the imaging service and the driver, and Identified
 * lets a derived level raise the version or mark the whole object invalid.
 */
#include "display/vyxdx/ddrawbase/vddrawbasecaps.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vbrv0service.h"

#include <array>

namespace {

// What each version of the imaging service adds. Only the display driver gives the bits a meaning.
constexpr std::uint64_t kFirstVersionFeatures = 0x1;
constexpr std::uint64_t kSecondVersionFeatures = 0x2;
// Both bits are contained in kThirdVersionFeatures too (0x6C = 0x60 | 0xC), so the driver's
// version decides about them only below the third data version.
constexpr std::uint64_t kRecentDriverFeatures = 0xC;
constexpr std::uint64_t kThirdVersionFeatures = 0x6C;

constexpr DWORD kOverlayColorControlCap = 0x200;

using DriverVersion = std::array<std::uint16_t, 4>;
constexpr DriverVersion kRecentDriver = {1, 4, 1, 2};

} // namespace

VDDrawBaseCaps::VDDrawBaseCaps(const VDDrawBaseObject& object)
    : caps_(object.GetDriverCaps()),
      maxSurfaceSizeX_(DirectXConfig::GetControl(SettingsSection::DirectX, L"MaxSurfaceSizeX", kNoSizeLimit)),
      maxSurfaceSizeY_(DirectXConfig::GetControl(SettingsSection::DirectX, L"MaxSurfaceSizeY", kNoSizeLimit)) {
    const TracedCall trace("VDDrawBaseCaps::VDDrawBaseCaps");
    MarkReady(DirectXVersion::DirectDraw);
}

void VDDrawBaseCaps::Identified(const TracedCall& trace, HRESULT result, DirectXVersion level) {
    // A success leaves only the version to set; a failure makes the capabilities invalid as a
    // whole, not just the identifier.
    if (!trace.Failed(result))
        return SetVersion(level);
    SetStatus(DisplayStatus::CreationFailed);
    Valid(false);
}

void VDDrawBaseCaps::SetServiceFeatures(const VBrv0Service* service) {
    const TracedCall trace("VDDrawBaseCaps::SetServiceFeatures");
    if (!service || !service->Valid())
        return;
    const auto& channel = *service->GetServiceImplementation();
    if (channel.GetInterfaceNumber() != Brv0Interface::Imaging)
        return;

    // The tests are not exclusive, so a service collects the features of each version that it
    // reaches.
    if (channel.GetDataVersion() >= brv0_data_version::kFirst)
        AddServiceFeatures(kFirstVersionFeatures);
    if (channel.GetDataVersion() >= brv0_data_version::kSecond) {
        AddServiceFeatures(kSecondVersionFeatures);
        const DriverVersion driver = {GetDriverProduct(), GetDriverVersion(), GetDriverSubVersion(), GetDriverBuild()};
        if (driver >= kRecentDriver)
            AddServiceFeatures(kRecentDriverFeatures);
    }
    if (channel.GetDataVersion() >= brv0_data_version::kThird)
        AddServiceFeatures(kThirdVersionFeatures);
}

bool VDDrawBaseCaps::IsUnderlaySupported() const {
    return (caps_.dwCaps & DDCAPS_OVERLAY) && caps_.dwMaxVisibleOverlays != 0;
}

bool VDDrawBaseCaps::IsKeyingSupported() const {
    // An adapter without underlays passes whatever its colour-key bits are; the bits decide only
    // where underlays exist.
    return (caps_.dwCKeyCaps & (DDCKEYCAPS_SRCBLT | DDCKEYCAPS_DESTOVERLAY)) || !IsUnderlaySupported();
}

bool VDDrawBaseCaps::IsOverlayColorControlSupported() const {
    return caps_.dwCaps2 & kOverlayColorControlCap;
}
