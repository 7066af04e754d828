#include "tests/support/handlecount.h"

#include <winternl.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/uniquehandle.h"

namespace test {
namespace {

// GetProcessHandleCount always answers 0 under Wine.
std::vector<SYSTEM_HANDLE_ENTRY> OwnHandles() {
    const auto query =
        FindExport<decltype(NtQuerySystemInformation)>(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation");
    std::vector<std::byte> buffer(16 << 20);
    if (query(SystemHandleInformation, buffer.data(), buffer.size(), nullptr) != 0) {
        throw std::runtime_error("The handles cannot be listed.");
    }
    const auto& list = *reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
    std::vector<SYSTEM_HANDLE_ENTRY> own;
    std::ranges::copy_if(list.Handle, list.Handle + list.Count, std::back_inserter(own),
                         [](const SYSTEM_HANDLE_ENTRY& entry) { return entry.OwnerPid == GetCurrentProcessId(); });
    return own;
}

/// The kernel numbers its object types, and tells the number with each handle.
BYTE EventObjectType() {
    static const BYTE type = [] {
        const UniqueHandle event = CreateManualResetEvent();
        const auto value = static_cast<USHORT>(reinterpret_cast<std::uintptr_t>(event.get()));
        const std::vector<SYSTEM_HANDLE_ENTRY> own = OwnHandles();
        const auto found = std::ranges::find(own, value, &SYSTEM_HANDLE_ENTRY::HandleValue);
        if (found == own.end()) {
            throw std::runtime_error("The type of an event cannot be told.");
        }
        return found->ObjectType;
    }();
    return type;
}

} // namespace

int CountHandles() {
    return static_cast<int>(OwnHandles().size());
}

int CountEvents() {
    const BYTE eventType = EventObjectType();
    return static_cast<int>(std::ranges::count(OwnHandles(), eventType, &SYSTEM_HANDLE_ENTRY::ObjectType));
}

int CountOwnModules() {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetModuleFileNameW(nullptr, folder.data(), MAX_PATH));
    folder.resize(folder.find_last_of(L'\\') + 1);
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
        count += _wcsnicmp(entry.szExePath, folder.c_str(), folder.size()) == 0;
    CloseHandle(snapshot);
    return count;
}

std::set<DWORD> ThreadIds() {
    const UniqueHandle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0)};
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    std::set<DWORD> ids;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.insert(entry.th32ThreadID);
    }
    return ids;
}

DWORD WaitForThreadsToEnd(const std::set<DWORD>& kept, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (const DWORD id : ThreadIds()) {
        if (kept.contains(id))
            continue;
        const UniqueHandle thread{OpenThread(SYNCHRONIZE, FALSE, id)};
        const ULONGLONG now = GetTickCount64();
        const auto left = static_cast<DWORD>(now < deadline ? deadline - now : 0);
        if (thread && WaitForSingleObject(thread.get(), left) == WAIT_TIMEOUT)
            return id;
    }
    return 0;
}

} // namespace test
