#include "foundation/cwindowsversion.h"

#include "foundation/criticalsection.h"

#include <optional>

namespace {

struct KnownVersion {
    std::uint16_t major;
    std::uint16_t minor;
    WindowsVersionCode code;
};

constexpr KnownVersion kNewestFirst[] = {
    {10, 0, WindowsVersionCode::Windows10}, {6, 3, WindowsVersionCode::Windows81}, {6, 2, WindowsVersionCode::Windows8},
    {6, 1, WindowsVersionCode::Windows7},   {6, 0, WindowsVersionCode::Vista},     {5, 1, WindowsVersionCode::Xp},
};

constinit SlimLock probeLock;
constinit std::optional<CWindowsVersion> probe;

} // namespace

CWindowsVersion::CWindowsVersion() {
    for (const KnownVersion& version : kNewestFirst) {
        if (IsAtLeast(version.major, version.minor, 0)) {
            code_ = version.code;
            return;
        }
    }
}

CWindowsVersion CWindowsVersion::Instance() {
    const std::lock_guard lock(probeLock);
    if (!probe)
        probe = CWindowsVersion();
    return *probe;
}

void CWindowsVersion::Release() {
    const std::lock_guard lock(probeLock);
    probe.reset();
}

bool CWindowsVersion::IsAtLeast(std::uint16_t major, std::uint16_t minor, std::uint16_t servicePack) {
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    version.wServicePackMajor = servicePack;

    DWORD fields = 0;
    DWORDLONG conditions = 0;
    for (const DWORD field : {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR}) {
        fields |= field;
        conditions = VerSetConditionMask(conditions, field, VER_GREATER_EQUAL);
    }
    return VerifyVersionInfoW(&version, fields, conditions);
}
