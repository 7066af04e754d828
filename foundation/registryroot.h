#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

/// The places in the registry that a `CRegistryKey` is opened below.
enum class RegistryRoot {
    /// The path begins with the name of its root key.
    FullPath = 0,
    MachineRuntime = 1,
    UserRuntime = 2,
    Install = 3,
    Multiprocessing = 4,
    Library = 5,
    ImagingBoard = 6,
    ImagingTools = 7,
    UserVolatile = 9,
    ServiceVolatile = 10,
    MachineVendor = 13,
    Defaults = 14,
    ServiceParameters = 15,
    MachineVolatile = 16,
    UserVendor = 17,
    Service = 18,
    LocalSystemRuntime = 19,
    LocalServiceRuntime = 20,
    NetworkServiceRuntime = 21,
    UnbrandedVolatile = 22,
    UnbrandedRuntime = 23,
};

struct RegistryLocation {
    RegistryRoot id;
    HKEY rootKey;
    /// With `takesServiceName`, a format for that name.
    const wchar_t* path;
    bool takesServiceName = false;
    /// Windows deletes the branch at the end of the session.
    bool isVolatile = false;
    /// What must exist before a volatile branch can be created.
    std::optional<RegistryRoot> parent = std::nullopt;
};

/// Null for `RegistryRoot::FullPath` and for unknown ids.
const RegistryLocation* FindRegistryLocation(RegistryRoot root);

/// The predefined key of a name such as "HKEY_USERS", in any case, or null.
HKEY FindRootKey(std::wstring_view name);
const wchar_t* RootKeyName(HKEY key);
