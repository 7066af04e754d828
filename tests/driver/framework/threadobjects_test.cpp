/*
 * Runs the driver's thread and event objects against a simulated kernel and checks both what the
 * caller gets back and which requests were sent. Calls go in through the public Vthr functions;
 * the simulation logs the requests by code, and the tests read that log, make chosen requests fail
 * or count live objects. A thread works under its own default object until it selects another, and
 * commands on the system then act on the selected one. Tests with several threads order their
 * steps with latches, request counts and a stepped clock instead of sleeps.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <thread>

#include "driver/kernel/threadrecords.h"
#include "foundation/errors.h"
#include "sim/board/control.h"
#include "sim/common/blockedthreads.h"
#include "sim/common/patch.h"
#include "tests/support/latch.h"
#include "tests/support/simulation.h"

namespace {

using namespace testing;
using test::FailedWith;
using test::NoError;

class ThreadObjects : public test::SystemSimulation {
protected:
    VyxThreadObject AllocEvent(VYX_INT initFlag = V_DEFAULT) {
        return VyxThreadObject(VthrAlloc(system_, V_EVENT, initFlag));
    }
    VyxThreadObject AllocThread() { return VyxThreadObject(VthrAlloc(system_, V_THREAD, V_DEFAULT)); }

    /// The kernel context under which the calling thread's commands arrive.
    std::uint64_t CurrentContext() {
        // This inquire reaches the kernel under the calling thread's context, so the newest logged
        // record names it. It also makes the thread's default object if there is none yet, which
        // some tests need done before they count objects or clear the log.
        VthrInquire(system_, V_TIMEOUT);
        EXPECT_TRUE(NoError());
        return sim::Requests<ContextInquireRecord>().back().contextId;
    }

    static int Contexts() { return sim::CountLiveObjects().contexts; }

    /// A thread object that the calling thread has selected, with a grab queued under it: a wait for the object lasts
    /// until the next frame.
    struct QueuedWork {
        // Members are destroyed in reverse order, so the selected object goes before the buffer
        // and the digitizer that its queued grab uses.
        VyxDigitizer digitizer;
        VyxBuffer buffer;
        VyxThreadObject object;
        std::uint64_t context = 0; ///< The object's kernel context.
    };

    QueuedWork SelectObjectWithAGrab() {
        // The stepped clock has to be in place before the grab: frames then wait for StepFrames,
        // and the grab stays queued for as long as a test needs.
        sim::SetClock(sim::Clock::Stepped);
        QueuedWork work{AllocDigitizer(system_), AllocGrabBuffer(system_, 64, 64), AllocThread()};
        VthrControl(work.object, V_THREAD_SELECT, V_DEFAULT);
        // Read after the select; before it, the answer would be the context of the thread's
        // default object.
        work.context = CurrentContext();
        VdigControl(work.digitizer, V_GRAB_MODE, V_ASYNCHRONOUS);
        VdigGrab(work.digitizer, work.buffer);
        return work;
    }
};

TEST_F(ThreadObjects, EventsStartAndResetAsTheirInitFlagSays) {
    const struct {
        VYX_INT initFlag, firstWait, secondWait;
    } cases[] = {
        {V_DEFAULT, V_TIMEOUT, V_TIMEOUT},
        {V_AUTO_RESET | V_SIGNALED, V_SIGNALED, V_TIMEOUT},
        {V_MANUAL_RESET | V_SIGNALED, V_SIGNALED, V_SIGNALED},
    };
    for (const auto& [initFlag, firstWait, secondWait] : cases) {
        const VyxThreadObject event = AllocEvent(initFlag);
        // The number added to the wait type is the time-out, here 1. Two waits in a row tell the
        // kinds apart: the first wait uses up an auto-reset event and the second times out, while
        // a manual-reset event answers V_SIGNALED twice.
        EXPECT_EQ(VthrWait(event, V_EVENT_WAIT + 1), firstWait) << initFlag;
        EXPECT_EQ(VthrWait(event, V_EVENT_WAIT + 1), secondWait) << initFlag;
    }
    EXPECT_EQ(sim::Requests<ThreadAllocRecord>().front().attributes, 0x2020U);
    // Three cases with two waits each make 6, so a wait gives up its registration whether it was
    // signalled or timed out.
    EXPECT_EQ(sim::RequestCount(IOCTL_EVENT_UNREGISTER), 6U);
}

TEST_F(ThreadObjects, AnEventWakesAnotherThread) {
    const VyxThreadObject event = AllocEvent(V_MANUAL_RESET | V_NOT_SIGNALED);
    EXPECT_EQ(VthrInquire(event, V_EVENT_STATE), V_NOT_SIGNALED);
    EXPECT_EQ(VthrWait(event, V_EVENT_SYNCHRONIZE), V_DISABLE) << "only the kernel waits";
    auto waiter = std::async(std::launch::async, VthrWait, event.Get(), V_EVENT_WAIT);
    // The set must not come before the waiter's request has reached the kernel. Otherwise the wait
    // could find the event already signalled, and nothing would have been woken.
    ASSERT_TRUE(sim::WaitForRequests(IOCTL_THREAD_WAIT, 2));
    VthrControl(event, V_EVENT_SET, V_SIGNALED);
    EXPECT_EQ(waiter.get(), V_SIGNALED);
    // A manual-reset event stays signalled after it has released its waiter.
    EXPECT_EQ(VthrInquire(event, V_EVENT_STATE), V_SIGNALED);
}

TEST_F(ThreadObjects, AWaitForSeveralEventsTellsWhichOrAll) {
    const VyxThreadObject first = AllocEvent();
    const VyxThreadObject second = AllocEvent(V_MANUAL_RESET | V_SIGNALED);
    const VyxThreadObject thread = AllocThread();
    // The entries after the third stay zero. The same array serves as two events, as two events
    // with a thread object, and as a list that is too long.
    const VYX_ID ids[17] = {first, second, thread};
    // A wait for one of several events answers the index of the signalled one, here 1 for the
    // second. With V_ALL_OBJECTS the answer is V_SIGNALED or V_TIMEOUT instead.
    EXPECT_EQ(VthrWaitMultiple(ids, 2, V_EVENT_WAIT), 1);
    EXPECT_EQ(VthrWaitMultiple(ids, 2, V_EVENT_WAIT + V_ALL_OBJECTS + 1), V_TIMEOUT);
    VthrControl(first, V_EVENT_SET, V_SIGNALED);
    EXPECT_EQ(VthrWaitMultiple(ids, 2, V_EVENT_WAIT + V_ALL_OBJECTS), V_SIGNALED);

    sim::ClearRequestLog();
    // The count is checked ahead of the ids: this list also holds a thread object and zeros, yet
    // the error is TooManyEvents. None of the three refusals may reach the kernel, which the
    // cleared log shows at the end.
    VthrWaitMultiple(ids, 17, V_EVENT_WAIT);
    EXPECT_TRUE(FailedWith(errors::TooManyEvents));
    VthrWaitMultiple(ids, 3, V_EVENT_WAIT);
    EXPECT_TRUE(FailedWith(errors::InvalidThreadId));
    VthrWaitMultiple(ids, 2, V_THREAD_WAIT);
    EXPECT_TRUE(FailedWith(errors::ControlTypeNotSupported));
    EXPECT_EQ(sim::RequestCount(IOCTL_THREAD_WAIT_MULTIPLE), 0U);
}

TEST_F(ThreadObjects, AnEventMadeOnOneThreadIsSetAndFreedOnAnother) {
    VyxThreadObject event = AllocEvent(V_MANUAL_RESET | V_NOT_SIGNALED);
    // The temporary jthread joins at the end of this statement, so the free is in the log before
    // it is counted. Because the event is captured by reference, Reset empties the test's own
    // holder, which then has nothing left to free.
    std::jthread([&] {
        VthrControl(event, V_EVENT_SET, V_SIGNALED);
        EXPECT_EQ(VthrWait(event, V_EVENT_WAIT), V_SIGNALED);
        event.Reset();
        EXPECT_TRUE(NoError());
    });
    EXPECT_EQ(sim::RequestCount(IOCTL_THREAD_FREE), 1U);
}

TEST_F(ThreadObjects, AFailedWaitNeverAnswersSignalled) {
    // The event is signalled from the start, so V_NOT_SIGNALED below can come from the failure
    // alone and not from the event's state.
    const VyxThreadObject event = AllocEvent(V_MANUAL_RESET | V_SIGNALED);
    const VYX_ID id = event;
    sim::FailRequests({.code = IOCTL_THREAD_WAIT});
    EXPECT_EQ(VthrWait(event, V_EVENT_WAIT), V_NOT_SIGNALED);
    EXPECT_TRUE(FailedWith(errors::DeviceIoControlFailed));
    sim::FailRequests({.code = IOCTL_CONTEXT_INQUIRE});
    EXPECT_EQ(VthrWait(system_, V_THREAD_WAIT), V_NOT_SIGNALED);
    EXPECT_TRUE(FailedWith(errors::DeviceIoControlFailed));

    // An answer without handles makes the wait itself fail.
    sim::FailRequests({.code = IOCTL_THREAD_WAIT_MULTIPLE, .windowsError = 0});
    EXPECT_EQ(VthrWaitMultiple(&id, 1, V_EVENT_WAIT + V_ALL_OBJECTS), V_NOT_SIGNALED);
    EXPECT_TRUE(FailedWith(errors::SynchronizationMechanismFailed));
}

TEST_F(ThreadObjects, RefuseAnOperationOfTheOtherKind) {
    const VyxThreadObject event = AllocEvent();
    const VyxThreadObject thread = AllocThread();
    const std::function<void()> misuses[] = {
        [&] { VthrControl(event, V_THREAD_MODE, V_SYNCHRONOUS); },
        [&] { VthrControl(event, V_THREAD_SELECT, V_DEFAULT); },
        [&] { VthrWait(event, V_THREAD_WAIT); },
        [&] { VthrControl(thread, V_EVENT_SET, V_SIGNALED); },
        [&] { VthrWait(thread, V_EVENT_WAIT); },
    };
    for (const auto& misuse : misuses) {
        misuse();
        EXPECT_TRUE(FailedWith(errors::InvalidThreadId)) << &misuse - misuses;
    }
    // An inquire of the other kind is refused for its type and not for the object's id, hence a
    // different error from the operations above.
    VthrInquire(event, V_THREAD_MODE);
    EXPECT_TRUE(FailedWith(errors::InquireTypeNotSupported));
}

TEST_F(ThreadObjects, KeepTheirOwnSettingsAndPassTheRestToTheKernel) {
    const VyxThreadObject thread = AllocThread();
    const struct {
        VYX_INT type, initial, value;
    } cases[] = {
        {V_THREAD_MODE, V_ASYNCHRONOUS, V_SYNCHRONOUS},
        {V_THREAD_SETTING_1805, 1, 2},
        {V_THREAD_SETTING_1815, 1, 2},
        {V_THREAD_ENABLED, V_ENABLE, V_DISABLE},
        {V_THREAD_SETTING_1819, V_DEFAULT, 15},
    };
    // Each setting is read at its initial value, changed, and brought back by V_DEFAULT.
    // V_THREAD_SETTING_1805, for example, answers 1, then 2, then 1 again.
    for (const auto& [type, initial, value] : cases) {
        EXPECT_EQ(VthrInquire(thread, type), initial) << type;
        VthrControl(thread, type, value);
        EXPECT_EQ(VthrInquire(thread, type), value) << type;
        VthrControl(thread, type, V_DEFAULT);
        EXPECT_EQ(VthrInquire(thread, type), initial) << type;
    }
    EXPECT_EQ(VthrInquire(thread, V_TIMEOUT), 20'000);
    // The table above shows 15 being accepted, so 16 lies just past the limit.
    VthrControl(thread, V_THREAD_SETTING_1819, 16);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    // A mode that the driver does not know is not refused here but travels on to the kernel as a
    // context control.
    VthrControl(thread, V_THREAD_MODE, 7);
    EXPECT_EQ(sim::Requests<ContextControlRecord>().back().value, 7);

    const VYX_ID ownId = VthrInquire(system_, V_CURRENT_THREAD_ID);
    EXPECT_THAT(ownId, AllOf(Ne(0), Ne(thread.Get()), Eq(VthrInquire(system_, V_CURRENT_THREAD_ID))));
}

TEST_F(ThreadObjects, GetAKernelLevelFromTheirThreadsPriority) {
    // The middle rows follow 128 minus the priority: 2 gives 126 and -1 gives 129. The extremes 15
    // and -15, time-critical and idle on Windows, count as 7 and -7 and give 121 and 135.
    for (const auto& [priority, level] : {std::pair(15, 121), {2, 126}, {0, 128}, {-1, 129}, {-15, 135}}) {
        // Each priority is set on a thread of its own that ends within the iteration, so the
        // test's thread keeps its priority.
        std::jthread([&] {
            ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), priority));
            EXPECT_EQ(VthrInquire(system_, V_THREAD_PRIORITY), level);
        });
    }
}

TEST_F(ThreadObjects, AreNotMadeByACheckOrAFailedAllocation) {
    // Makes this thread's default object first. If a later command made it, the live counts would
    // differ without any leak.
    CurrentContext();
    const sim::LiveObjects before = sim::CountLiveObjects();
    // Starts at -1 so that the 0 expected below proves that the check wrote to it.
    VYX_ID id = -1;
    EXPECT_EQ(sim::SendRawCommand(sim::Command(CommandCode::ThreadAlloc, 1)
                                      .Flags(command_flag::kCheckOnly | command_flag::kCheckArguments)
                                      .Object(system_, 1)
                                      .Integers(V_EVENT, V_SIGNALED, 0, 0)
                                      .Pointer(&id)),
              2);
    EXPECT_EQ(sim::FetchModuleError(1).code, 2802);
    EXPECT_EQ(id, 0);

    // A thread object is backed by a kernel context and an event by a kernel thread record, so
    // each needs its own request to fail. The host allocation failures then hit both kinds again,
    // and the final count shows that nothing stayed behind.
    sim::FailRequests({.code = IOCTL_CONTEXT_ALLOC});
    EXPECT_FALSE(AllocThread());
    sim::FailRequests({.code = IOCTL_THREAD_ALLOC});
    EXPECT_FALSE(AllocEvent());
    sim::FailHostAllocation(1);
    EXPECT_FALSE(AllocThread());
    sim::FailHostAllocation(1);
    EXPECT_FALSE(AllocEvent());
    EXPECT_EQ(sim::CountLiveObjects(), before);
}

TEST_F(ThreadObjects, InSynchronousModeEndEachCommandWithAWaitThatKeepsItsError) {
    VthrControl(system_, V_THREAD_MODE, V_SYNCHRONOUS);
    // Cleared after the mode change, so the single context inquire found below is the wait that
    // was added to the board inquire.
    sim::ClearRequestLog();
    VsysInquire(system_, V_BOARD_TYPE);
    EXPECT_THAT(sim::Requests<ContextInquireRecord>(), ElementsAre(Field(&ContextInquireRecord::type, V_THREAD_WAIT)));

    // The added wait now ends in a time-out error. The control's own InvalidControlValue must
    // survive it, and an explicit wait must turn the same error into the answer V_TIMEOUT with no
    // error left.
    sim::FailRequests({.code = IOCTL_CONTEXT_INQUIRE, .count = 100, .error = errors::EventWaitTimeout});
    VsysControl(system_, V_TIMEOUT, -2);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    EXPECT_EQ(VthrWait(system_, V_THREAD_WAIT + 5), V_TIMEOUT);
    EXPECT_TRUE(NoError());
    // The wait sets its time-out of 5 on the context and afterwards puts the former 20'000 back.
    EXPECT_THAT(sim::Requests<ContextControlRecord>(),
                ElementsAre(Field(&ContextControlRecord::value, 5), Field(&ContextControlRecord::value, 20'000)));
}

TEST_F(ThreadObjects, FreeingASharedObjectGivesEveryThreadItsOwnBack) {
    VyxThreadObject shared = AllocThread();
    // Marks the thread's own object with a time-out and then selects the shared one. The 20'000
    // read through the system comes from the shared object, so a later 111 or 222 proves that the
    // own object is back.
    const auto select = [&](VYX_INT ownTimeout) {
        VthrControl(system_, V_TIMEOUT, ownTimeout);
        VthrControl(shared, V_THREAD_SELECT, V_DEFAULT);
        EXPECT_EQ(VthrInquire(system_, V_TIMEOUT), 20'000);
    };
    // The first latch holds the free until both threads have selected the object; the second holds
    // the other thread's check until the free is done. Both are declared before the thread, which
    // joins before they are destroyed.
    test::Latch selected(2), freed(2);
    const std::jthread other([&] {
        select(111);
        selected.count_down();
        freed.arrive_and_wait();
        EXPECT_EQ(VthrInquire(system_, V_TIMEOUT), 111);
    });
    select(222);
    selected.arrive_and_wait();
    shared.Reset();
    freed.count_down();
    EXPECT_EQ(VthrInquire(system_, V_TIMEOUT), 222);
}

TEST_F(ThreadObjects, AWaitOutlastsAFreeOfItsObjectAndThenTouchesNoObject) {
    QueuedWork work = SelectObjectWithAGrab();
    ASSERT_TRUE(NoError());
    VyxThreadObject& object = work.object;
    const std::uint64_t waited = work.context;

    // The freer makes its own context before the log is cleared. Its inquire would otherwise
    // satisfy the count below, and the free could come before the wait had begun.
    test::Latch ready(1), cleared(1);
    const std::jthread freer([&] {
        CurrentContext();
        ready.count_down();
        cleared.wait();
        ASSERT_TRUE(sim::WaitForRequests(IOCTL_CONTEXT_INQUIRE, 1));
        object.Reset();
        EXPECT_EQ(sim::StepFrames(0), 1);
    });
    ready.wait();
    sim::ClearRequestLog();
    cleared.count_down();
    EXPECT_EQ(VthrWait(system_, V_THREAD_WAIT + 3000), V_SIGNALED);
    EXPECT_TRUE(NoError());
    // The time-out of the freed object's context is not put back, least of all on this thread's own object.
    EXPECT_THAT(
        sim::Requests<ContextControlRecord>(),
        ElementsAre(AllOf(Field(&ContextControlRecord::contextId, waited), Field(&ContextControlRecord::value, 3000))));
}

/// Holds the module's next context control, once armed, until it is let go.
class HeldContextControl {
public:
    // The comma expression sets held_ before the import is redirected, because Send reads held_ as
    // soon as a call arrives. The redirect returns the function it replaced, which is kept to pass
    // calls on.
    explicit HeldContextControl(HMODULE module)
        : module_(module), next_((held_ = this, sim::RedirectImport(module, "DeviceIoControl", &Send))) {}
    HeldContextControl(const HeldContextControl&) = delete;
    HeldContextControl& operator=(const HeldContextControl&) = delete;
    // The import is put back before held_ is cleared, so that new calls no longer reach Send when
    // the pointer is null.
    ~HeldContextControl() {
        sim::RedirectImport(module_, "DeviceIoControl", next_);
        held_ = nullptr;
    }

    void Arm() { armed_ = true; }
    void AwaitHeld() { reached_.wait(); }
    void LetGo() { letGo_.count_down(); }

private:
    // The exchange disarms in the same step as it tests, so one context control is held for each
    // arming, and other requests pass straight through.
    static BOOL WINAPI Send(HANDLE device, DWORD code, void* input, DWORD inputSize, void* output, DWORD outputSize,
                            DWORD* returned, OVERLAPPED* overlapped) {
        if (code == IOCTL_CONTEXT_CONTROL && held_->armed_.exchange(false)) {
            held_->reached_.count_down();
            held_->letGo_.wait();
        }
        return held_->next_(device, code, input, inputSize, output, outputSize, returned, overlapped);
    }

    // An import can be redirected to a plain function only, so Send finds its object here. That
    // allows one such object at a time.
    static inline HeldContextControl* held_ = nullptr;
    HMODULE module_;
    decltype(&DeviceIoControl) next_;
    std::atomic<bool> armed_ = false;
    test::Latch reached_{1};
    test::Latch letGo_{1};
};

TEST_F(ThreadObjects, AFreeThatMeetsTheRestoreOfAWaitsTimeOutWaitsForIt) {
    QueuedWork work = SelectObjectWithAGrab();
    ASSERT_TRUE(NoError());
    VyxThreadObject& object = work.object;
    const std::uint64_t waited = work.context;

    const HMODULE module = GetModuleHandleW(L"vyxtarvikhd.dll");
    const sim::BlockedThreads blocked({module});
    HeldContextControl restore(module);
    test::Latch ready(1), go(1);
    // Written before the latch counts down and read after the wait for it, so this needs no
    // atomic.
    DWORD freerThread = 0;
    const std::jthread freer([&] {
        freerThread = GetCurrentThreadId();
        CurrentContext();
        ready.count_down();
        go.wait();
        object.Reset();
    });
    ready.wait();
    sim::ClearRequestLog();
    const std::jthread steps([&] {
        ASSERT_TRUE(sim::WaitForRequests(IOCTL_CONTEXT_INQUIRE, 1));
        // Armed once the wait's inquire is in the log. The control that set the time-out to 3000
        // has passed by then, so the next one, which is held, is the restore.
        restore.Arm();
        EXPECT_EQ(sim::StepFrames(0), 1);
        // The wait is over and its object's time-out is on its way back; now the free comes.
        restore.AwaitHeld();
        go.count_down();
        EXPECT_TRUE(blocked.AwaitBlocked(freerThread, sim::kPatience));
        restore.LetGo();
    });
    EXPECT_EQ(VthrWait(system_, V_THREAD_WAIT + 3000), V_SIGNALED);
    EXPECT_TRUE(NoError());
    // The wait can return before the freer has finished, so the free request is awaited before the
    // log is read.
    ASSERT_TRUE(sim::WaitForRequests(IOCTL_CONTEXT_FREE, 1));
    // The time-out is put back, and only then is the context freed.
    std::vector<std::uint32_t> codes;
    // Requests under other contexts, such as the freer's own, are filtered out. What remains is
    // set, wait, restore and free, in that order.
    for (const sim::LoggedRequest& request : sim::RequestLog()) {
        if (request.As<ContextControlRecord>().contextId == waited)
            codes.push_back(request.code);
    }
    EXPECT_THAT(codes,
                ElementsAre(IOCTL_CONTEXT_CONTROL, IOCTL_CONTEXT_INQUIRE, IOCTL_CONTEXT_CONTROL, IOCTL_CONTEXT_FREE));
}

TEST_F(ThreadObjects, AFreedDefaultObjectIsMadeAgain) {
    const std::uint64_t first = CurrentContext();
    const int contexts = Contexts();
    // Frees the default object through its id. The count drops by one, and the next command makes
    // a new object with another context.
    VthrFree(VthrInquire(system_, V_CURRENT_THREAD_ID));
    EXPECT_EQ(Contexts(), contexts - 1);
    EXPECT_NE(CurrentContext(), first);
    EXPECT_EQ(Contexts(), contexts);
}

TEST_F(ThreadObjects, AnEndingThreadFreesItsDefaultObjectAndNotTheSelectedOne) {
    const VyxThreadObject selected = AllocThread();
    const std::uint64_t own = CurrentContext();
    VthrControl(selected, V_THREAD_SELECT, V_DEFAULT);
    // The thread ends its context while another object is selected. The one context freed must be
    // its own default, and the selected object must still answer.
    sim::SendRawCommand(sim::Command(CommandCode::ReleaseThreadContext));
    EXPECT_THAT(sim::Requests<ContextFreeRecord>(), ElementsAre(Field(&ContextFreeRecord::contextId, own)));
    EXPECT_EQ(VthrInquire(selected, V_TIMEOUT), 20'000);
}

} // namespace
