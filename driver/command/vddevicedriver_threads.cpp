// The thread contexts and their links to the systems.

#include "driver/command/vddevicedriver.h"
#include "driver/framework/vdbasesystem.h"
#include "host/calls.h"
#include "host/constants_object.h"

namespace {

CriticalSection& GlobalLock() {
    return CVDDeviceDriverWrapper::Instance().GlobalLock();
}

/// The host can be told of a thread object only once it has announced the system.
VDVyxThreadContext* AllocateDefaultObject(VDBaseSystem& system, VDDriverThreadContext& thread) {
    VDVyxThreadContext* object = nullptr;
    if (system.GetSystemId() == 0) {
        system.ThreadAllocLocal(V_THREAD, system.SystemNumber(), V_DEFAULT, &object, thread);
        return object;
    }
    HostId id = 0;
    system.ThreadAlloc(V_THREAD, system.SystemNumber(), V_DEFAULT, &id, thread);
    if (id != 0) {
        HostGenericInquire(id, V_DRIVER_RECORD, &object);
    }
    return object;
}

} // namespace

std::unique_ptr<VDDriverThreadContext> VDDeviceDriver::CreateThreadContext() {
    return std::make_unique<VDDriverThreadContext>(*this);
}

VDDriverThreadContext* VDDeviceDriver::GetThreadContext(std::int64_t systemNumber) {
    const DWORD threadId = GetCurrentThreadId();
    std::lock_guard guard(GlobalLock());
    if (const auto entry = threadContexts_.find(threadId); entry != threadContexts_.end()) {
        VDDriverThreadContext& thread = *entry->second;
        thread.SetCurrentThreadObject(GetSystemThreadContext(thread, systemNumber));
        return &thread;
    }

    try {
        std::unique_ptr<VDDriverThreadContext> thread = CreateThreadContext();
        VDVyxThreadContext* object = GetSystemThreadContext(*thread, systemNumber);
        if (object == nullptr) {
            return nullptr;
        }
        thread->SetCurrentThreadObject(object);
        return threadContexts_.emplace(threadId, std::move(thread)).first->second.get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

VDVyxThreadContext* VDDeviceDriver::GetSystemThreadContext(VDDriverThreadContext& thread, std::int64_t systemNumber) {
    if (const CSystemVyxThreadContext* link = thread.FindSystemContext(systemNumber); link && link->current) {
        return link->current;
    }
    VDBaseSystem* system = FindSystem(systemNumber);
    if (system == nullptr) {
        return nullptr;
    }

    // The object is needed even when the previous command was only a check.
    VDDriverThreadContext::CommandFlags& flags = thread.Flags();
    const auto savedFlags = std::exchange(flags, {.extendedVariant = flags.extendedVariant});
    VDVyxThreadContext* object = AllocateDefaultObject(*system, thread);
    if (object == nullptr) {
        return nullptr;
    }
    flags = savedFlags;

    CSystemVyxThreadContext* link = thread.FindSystemContext(systemNumber);
    (link != nullptr ? *link : thread.links_.emplace_back()) = {systemNumber, object, object};
    return object;
}

void VDDeviceDriver::DetachThreadObject(std::int64_t systemNumber, const void* object) {
    std::lock_guard guard(GlobalLock());
    for (const auto& [threadId, thread] : threadContexts_) {
        thread->DetachThreadObject(systemNumber, object);
    }
}

void VDDeviceDriver::ReleaseSystemContexts(std::int64_t systemNumber, VDDriverThreadContext& caller) {
    std::lock_guard guard(GlobalLock());
    for (const auto& [threadId, thread] : threadContexts_) {
        thread->ReleaseSystemContext(systemNumber, caller);
    }
}

std::int64_t VDDeviceDriver::ReleaseThreadContext() {
    std::lock_guard guard(GlobalLock());
    if (const auto entry = threadContexts_.find(GetCurrentThreadId()); entry != threadContexts_.end()) {
        ReleaseLinks(*entry->second);
        threadContexts_.erase(entry);
    }
    return kSuccess;
}

void VDDeviceDriver::DeleteAllThreadContexts() {
    std::lock_guard guard(GlobalLock());
    for (const auto& [threadId, thread] : threadContexts_) {
        ReleaseLinks(*thread);
    }
    threadContexts_.clear();
}

void VDDeviceDriver::ReleaseLinks(VDDriverThreadContext& thread) {
    while (!thread.links_.empty()) {
        thread.ReleaseSystemContext(thread.links_.back().systemNumber, thread);
    }
}
