#include "tests/support/handlecount.h"

#include <winternl.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/uniquehandle.h"

namespace test {
namespace {

// Handle values are the slots of the process's table, counted from one, times four.
constexpr std::uintptr_t kHandleStep = 4;
// The kernel hands out the lowest free slot, so the slots in use lie close together: a run of free slots this long
// is taken for the end of the table.
constexpr std::uintptr_t kFreeSlotsAtTheEnd = 1024;

// GetProcessHandleCount always answers 0 under Wine, and listing the system's handles while other processes start
// and end crashes the Wine server; so this asks about each slot of this process's own table.
std::vector<HANDLE> OwnHandles() {
    std::vector<HANDLE> own;
    DWORD flags = 0;
    for (std::uintptr_t value = kHandleStep, free = 0; free < kFreeSlotsAtTheEnd; value += kHandleStep) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        if (GetHandleInformation(handle, &flags)) {
            own.push_back(handle);
            free = 0;
        } else {
            ++free;
        }
    }
    return own;
}

bool IsEvent(HANDLE handle) {
    static const auto query = FindExport<decltype(NtQueryObject)>(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject");
    // The type's name follows the record in the same buffer.
    struct alignas(PUBLIC_OBJECT_TYPE_INFORMATION) Buffer {
        std::byte bytes[1024];
    } buffer;
    if (query(handle, ObjectTypeInformation, &buffer, sizeof buffer, nullptr) != 0)
        return false;
    const auto& name = reinterpret_cast<const PUBLIC_OBJECT_TYPE_INFORMATION&>(buffer).TypeName;
    return std::wstring_view(name.Buffer, name.Length / sizeof(wchar_t)) == L"Event";
}

} // namespace

int CountHandles() {
    return static_cast<int>(OwnHandles().size());
}

int CountEvents() {
    return static_cast<int>(std::ranges::count_if(OwnHandles(), IsEvent));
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
