#include "sim/host/module.h"

#include "sim/adapter/desktop.h"
#include "sim/board/attach.h"
#include "sim/common/lock.h"
#include "sim/host/processwide.h"
#include "sim/host/threadstate.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <shared_mutex>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace sim {
namespace {

struct Module {
    /// Serialises loading and unloading.
    Lock loadLock;
    /// Shared by ending threads, whose last command may come at any time; held alone to withdraw the decoder.
    Lock decoderLock;
    HMODULE handle = nullptr;
    std::atomic<CommandDecoderFunction> decoder = nullptr;
};

std::uint16_t Decode(CommandBlock& block) {
    if (const CommandDecoderFunction decoder = ProcessWide<Module>().decoder) {
        CurrentThread(); // From now on the host notices when this thread ends.
        decoder(&block);
    }
    return block.status;
}

template <typename Result>
void RequestError(std::int64_t systemNumber, ErrorRequest request, Result (&results)[4]) {
    Command command(CommandCode::GetError, systemNumber);
    command.Integers(0, request);
    for (Result& result : results)
        command.Pointer(&result);
    Decode(command.Block());
}

} // namespace

std::wstring HostFolder() {
    std::wstring path(UNICODE_STRING_MAX_CHARS, L'\0');
    path.resize(GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), path.data(), path.size()));
    return std::filesystem::path(path).parent_path();
}

HMODULE LoadModule() {
    auto& module = ProcessWide<Module>();
    const std::lock_guard guard(module.loadLock);
    if (module.handle)
        return module.handle;
    const HMODULE handle = LoadLibraryW((HostFolder() + L"\\vyxtarvikhd.dll").c_str());
    const FARPROC decoder = handle ? GetProcAddress(handle, "VDDirureRaCommandDecoder") : nullptr;
    if (!decoder) {
        Fail(V_ERROR_NO_DRIVER, L"Cannot load vyxtarvikhd.dll.");
        return nullptr;
    }
    AttachBoard(handle);
    AttachDesktop(handle);
    module.decoder = reinterpret_cast<CommandDecoderFunction>(reinterpret_cast<void*>(decoder));
    return module.handle = handle;
}

void UnloadModule() {
    auto& module = ProcessWide<Module>();
    const std::lock_guard guard(module.loadLock);
    {
        const std::lock_guard withdrawal(module.decoderLock);
        module.decoder = nullptr;
    }
    if (const HMODULE handle = std::exchange(module.handle, nullptr))
        FreeLibrary(handle);
}

void ReleaseModuleThreadContext() {
    const std::shared_lock guard(ProcessWide<Module>().decoderLock);
    Decode(Command(CommandCode::ReleaseThreadContext).Block());
}

std::uint16_t SendRawCommand(CommandBlock& block) {
    if (!ProcessWide<Module>().decoder.load())
        LoadModule();
    return Decode(block);
}

HostError FetchModuleError(std::int64_t systemNumber) {
    std::int64_t codes[4] = {};
    wchar_t texts[4][kErrorTextLength] = {};
    RequestError(systemNumber, ErrorRequest::Codes, codes);
    if (codes[0] == 0)
        return {};
    RequestError(systemNumber, ErrorRequest::Texts, texts);
    return {.code = codes[0],
            .subCodes = {codes[1], codes[2], codes[3]},
            .function = {},
            .message = texts[0],
            .subMessages = {texts[1], texts[2], texts[3]}};
}

bool Send(Command& command) {
    CommandBlock& block = command.Block();
    block.flags |= command_flag::kCheckArguments;
    switch (Decode(block)) {
    case command_status::kError:
        if (HostError error = FetchModuleError(block.objectNumber); error.code != 0) {
            error.function = FunctionName(static_cast<CommandCode>(block.code));
            CurrentThread().error = std::move(error);
        } else {
            Fail(V_ERROR_NO_DRIVER, L"The driver has failed without an error.");
        }
        return false;
    case command_status::kNotSupported:
        Fail(V_ERROR_NOT_SUPPORTED, L"The driver does not support the operation.");
        return false;
    case command_status::kUnanswered:
        Fail(V_ERROR_NO_DRIVER, L"The driver has not answered.");
        return false;
    default:
        return true;
    }
}

} // namespace sim
