#pragma once

#include "foundation/ctable1d.h"

#include <cstdint>
#include <string>
#include <string_view>

class CRegistryKey;

/// The sections of the settings catalogue that this module reads.
enum class SettingsSection : std::int32_t { DirectX = 0, Debug = 1, Display = 3, Gpu = 4, Driver = 17 };

struct CRegistryControl {
    std::wstring name;
    std::int32_t value = 0;
    /// The registry held a value.
    bool loaded = false;
};

struct CRegistryControlSection {
    /// Also the name of its registry key. An index that is not in use has none.
    std::wstring name;
    CTable1D<CRegistryControl> controls;
};

/// The process-wide catalogue of tuning and debugging switches. It reads the declared controls from the registry once,
/// when it is created, and never changes afterwards, so that any thread may look one up without a lock. It has no
/// defaults: each reader brings its own.
class CRegistryControls {
public:
    static const CRegistryControls& Instance();
    /// No reader may be active. The next `Instance` reads the registry again.
    static void DestroyInstance();

    CRegistryControls();

    std::int32_t GetValue(SettingsSection section, std::wstring_view name, std::int32_t fallback) const;
    /// The same, sign-extended.
    std::int64_t GetValue64(SettingsSection section, std::wstring_view name, std::int64_t fallback) const;
    /// The declared control of that name, in any case, or null.
    const CRegistryControl* FindControl(SettingsSection section, std::wstring_view name) const;

private:
    void DeclareAll();
    void AddControl(std::int32_t section, std::wstring name);
    static bool OpenControlsKey(CRegistryKey& key);
    void Load();

    CTable1D<CRegistryControlSection> sections_;
};
