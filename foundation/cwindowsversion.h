#pragma once

#include <cstdint>

enum class WindowsVersionCode : std::int32_t {
    Xp = 5,
    Vista = 6,
    Windows7 = 7,
    Windows8 = 8,
    Windows81 = 9,
    Windows10 = 10,
    Unknown = 32767,
};

/// The version of Windows, probed once. It is handed out by value, so that one board may release the probe while
/// another reads it.
class CWindowsVersion {
public:
    static CWindowsVersion Instance();
    /// Forgets the probe: the next `Instance` asks Windows again.
    static void Release();
    static bool IsAtLeast(std::uint16_t major, std::uint16_t minor, std::uint16_t servicePack);

    WindowsVersionCode Code() const { return code_; }

private:
    CWindowsVersion();

    WindowsVersionCode code_ = WindowsVersionCode::Unknown;
};
