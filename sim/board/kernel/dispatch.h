#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

namespace sim {

class Device;

struct IoRequest {
    HANDLE handle = nullptr;
    DWORD code = 0;
    std::span<const std::byte> input;
    std::span<std::byte> output;
    OVERLAPPED* overlapped = nullptr;
};

struct IoResult {
    DWORD windowsError = ERROR_SUCCESS;
    DWORD bytes = 0;
};

/// Checks, logs and serves one request. The caller holds the kernel lock.
IoResult Dispatch(Device& device, const IoRequest& request);

} // namespace sim
