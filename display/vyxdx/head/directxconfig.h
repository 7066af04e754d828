#pragma once

#include "display/vyxdx/head/directxversion.h"
#include "foundation/cregistrycontrols.h"

#include <cstdint>

/// Which graphics interface the display library uses, and which channels to the display driver it opens. The
/// process-wide configuration is computed on first use and never changes, so any thread may read it without a lock;
/// `Release` makes room for a new one.
class DirectXConfig {
public:
    static const DirectXConfig& Instance();
    /// Drops the configuration and the process's share of the Direct3D bases. Only while no other thread uses the
    /// display library, since a configuration that is being read goes too.
    static void Release();

    /// 7, 9, 10 or 11, or 0 for no display through DirectX. An existing configuration keeps its version in use.
    static void SetRequestedVersion(std::int64_t version);
    /// Makes sure that the configuration exists, and tells whether the fronts are to create implementations at all.
    static bool IsVersionRequested();

    /// Finds the highest version installed, and notes it in the registry until the user logs off.
    static DirectXVersion ProbeDirectXVersion();

    /// Reads a setting, and traces it when it differs from the default.
    static std::int64_t GetControl(SettingsSection section, const wchar_t* key, std::int64_t defaultValue);

    DirectXConfig();

    DirectXVersion versionInUse = DirectXVersion::None;
    DirectXVersion installedVersion = DirectXVersion::None;
    /// `V_DISABLE`, `V_ENABLE` or `V_DEFAULT`, which also means on.
    std::int64_t kernelServiceMode = 0;
    bool useImagingService = false;
    bool useBoardService = false;
    bool videoSurfacesMappable = false;
};

/// The physical address of mapped memory, or the address itself when the host does not know it.
std::uint64_t HostInquireValue(std::uint64_t address);
