#include "foundation/registryroot.h"

#include "foundation/cvyxstring.h"

namespace {

using enum RegistryRoot;

constexpr bool kPlain = false;
constexpr bool kByService = true;
constexpr bool kVolatile = true;

#define VENDOR L"Software\\Brevan"
#define RUNTIME VENDOR L"\\Vyx Imaging Library\\Runtime"
#define SERVICE L"SYSTEM\\CurrentControlSet\\Services\\%s"

const RegistryLocation kLocations[] = {
    {MachineRuntime, HKEY_LOCAL_MACHINE, RUNTIME},
    {UserRuntime, HKEY_CURRENT_USER, RUNTIME},
    {Install, HKEY_LOCAL_MACHINE, RUNTIME L"\\Install"},
    {Multiprocessing, HKEY_LOCAL_MACHINE, RUNTIME L"\\MP"},
    {Library, HKEY_LOCAL_MACHINE, VENDOR L"\\Vyx Imaging Library"},
    {ImagingBoard, HKEY_LOCAL_MACHINE, VENDOR L"\\Imaging Board"},
    {ImagingTools, HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\Brevan\\Brevan Imaging Tools"},
    {UserVolatile, HKEY_CURRENT_USER, RUNTIME L"\\Volatile", kPlain, kVolatile, UserRuntime},
    {ServiceVolatile, HKEY_LOCAL_MACHINE, SERVICE L"\\Volatile", kByService, kVolatile},
    {MachineVendor, HKEY_LOCAL_MACHINE, VENDOR},
    {Defaults, HKEY_LOCAL_MACHINE, RUNTIME L"\\Defaults"},
    {ServiceParameters, HKEY_LOCAL_MACHINE, SERVICE L"\\Parameters", kByService},
    {MachineVolatile, HKEY_LOCAL_MACHINE, RUNTIME L"\\Volatile", kPlain, kVolatile, MachineRuntime},
    {UserVendor, HKEY_CURRENT_USER, VENDOR},
    {Service, HKEY_LOCAL_MACHINE, SERVICE, kByService},
    {LocalSystemRuntime, HKEY_USERS, L"S-1-5-18\\" RUNTIME},
    {LocalServiceRuntime, HKEY_USERS, L"S-1-5-19\\" RUNTIME},
    {NetworkServiceRuntime, HKEY_USERS, L"S-1-5-20\\" RUNTIME},
    {UnbrandedVolatile, HKEY_LOCAL_MACHINE, L"Software\\Vyx Imaging Library\\Runtime\\Volatile", kPlain, kVolatile,
     UnbrandedRuntime},
    {UnbrandedRuntime, HKEY_LOCAL_MACHINE, L"Software\\Vyx Imaging Library\\Runtime"},
};

#undef VENDOR
#undef RUNTIME
#undef SERVICE

struct RootKey {
    const wchar_t* name;
    HKEY key;
};

const RootKey kRootKeys[] = {
    {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},         {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},       {L"HKEY_USERS", HKEY_USERS},
    {L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},     {L"HKEY_DYN_DATA", HKEY_DYN_DATA},
    {L"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
};

} // namespace

const RegistryLocation* FindRegistryLocation(RegistryRoot root) {
    const auto* found = std::ranges::find(kLocations, root, &RegistryLocation::id);
    return found != std::end(kLocations) ? found : nullptr;
}

HKEY FindRootKey(std::wstring_view name) {
    const auto* found =
        std::ranges::find_if(kRootKeys, [&](const RootKey& root) { return EqualsIgnoringCase(root.name, name); });
    return found != std::end(kRootKeys) ? found->key : nullptr;
}

const wchar_t* RootKeyName(HKEY key) {
    const auto* found = std::ranges::find(kRootKeys, key, &RootKey::key);
    return found != std::end(kRootKeys) ? found->name : L"";
}
