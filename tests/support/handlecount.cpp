#include "tests/support/handlecount.h"

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "foundation/uniquehandle.h"

namespace test {

// GetProcessHandleCount always answers 0 under Wine.
int CountHandles() {
    const auto query =
        FindExport<decltype(NtQuerySystemInformation)>(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation");
    std::vector<std::byte> buffer(16 << 20);
    if (query(SystemHandleInformation, buffer.data(), buffer.size(), nullptr) != 0) {
        throw std::runtime_error("The handles cannot be listed.");
    }
    const auto& list = *reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
    const SYSTEM_HANDLE_ENTRY* entries = list.Handle;
    return std::ranges::count(entries, entries + list.Count, GetCurrentProcessId(), &SYSTEM_HANDLE_ENTRY::OwnerPid);
}

} // namespace test
