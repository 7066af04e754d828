#include "foundation/cregistrycontrols.h"

#include "foundation/cregistrykey.h"
#include "foundation/lazyinstance.h"

namespace {

constinit LazyInstance<CRegistryControls> catalogue;

void LoadSection(const CRegistryKey& key, CRegistryControlSection& section) {
    for (CRegistryControl& control : section.controls) {
        std::uint32_t value = 0;
        control.loaded = key.QueryDword(control.name.c_str(), value);
        control.value = static_cast<std::int32_t>(value);
    }
}

} // namespace

const CRegistryControls& CRegistryControls::Instance() {
    return catalogue.Get();
}

void CRegistryControls::DestroyInstance() {
    catalogue.Destroy();
}

CRegistryControls::CRegistryControls() {
    DeclareAll();
    Load();
}

void CRegistryControls::AddControl(std::int32_t section, std::wstring name) {
    sections_[section].controls.Add({std::move(name)});
}

bool CRegistryControls::OpenControlsKey(CRegistryKey& key) {
    return key.Open(RegistryRoot::MachineRuntime, L"", false) && key.ChangeKey(L"Controls");
}

void CRegistryControls::Load() {
    CRegistryKey key;
    if (!OpenControlsKey(key))
        return;
    for (CRegistryControlSection& section : sections_) {
        if (section.name.empty() || !key.SubKeyExists(section.name.c_str()))
            continue;
        if (key.ChangeKey(section.name.c_str())) {
            LoadSection(key, section);
            if (!key.ChangeKey(L".."))
                return;
        } else if (!OpenControlsKey(key)) {
            // The failed move closed the key, and the later sections need it.
            return;
        }
    }
}

const CRegistryControl* CRegistryControls::FindControl(SettingsSection section, std::wstring_view name) const {
    const auto index = static_cast<std::int32_t>(section);
    if (name.empty() || index < 0 || index >= sections_.Size())
        return nullptr;
    const CTable1D<CRegistryControl>& controls = sections_[index].controls;
    const auto* found = std::ranges::find_if(
        controls, [&](const CRegistryControl& control) { return EqualsIgnoringCase(control.name, name); });
    return found != controls.end() ? found : nullptr;
}

std::int32_t CRegistryControls::GetValue(SettingsSection section, std::wstring_view name, std::int32_t fallback) const {
    return static_cast<std::int32_t>(GetValue64(section, name, fallback));
}

std::int64_t CRegistryControls::GetValue64(SettingsSection section, std::wstring_view name,
                                           std::int64_t fallback) const {
    const CRegistryControl* control = FindControl(section, name);
    return control && control->loaded ? control->value : fallback;
}
