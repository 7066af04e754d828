#include "sim/board/attach.h"

#include "sim/board/kernel/device.h"
#include "sim/board/kernel/dispatch.h"
#include "sim/common/patch.h"

#include <string_view>

namespace sim {
namespace {

constexpr std::wstring_view kDevicePrefix = LR"(\\.\DIRURERA_)";

/// The handle of a device is that of an event, so that the real calls which take it still work.
HANDLE OpenDevice(std::wstring_view number) {
    const KernelLock lock;
    Machine& machine = Machine::Instance();
    for (const auto& board : machine.boards) {
        if (board->config.driverInstalled && number == std::to_wstring(board->number)) {
            const HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            machine.devices.Add(handle, std::make_shared<Device>(board));
            return handle;
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

HANDLE WINAPI OnCreateFile(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                           DWORD flags, HANDLE templateFile) noexcept {
    if (path && std::wstring_view(path).starts_with(kDevicePrefix))
        return OpenDevice(path + kDevicePrefix.size());
    return CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
}

BOOL WINAPI OnDeviceIoControl(HANDLE handle, DWORD code, LPVOID input, DWORD inputSize, LPVOID output, DWORD outputSize,
                              LPDWORD returned, LPOVERLAPPED overlapped) noexcept {
    Machine& machine = Machine::Instance();
    const auto device = machine.devices.Find(handle);
    if (!device)
        return DeviceIoControl(handle, code, input, inputSize, output, outputSize, returned, overlapped);

    const IoRequest request{handle,
                            code,
                            {static_cast<const std::byte*>(input), inputSize},
                            {static_cast<std::byte*>(output), outputSize},
                            overlapped};
    IoResult result;
    {
        const KernelLock lock;
        result = Dispatch(*device, request);
    }
    machine.progress.Notify();
    if (returned)
        *returned = result.bytes;
    SetLastError(result.windowsError);
    return result.windowsError == ERROR_SUCCESS;
}

BOOL WINAPI OnCancelIo(HANDLE handle) noexcept {
    const auto device = Machine::Instance().devices.Find(handle);
    if (!device)
        return CancelIo(handle);
    const KernelLock lock;
    device->CancelWaitsOfCallingThread();
    return TRUE;
}

BOOL WINAPI OnCloseHandle(HANDLE handle) noexcept {
    Machine& machine = Machine::Instance();
    if (const auto device = machine.devices.Find(handle)) {
        const KernelLock lock;
        machine.devices.Remove(handle);
        machine.scenario.abandonedObjects += device->CleanUp();
    }
    return CloseHandle(handle);
}

int WINAPI OnMessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT style) noexcept {
    const KernelLock lock;
    Machine& machine = Machine::Instance();
    machine.scenario.messageBoxes.push_back({text ? text : L"", caption ? caption : L"", style});
    machine.progress.Notify();
    return machine.scenario.messageBoxAnswer;
}

} // namespace

void AttachBoard(HMODULE module) {
    RedirectImport(module, "CreateFileW", OnCreateFile);
    RedirectImport(module, "DeviceIoControl", OnDeviceIoControl);
    RedirectImport(module, "CancelIo", OnCancelIo);
    RedirectImport(module, "CloseHandle", OnCloseHandle);
    RedirectImport(module, "MessageBoxW", OnMessageBox);
}

} // namespace sim
