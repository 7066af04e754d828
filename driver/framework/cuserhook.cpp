#include "driver/framework/cuserhook.h"

#include <functional>

#include "driver/framework/chookthread.h"
#include "driver/framework/hooktrace.h"
#include "driver/framework/vddevicesystem.h"

CUserHook::CUserHook(VDDeviceSystem& system)
    : CLogProvider(providers::UserHook, system.DeviceNumber()), system_(system) {}

CUserHook::~CUserHook() {
    StopAllHookThreads();
    // A handler that frees its own system still runs on its record, which therefore has to stay.
    for (CDrvList<CHookThread>* list : {&active_, &retired_}) {
        if (CHookThread* own = list->TakeFirst(std::mem_fn(&CHookThread::IsHookThreadCurrent)).release()) {
            own->RequestStop();
        }
    }
}

bool CUserHook::StartHookThread(std::uint64_t hookType, std::shared_ptr<HookHandler> handler, HostId hostObject,
                                VDDriverThreadContext& thread) {
    Trace(*this, HookTrace::Start, {Tag("TYPE"), hookType}, {Tag("ADDR"), &CHookThread::ThreadProc});
    // A retired thread that is still in its handler may be waiting for a lock of the caller, so it is left for later.
    StopHookThreads(retired_, [](const CHookThread& record) { return record.IsPublished() && record.HasEnded(); });

    auto owner = std::make_unique<CHookThread>(*this, system_, hookType, std::move(handler));
    CHookThread& record = *owner;
    if (!record.Prepare(hostObject)) {
        thread.SetError(errors::HookObjectsUnavailable);
        return false;
    }
    {
        // The first event may reach the handler before Launch returns, and the handler must find itself listed.
        std::lock_guard guard(lock_);
        active_.Append(std::move(owner));
    }
    if (const CError error = record.Launch(); error.HasError()) {
        thread.SetError(error);
        std::lock_guard guard(lock_);
        // The record, and with it the wait for its thread, goes after the lock.
        owner = active_.TakeFirst([&](const CHookThread& other) { return &other == &record; });
        return false;
    }
    record.Publish();
    return true;
}

bool CUserHook::StopHookThread(std::uint64_t hookType, const HookHandler* handler) {
    Trace(*this, HookTrace::Stop, {Tag("TYPE"), hookType});
    std::unique_lock guard(lock_);
    auto record = active_.TakeFirst([&](const CHookThread& candidate) {
        return candidate.HookType() == hookType && (!handler || candidate.Handler() == handler) &&
               (candidate.IsPublished() || candidate.IsHookThreadCurrent());
    });
    if (!record) {
        return false;
    }
    const DWORD threadId = record->ThreadId();
    Trace(*this, HookTrace::StopFound, {Tag("THID"), threadId}, {Tag("TYPE"), hookType});
    if (record->IsHookThreadCurrent()) {
        record->RequestStop();
        retired_.Append(std::move(record));
    } else {
        guard.unlock();
        record->Join();
    }
    Trace(*this, HookTrace::Stopped, {Tag("THID"), threadId});
    return true;
}

void CUserHook::StopAllHookThreads() {
    const auto isOther = std::not_fn(&CHookThread::IsHookThreadCurrent);
    StopHookThreads(active_, isOther);
    StopHookThreads(retired_, isOther);
}

bool CUserHook::IsInHookThread(std::uint64_t hookType) const {
    std::lock_guard guard(lock_);
    return active_.Find([&](const CHookThread& record) {
        return record.IsHookThreadCurrent() && (hookType == kAnyHookType || record.HookType() == hookType);
    }) != nullptr;
}

CUserHook::Activity CUserHook::GetActivity(std::uint64_t hookType) const {
    const auto serves = [&](const CHookThread& record) { return record.HookType() == hookType && !record.HasEnded(); };
    std::lock_guard guard(lock_);
    if (active_.Find([&](const CHookThread& record) { return serves(record) && !record.IsIdle(); })) {
        return Activity::Busy;
    }
    return active_.Find(serves) ? Activity::Idle : Activity::None;
}

template <typename Predicate>
void CUserHook::StopHookThreads(CDrvList<CHookThread>& list, Predicate matches) {
    const auto takeNext = [&] {
        std::lock_guard guard(lock_);
        return list.TakeFirst(matches);
    };
    while (const auto record = takeNext()) {
        record->Join();
    }
}
