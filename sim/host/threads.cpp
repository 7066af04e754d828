/*
 * Runs threads and keeps thread and event objects for the module, and turns the application's
 * thread calls into commands to it. The `Host...` functions put objects under ids that other calls
 * later look up, check by type and free. The `Vthr...` functions start with `BeginCall`, which
 * clears the calling thread's pending error, then find the system that owns the object and send it
 * a command. A thread started here ends through `EndCurrentThread`, so the state kept for it goes
 * before the thread does.
 */
#include "sim/host/threads.h"

#include "sim/host/dispatch.h"
#include "sim/host/module.h"
#include "sim/host/system.h"

#include <cstring>

namespace sim {
namespace {

/// A thread that the host runs for the module. Freeing it does not end it.
class RunningThread : public Object {
public:
    RunningThread(HostId system, HostThreadFunction function, void* userData)
        : Object(V_THREAD, system, {{V_THREAD_PRIORITY, V_DEFAULT}, {V_DRIVER_RECORD, 0}}) {
        // The pair is on the heap because the new thread may read it after this constructor has
        // returned. If `CreateThread` fails, `start` still owns it and deletes it; if it succeeds,
        // ownership passes to `Run`.
        auto start = std::make_unique<Start>(function, userData);
        handle_ = CreateThread(nullptr, 0, Run, start.get(), 0, &threadId_);
        if (handle_)
            start.release();
    }

    ~RunningThread() override {
        if (handle_)
            CloseHandle(handle_);
    }

    bool HasStarted() const { return handle_ != nullptr; }

    std::int64_t WaitForEnd(DWORD timeoutMs) const {
        // A thread that waited here for itself would never see the handle signaled, and with
        // `INFINITE` it would hang for good.
        if (threadId_ == GetCurrentThreadId()) {
            Fail(V_ERROR_INVALID_PARAMETER, L"A thread cannot wait for its own end.");
            return V_NOT_SIGNALED;
        }
        // Every result other than `WAIT_OBJECT_0` is reported as a timeout.
        return WaitForSingleObject(handle_, timeoutMs) == WAIT_OBJECT_0 ? V_SIGNALED : V_TIMEOUT;
    }

private:
    using Start = std::pair<HostThreadFunction, void*>;

    static DWORD WINAPI Run(void* argument) {
        // Takes the pair over from the constructor. The temporary pointer deletes it at the end of
        // this statement, after the copy, so it is gone even if `function` never returns.
        const auto [function, userData] = *std::unique_ptr<Start>(static_cast<Start*>(argument));
        const DWORD result = function(userData);
        // Must run on this thread and after `function`, as it works on the calling thread's state.
        // It empties the thread's slots, so the callback at thread exit finds no state to retire a
        // second time.
        EndCurrentThread();
        return result;
    }

    HANDLE handle_ = nullptr;
    DWORD threadId_ = 0;
};

HostId StartThread(HostId system, HostThreadFunction function, void* userData) {
    // Asked before the object is made, because making it already starts the thread.
    if (!AdmitAllocation(V_THREAD))
        return V_NULL;
    const auto thread = std::make_shared<RunningThread>(system, function, userData);
    // The thread is running by now, so its function may begin, or even finish, before the id
    // exists.
    if (thread->HasStarted())
        return Register(thread);
    Fail(V_ERROR_OUT_OF_RESOURCES, L"The thread cannot be started.");
    return V_NULL;
}

// A caller that accepts one type passes it twice. An unknown id or another type leaves an error
// and frees nothing.
void FreeOfType(HostId id, std::int64_t type, std::int64_t otherType) {
    const auto object = Find(id);
    if (!object || (object->Type() != type && object->Type() != otherType))
        return Fail(V_ERROR_INVALID_ID, L"The identifier names no thread or event.");
    Free(*object);
}

/// Starts a command for a thread or event object, or with a system's id for the calling thread's own object.
std::optional<Command> NewThreadCommand(CommandCode code, HostId id) {
    const auto object = Require(id);
    const bool isSystem = object && object->Type() == V_SYSTEM;
    // A system's id names the system itself; any other object leads to it through its owner. If
    // either look-up fails there is no command, and callers return without sending.
    const auto system = object ? Require<BoardSystem>(isSystem ? id : object->OwnerSystem()) : nullptr;
    if (!system)
        return std::nullopt;
    return system->NewCommand(code).Object(isSystem ? V_DEFAULT : id, 0);
}

} // namespace

std::int64_t HookEvent::GetInformation(std::int64_t type, void* result) {
    const auto system = Require<BoardSystem>(OwnerSystem());
    if (!system)
        return 0;
    std::int64_t answer = 0;
    std::int64_t flags = 0;
    Command command = system->NewCommand(CommandCode::DigitizerGetHookInfo);
    if (!Send(command.Object(Id(), 0).Integers(type).Pointer(result ? result : &answer).Pointer(&flags)))
        return 0;
    // With this flag set, a caller's buffer is not read back and the return value is 0.
    if (flags & V_HOOK_INFO_NOT_AVAILABLE)
        Fail(V_ERROR_NOT_SUPPORTED, L"The event does not have this information.");
    // A text's or a record's buffer may be shorter than an integer.
    else if (result && type != V_FEATURE_CHANGE_NAME && type != V_FEATURE_CHANGE_MODEL_NAME && type != V_EVENT_RECORD)
        std::memcpy(&answer, result, sizeof answer);
    return answer;
}

} // namespace sim

using namespace sim;

HostId HostThreadAlloc(HostId system, std::int64_t type, std::int64_t, HostThreadFunction function, void* userData,
                       HostId* thread) {
    // This object only carries the module's record and runs nothing. It still has the type
    // `V_THREAD`, so `HostThreadFree` takes it as well as a running thread.
    if (type == V_DRIVER_THREAD)
        return Answer(thread, Allocate(std::make_shared<RecordObject>(V_THREAD, system, userData)));
    if (type == V_THREAD && function)
        return Answer(thread, StartThread(system, function, userData));
    Fail(V_ERROR_INVALID_PARAMETER, L"A thread needs a function.");
    return Answer(thread, V_NULL);
}

std::int64_t HostThreadWait(HostId thread, std::int64_t option, std::int64_t* state) {
    // The option holds the kind of wait in the bits outside the mask and the timeout in
    // milliseconds inside it.
    if ((option & ~V_WAIT_TIMEOUT_MASK) != V_THREAD_END_WAIT) {
        Fail(V_ERROR_NOT_SUPPORTED, L"Only the end of a host thread can be waited for.");
        return Answer(state, V_NOT_SIGNALED);
    }
    const auto running = Require<RunningThread>(thread);
    // A timeout of 0 means no limit: the wait then uses `INFINITE`.
    const DWORD timeoutMs = option & V_WAIT_TIMEOUT_MASK;
    return Answer(state, running ? running->WaitForEnd(timeoutMs ? timeoutMs : INFINITE) : V_NOT_SIGNALED);
}

void HostThreadControl(HostId thread, std::int64_t type, std::int64_t value) {
    Control<RunningThread>(thread, type, value);
}

void HostThreadFree(HostId thread) {
    FreeOfType(thread, V_THREAD, V_THREAD);
}

HostId HostEventAlloc(HostId system, std::int64_t type, void* record) {
    return Allocate(std::make_shared<RecordObject>(type, system, record));
}

HostId HostHookEventAlloc(HostId owner, std::int64_t, std::int64_t, void* record) {
    // The owner may be a digitizer as well as a system.
    const auto object = Find(owner);
    // An owner that is not found is passed on as it stands.
    const HostId system = object && object->Type() != V_SYSTEM ? object->OwnerSystem() : owner;
    return Allocate(std::make_shared<HookEvent>(system, record));
}

void HostThreadObjectFree(HostId, HostId object) {
    FreeOfType(object, V_EVENT, V_HOOK_EVENT);
}

VYX_ID VthrAlloc(VYX_ID system, VYX_INT objectType, VYX_INT initFlag, VYX_ID* object) {
    BeginCall(L"VthrAlloc");
    HostId id = V_NULL;
    if (const auto board = Require<BoardSystem>(system)) {
        Command command = board->NewCommand(CommandCode::ThreadAlloc);
        Send(command.Object(system, board->Number()).Integers(objectType, initFlag, 0, 0).Pointer(&id));
    }
    // The owner is set because `NewThreadCommand` finds the system for later calls through it.
    if (const auto made = Find(id))
        made->SetOwnerSystem(system);
    return Answer(object, id);
}

void VthrFree(VYX_ID object) {
    BeginCall(L"VthrFree");
    if (auto command = NewThreadCommand(CommandCode::ThreadFree, object))
        Send(*command);
}

VYX_INT VthrInquire(VYX_ID object, VYX_INT type, void* result) {
    BeginCall(L"VthrInquire");
    auto command = NewThreadCommand(CommandCode::ThreadInquire, object);
    return command ? SendInquire(std::move(*command), type, result) : 0;
}

void VthrControl(VYX_ID object, VYX_INT type, VYX_INT value) {
    BeginCall(L"VthrControl");
    if (auto command = NewThreadCommand(CommandCode::ThreadControl, object))
        SendControl(std::move(*command), type, value);
}

VYX_INT VthrWait(VYX_ID object, VYX_INT option) {
    BeginCall(L"VthrWait");
    // The answer when no command can be made.
    std::int64_t state = V_NOT_SIGNALED;
    if (auto command = NewThreadCommand(CommandCode::ThreadWait, object))
        Send(command->Integers(option).Pointer(&state));
    return state;
}

VYX_INT VthrWaitMultiple(const VYX_ID* events, VYX_INT count, VYX_INT option) {
    BeginCall(L"VthrWaitMultiple");
    std::int64_t state = V_NOT_SIGNALED;
    // A null array or a count below 1 becomes `V_NULL`, so `events[0]` is not read. The first
    // event's owner is the system that gets the command for the whole array.
    const auto first = Require(events && count > 0 ? events[0] : V_NULL);
    if (const auto system = first ? Require<BoardSystem>(first->OwnerSystem()) : nullptr) {
        Command command = system->NewCommand(CommandCode::ThreadWaitMultiple);
        Send(command.Array(param_type::kObjectId, events, count).Integers(count, option).Pointer(&state));
    }
    return state;
}
