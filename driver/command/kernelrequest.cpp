#include "driver/command/kernelrequest.h"

#include "foundation/cregistrykey.h"
#include "foundation/waittime.h"

namespace {

/// Records a failure found on this side as if the kernel driver had answered with it.
void Fail(KernelRequestRecord& record, ErrorId id) {
    if (record.error.errorSet == 0) {
        record.error.errorCode = id.code;
        record.error.subCode = id.subCode;
        record.error.errorSet = 1;
    }
}

template <typename Record>
DWORD Exchange(const KernelDeviceHeader& header, Record& record, VDDriverThreadContext& thread) {
    return KernelRequest::Exchange(header, Record::kCode, record, sizeof record, thread);
}

template <typename Record>
void Send(const KernelDeviceHeader& header, Record& record, CError& error, VDDriverThreadContext& thread) {
    KernelRequest::Sender<Record>()(header, record, error, thread);
}

template <typename Record>
void SendIfOpen(const KernelDeviceHeader& header, Record& record, CError& error, VDDriverThreadContext& thread) {
    if (header.deviceHandle == KernelDeviceHeader::kInvalid) {
        Fail(record, errors::LowLevelStructNotFound);
        KernelRequest::FoldDriverError(record, error, thread);
    } else if (header.deviceHandle != KernelDeviceHeader::kNoDevice) {
        Send(header, record, error, thread);
    }
}

DWORD GrabTimeout(const CDigProperties& properties) {
    std::int64_t timeout = properties.grabTimeoutMs;
    if (timeout == V_DEFAULT) {
        timeout = properties.triggerState == V_ENABLE ? V_INFINITE : properties.automaticTimeoutMs;
    }
    return ToWaitTime(timeout);
}

/// Has the configuration tool open on the page where power management can be turned off.
void RequestPowerManagementPage() {
    CRegistryKey(RegistryRoot::UserRuntime, L"Controls\\VYXConfig\\", true).SetDword(L"ASPMPageRequest", 1);
}

} // namespace

namespace KernelRequest {

DWORD Exchange(const KernelDeviceHeader& header, std::uint32_t code, KernelRequestRecord& record, DWORD size,
               VDDriverThreadContext& thread) {
    record.header = header;
    record.error = {};
    const std::optional<DWORD> returned = thread.IoControl(DeviceHandleOf(header), code, &record, size, &record, size);
    if (!returned) {
        Fail(record, errors::DeviceIoControlFailed);
    }
    return returned.value_or(0);
}

void FoldDriverError(const KernelRequestRecord& record, CError& error, VDDriverThreadContext& thread) {
    error.Merge(record.error);
    thread.SetError(error);
}

void DigitizerGrab(const KernelDeviceHeader& header, DigitizerGrabRecord& record, CError& error,
                   VDDriverThreadContext& thread) {
    VDVyxThreadContext* object = thread.CurrentThreadObject();
    if (object == nullptr || (object->kernelEventId == 0 && RegisterKernelEvent(*object, header, thread, true) == 0)) {
        // Without its event the thread could not learn when the grab has ended.
        Fail(record, errors::ThreadResourcesUnavailable);
        FoldDriverError(record, error, thread);
        return;
    }

    record.registrationId = object->kernelEventId;
    ::Exchange(header, record, thread);
    if (record.mustWait != 0) {
        const DWORD result = WaitForSingleObject(object->kernelEvent.get(), GrabTimeout(record.request.properties));
        UnregisterEvent(header, thread.KernelContextId(), thread);
        if (result != WAIT_OBJECT_0) {
            Fail(record, errors::SynchronizationLost);
        }
    }
    FoldDriverError(record, error, thread);
}

std::int64_t DigitizerInquireValue(const KernelDeviceHeader& header, std::uint64_t kernelHandle,
                                   VDDriverThreadContext& thread) {
    DigitizerInquireValueRecord record;
    record.kernelHandle = kernelHandle;
    CError error;
    Send(header, record, error, thread);
    return record.value;
}

std::uint64_t ContextAlloc(const KernelDeviceHeader& header, std::int32_t level, CError& error,
                           VDDriverThreadContext& thread) {
    ContextAllocRecord record;
    record.level = level;
    Send(header, record, error, thread);
    return record.error.errorSet == 0 ? record.contextId : 0;
}

void ContextControl(const KernelDeviceHeader& header, std::uint64_t contextId, std::int64_t type, std::int64_t value,
                    CError& error, VDDriverThreadContext& thread) {
    ContextControlRecord record;
    record.contextId = contextId;
    record.type = type;
    record.value = value;
    Send(header, record, error, thread);
}

std::int64_t ContextInquire(const KernelDeviceHeader& header, std::uint64_t contextId, std::int64_t type, CError& error,
                            VDDriverThreadContext& thread) {
    if (contextId == 0) {
        error.SetError(errors::InvalidThreadId);
        thread.SetError(error);
        return 0;
    }
    ContextInquireRecord record;
    record.contextId = contextId;
    record.type = type;
    Send(header, record, error, thread);
    return record.value;
}

void ContextFree(const KernelDeviceHeader& header, std::uint64_t contextId, CError& error,
                 VDDriverThreadContext& thread) {
    ContextFreeRecord record;
    record.contextId = contextId;
    Send(header, record, error, thread);
}

void UnregisterEvent(const KernelDeviceHeader& header, std::uint64_t contextId, VDDriverThreadContext& thread) {
    EventUnregisterRecord record;
    record.contextId = contextId;
    CError error;
    Send(header, record, error, thread);
}

void SystemControl(const KernelDeviceHeader& header, std::uint64_t contextId, std::int64_t type, std::int64_t value,
                   CError& error, VDDriverThreadContext& thread) {
    SystemControlRecord record;
    record.contextId = contextId;
    record.type = type;
    record.value = value;
    SendIfOpen(header, record, error, thread);
}

void SystemInquire(const KernelDeviceHeader& header, SystemInquireRecord& record, CError& error,
                   VDDriverThreadContext& thread) {
    record.contextId = thread.KernelContextId();
    SendIfOpen(header, record, error, thread);
}

void OpenSystem(KernelDeviceHeader& header, SystemOpenRecord& record, CError& error, VDDriverThreadContext& thread) {
    if (header.deviceHandle != KernelDeviceHeader::kInvalid) {
        record.processId = GetCurrentProcessId();
        if (::Exchange(header, record, thread) != sizeof record) {
            error.SetError(errors::DriverVersionMismatch);
        } else {
            error.Merge(record.error);
        }
        if (error.Id() == errors::AspmEnabled) {
            RequestPowerManagementPage();
        }
        if (error.HasError()) {
            CloseHandle(DeviceHandleOf(header));
            header.deviceHandle = KernelDeviceHeader::kNoDevice;
        } else {
            header.systemId = record.systemId;
        }
    }
    thread.SetError(error);
}

void CloseDevice(KernelDeviceHeader& header, std::uint64_t contextId, CError& error, VDDriverThreadContext& thread) {
    if (header.deviceHandle == KernelDeviceHeader::kNoDevice) {
        return;
    }
    DeviceCloseRecord record;
    bool closed = false;
    if (header.deviceHandle != KernelDeviceHeader::kInvalid) {
        contextId = contextId != 0 ? contextId : ContextAlloc(header, kNormalContextLevel, error, thread);
        record.contextId = contextId;
        ::Exchange(header, record, thread);
        if (record.error.errorSet == 0 && contextId != 0) {
            ContextFree(header, contextId, error, thread);
        }
        closed = CloseHandle(DeviceHandleOf(header));
    }
    if (!closed) {
        Fail(record, errors::LowLevelStructNotFound);
    }
    header.deviceHandle = KernelDeviceHeader::kNoDevice;
    FoldDriverError(record, error, thread);
}

} // namespace KernelRequest

std::uint64_t RegisterKernelEvent(VDVyxThreadContext& object, const KernelDeviceHeader& header,
                                  VDDriverThreadContext& thread, bool registerIt) {
    object.kernelEvent = CreateManualResetEvent();
    EventRegisterRecord record;
    record.eventHandle = object.kernelEvent.get();
    record.operation = EventRegisterRecord::Operation::Register;
    if (registerIt && header.deviceHandle != KernelDeviceHeader::kInvalid) {
        Exchange(header, record, thread);
    }
    return object.kernelEventId = record.registrationId;
}

void ReleaseKernelEvent(VDVyxThreadContext& object, const KernelDeviceHeader& header, VDDriverThreadContext& thread) {
    EventRegisterRecord record;
    record.eventHandle = object.kernelEvent.get();
    record.registrationId = std::exchange(object.kernelEventId, 0);
    record.operation = EventRegisterRecord::Operation::Unregister;
    if (record.registrationId != 0 && header.deviceHandle != KernelDeviceHeader::kInvalid) {
        Exchange(header, record, thread);
        // A registration that the kernel driver keeps is a failure of the free, as much as a call that failed.
        CError error;
        KernelRequest::FoldDriverError(record, error, thread);
    }
    object.kernelEvent.reset();
}
