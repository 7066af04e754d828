#include "sim/common/patch.h"

#include <cstring>

namespace sim {
namespace {

template <typename T>
T* AtOffset(HMODULE module, ULONGLONG offset) {
    return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(module) + offset);
}

void* ExchangeProtected(void** entry, void* replacement) {
    DWORD protection = 0;
    VirtualProtect(entry, sizeof *entry, PAGE_EXECUTE_READWRITE, &protection);
    void* previous = InterlockedExchangePointer(entry, replacement);
    VirtualProtect(entry, sizeof *entry, protection, &protection);
    return previous;
}

} // namespace

void* RedirectImport(HMODULE module, const char* name, void* replacement) {
    const auto* headers = AtOffset<IMAGE_NT_HEADERS>(module, AtOffset<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    void* previous = nullptr;
    for (auto* library = AtOffset<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); library->Name; ++library) {
        void** entry = AtOffset<void*>(module, library->FirstThunk);
        for (auto* import = AtOffset<IMAGE_THUNK_DATA>(module, library->OriginalFirstThunk); import->u1.AddressOfData;
             ++import, ++entry) {
            if (IMAGE_SNAP_BY_ORDINAL(import->u1.Ordinal))
                continue;
            const auto* byName = AtOffset<IMAGE_IMPORT_BY_NAME>(module, import->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName) + offsetof(IMAGE_IMPORT_BY_NAME, Name), name) == 0)
                previous = ExchangeProtected(entry, replacement);
        }
    }
    return previous;
}

void* PatchComSlot(void* object, std::size_t slot, void* replacement) {
    return ExchangeProtected(*static_cast<void***>(object) + slot, replacement);
}

} // namespace sim
