#include "driver/command/vddriverthreadcontext.h"

#include <algorithm>
#include <memory>
#include <new>

#include "driver/command/vddevicedriver.h"
#include "driver/framework/vdbasesystem.h"
#include "driver/kernel/requestcodes.h"
#include "host/commandblock.h"
#include "host/constants_thread.h"

namespace {

struct LocalMemoryDeleter {
    void operator()(wchar_t* text) const { LocalFree(text); }
};

CVYXString DescribeFailedRequest(DWORD code, DWORD windowsError) {
    CVYXString text(L"Control code: %d, returned Error: 0x%x ", KernelRequestFunction(code), windowsError);
    // The system's message may be of any length; the error keeps what fits of the whole text.
    wchar_t* message = nullptr;
    if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, windowsError, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr) != 0) {
        const std::unique_ptr<wchar_t, LocalMemoryDeleter> owned(message);
        text += message;
    }
    return text;
}

} // namespace

VDDriverThreadContext::VDDriverThreadContext(VDDeviceDriver& driver)
    : driver_(driver), links_{{0, &objectOfNoSystem_, &objectOfNoSystem_}}, ioEvent_(CreateManualResetEvent(true)) {
    if (!ioEvent_) {
        throw std::bad_alloc();
    }
    overlapped_.hEvent = ioEvent_.get();
}

bool VDDriverThreadContext::EnterCommand(std::uint32_t commandFlags) {
    // Each flag goes straight into its own byte, which is read as a byte: a record built byte by byte and then copied
    // as a whole would wait for its stores to retire, on every command.
    flags_ = {.checkArguments = (commandFlags & command_flag::kCheckArguments) != 0,
              .checkOnly = (commandFlags & command_flag::kCheckOnly) != 0,
              .extendedVariant = (commandFlags & command_flag::kExtended) != 0};
    return ++nestingDepth_ == 1;
}

void VDDriverThreadContext::LeaveCommand() {
    --nestingDepth_;
    flags_.extendedVariant = false;
}

bool VDDriverThreadContext::AcceptsCommands() const {
    const VDVyxThreadContext* object = CurrentThreadObject();
    return object == nullptr || (object->enableMask & commandMask_) != 0;
}

void VDDriverThreadContext::EndCommand() {
    const VDVyxThreadContext* object = CurrentThreadObject();
    if (object == nullptr || object->systemNumber == 0 || flags_.checkOnly) {
        return;
    }
    VDBaseSystem* system = driver_.FindSystem(object->systemNumber);
    if (system != nullptr && (system->CommandThreadMode() == V_SYNCHRONOUS || object->mode == V_SYNCHRONOUS)) {
        system->ThreadWait(0, V_THREAD_WAIT, nullptr, *this);
    }
}

std::uint64_t VDDriverThreadContext::KernelContextId() const {
    if (borrowedKernelContext_ != 0) {
        return borrowedKernelContext_;
    }
    const VDVyxThreadContext* object = CurrentThreadObject();
    return object != nullptr ? object->kernelContextId.load() : 0;
}

CSystemVyxThreadContext* VDDriverThreadContext::FindSystemContext(std::int64_t systemNumber) {
    const auto link = std::ranges::find(links_, systemNumber, &CSystemVyxThreadContext::systemNumber);
    return link != links_.end() ? &*link : nullptr;
}

void VDDriverThreadContext::SelectThreadObject(std::int64_t systemNumber, VDVyxThreadContext& object) {
    std::lock_guard guard(CVDDeviceDriverWrapper::Instance().GlobalLock());
    CSystemVyxThreadContext* link = FindSystemContext(systemNumber);
    if (link != nullptr && driver_.FindSystem(systemNumber) != nullptr) {
        link->current = &object;
        SetCurrentThreadObject(&object);
    }
}

void VDDriverThreadContext::DetachThreadObject(std::int64_t systemNumber, const void* object) {
    if (CSystemVyxThreadContext* link = FindSystemContext(systemNumber)) {
        if (link->defaultObject == object) {
            link->defaultObject = nullptr;
        }
        if (link->current == object) {
            link->current = link->defaultObject;
        }
    }
    if (CurrentThreadObject() == object) {
        SetCurrentThreadObject(nullptr);
    }
}

void VDDriverThreadContext::ReleaseSystemContext(std::int64_t systemNumber, VDDriverThreadContext& caller) {
    const CSystemVyxThreadContext* link = FindSystemContext(systemNumber);
    if (link == nullptr) {
        return;
    }
    if (CurrentThreadObject() == link->current) {
        SetCurrentThreadObject(nullptr);
    }
    VDVyxThreadContext* defaultObject = link->defaultObject;
    links_.erase(links_.begin() + (link - links_.data()));

    VDBaseSystem* system = driver_.FindSystem(systemNumber);
    if (system != nullptr && defaultObject != nullptr) {
        system->FreeThreadObject(*defaultObject, caller);
    }
}

std::optional<DWORD> VDDriverThreadContext::IoControl(HANDLE device, DWORD code, void* input, DWORD inputSize,
                                                      void* output, DWORD outputSize) {
    DWORD returned = 0;
    if (DeviceIoControl(device, code, input, inputSize, output, outputSize, &returned, &overlapped_) ||
        (GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(device, &overlapped_, &returned, TRUE))) {
        return returned;
    }
    SetErrorSubWithTexts(errors::DeviceIoControlFailed, DescribeFailedRequest(code, GetLastError()).c_str());
    return std::nullopt;
}
