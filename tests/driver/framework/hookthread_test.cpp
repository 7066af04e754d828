/*
 * Tests the threads that wait for events of the simulated board, from their start to their stop,
 * including failed starts, dropped interrupts and a return from sleep. Most tests allocate a
 * system, change the number of its threads or inject a failure, and then compare the live objects,
 * error reports, message boxes or trace records with what was there before. Events arrive on other
 * threads, so the tests wait with a time limit before they look at the outcome. The last test
 * needs no system and drives the signal class alone through its cycle of arming, signalling and
 * withdrawing.
 */
#include <gmock/gmock.h>

#include <future>
#include <span>

#include "driver/framework/userhooksignal.h"
#include "foundation/errors.h"
#include "foundation/tracering.h"
#include "foundation/uniquehandle.h"
#include "sim/board/control.h"
#include "sim/board/messageboxes.h"
#include "tests/support/logviewer.h"
#include "tests/support/simulation.h"

namespace {

using test::FailedWith;
using test::NoError;

constexpr DWORD kPatienceMs = 20'000;

class HookThread : public test::SystemSimulation {
protected:
    // The flag for the processor count keeps the number of threads the same on every machine,
    // which the exact counts of waits below depend on.
    void UseThreads(int count) {
        VsysControl(system_, V_MODIFIED_BUFFER_HOOK_MODE, V_MULTI_THREAD | V_IGNORE_PROCESSOR_COUNT | count);
    }
};

TEST_F(HookThread, ReportsTheRegionThatTheBoardHasCopied) {
    const auto source = AllocImage(system_, 64, 32, V_PACKED | V_BGR32 | V_ON_BOARD);
    const auto root = AllocImage(system_, 128, 64, V_PACKED | V_BGR32 | V_ON_BOARD);
    const VyxBuffer child(VbufChild2d(root, 32, 8, 64, 32));
    struct Seen {
        std::array<VYX_INT, 4> region;
        int priority;
    };
    std::promise<Seen> seen;
    // A lambda without captures converts to the plain function pointer of the hook, so the promise
    // travels as user data. A promise can be set only once, so the hook must not run twice for one
    // copy.
    const HostHookFunction hook = [](std::int64_t, HostId event, void* promise) -> std::int64_t {
        static_cast<std::promise<Seen>*>(promise)->set_value(
            {{VbufGetHookInfo(event, V_REGION_OFFSET_X), VbufGetHookInfo(event, V_REGION_OFFSET_Y),
              VbufGetHookInfo(event, V_REGION_SIZE_X), VbufGetHookInfo(event, V_REGION_SIZE_Y)},
             GetThreadPriority(GetCurrentThread())});
        return 0;
    };
    // The hook is on the root while the copy goes to the child. The region must therefore be in
    // coordinates of the root, at the child's offset of 32 and 8.
    VbufHook(root, V_MODIFIED_BUFFER, hook, &seen);

    VbufCopy(source, child);
    ASSERT_TRUE(NoError());
    auto result = seen.get_future();
    ASSERT_EQ(result.wait_for(sim::kPatience), std::future_status::ready);
    const Seen event = result.get();
    EXPECT_THAT(event.region, testing::ElementsAre(32, 8, 64, 32));
    EXPECT_EQ(event.priority, THREAD_PRIORITY_TIME_CRITICAL);
}

TEST_F(HookThread, EachKeepsOneWaitPendingUntilItIsStopped) {
    const std::size_t hostObjects = sim::LiveHostObjects().size();
    UseThreads(5);
    EXPECT_EQ(sim::CountLiveObjects().eventWaits, 5);
    VsysControl(system_, V_MODIFIED_BUFFER_HOOK_MODE, V_SINGLE_THREAD);
    // Going back from five threads to one must take four waits away, and with them the host
    // objects of those threads.
    EXPECT_EQ(sim::CountLiveObjects().eventWaits, 1);
    EXPECT_EQ(sim::LiveHostObjects().size(), hostObjects);
}

TEST_F(HookThread, AFailedStartIsReportedAndLeavesNothing) {
    const std::pair<std::function<void()>, ErrorId> cases[] = {
        {[] { sim::FailHostAllocation(1, V_HOOK_EVENT); }, errors::HookObjectsUnavailable},
        {[] { sim::FailHostAllocation(1, V_THREAD); }, errors::HookThreadUnavailable},
        {[] { sim::FailRequests({.code = IOCTL_CONTEXT_ALLOC}); }, errors::HookThreadUnavailable},
        {[] { sim::FailRequests({.code = IOCTL_EVENT_WAIT}); }, errors::DroppedInterrupt},
    };
    const std::size_t hostObjects = sim::LiveHostObjects().size();
    // Includes the waits of the threads that were running before, so a failed change must end with
    // as many as it found.
    const sim::LiveObjects kernelObjects = sim::CountLiveObjects();
    // Each case makes a different step of the start fail and expects the error of that step.
    for (const auto& [inject, error] : cases) {
        inject();
        UseThreads(2);
        EXPECT_TRUE(FailedWith(error));
        EXPECT_EQ(sim::LiveHostObjects().size(), hostObjects);
        EXPECT_EQ(sim::CountLiveObjects(), kernelObjects);
    }
    // The same change works after four failures, so none of them has left the module in a state
    // that blocks a new start.
    UseThreads(2);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(sim::CountLiveObjects().eventWaits, 2);
}

TEST_F(HookThread, ADroppedInterruptIsReportedOnceAndEndsTheThread) {
    // Forgets the waits queued so far. The zero at the end then shows that the thread has not
    // queued another after the failure.
    sim::ClearRequestLog();
    sim::FailEventWaits();
    ASSERT_TRUE(sim::WaitForHostErrorReports(1, kPatienceMs));
    // Frees the system before the reports are counted, so a second one made during the shutdown
    // would be seen too.
    system_.Reset();

    const auto reports = sim::HostErrorReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, 2856);
    EXPECT_EQ(reports[0].function, L"Thread function:");
    EXPECT_EQ(reports[0].subMessages[0], L"Dropped interrupt event.");
    EXPECT_EQ(sim::RequestCount(IOCTL_EVENT_WAIT), 0u);
}

TEST_F(HookThread, AfterASleepTheUserIsWarnedAndCommandsAreRefused) {
    sim::ReturnFromSleep();
    ASSERT_TRUE(sim::WaitForMessageBoxes(1));
    const auto box = sim::MessageBoxes().front();
    EXPECT_EQ(box.text, L"Please restart your Vyx application.");
    EXPECT_EQ(box.caption, L"A return from sleep was detected.");
    EXPECT_EQ(box.style, 0x1030u);
    EXPECT_EQ(sim::HostControlLog(V_RETURN_FROM_SLEEP).size(), 1u);

    std::int64_t answer = 0;
    sim::Command inquire(CommandCode::SystemInquire, sim::DriverNumber(system_));
    // A plain inquiry, which would otherwise answer, is now refused with this result.
    EXPECT_EQ(sim::SendRawCommand(inquire.Object(system_, 0).Integers(V_NUMBER).Pointer(&answer)), 0xFFFF);
    // Not even the system can be freed any more.
    AllowLeaks();
}

using HookThreadSettings = test::Simulation;

TEST_F(HookThreadSettings, AnInitFlagSilencesTheWarningAfterASleep) {
    const VyxSystem system = AllocSystem(V_DEV0, V_NO_SLEEP_WARNING);
    std::promise<UniqueHandle> reporter;
    sim::ObserveHostControls([&](const sim::HostControl& control) {
        if (control.type == V_RETURN_FROM_SLEEP) {
            // The control arrives on the reporting thread, which opens a real handle to itself,
            // because the pseudo handle of GetCurrentThread would mean the waiting thread to
            // whoever uses it.
            reporter.set_value(UniqueHandle(OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId())));
        }
    });
    sim::ReturnFromSleep();
    // Only once that thread has ended is it certain that it will not show a message box any more.
    ASSERT_EQ(WaitForSingleObject(reporter.get_future().get().get(), kPatienceMs), WAIT_OBJECT_0);
    // The observer refers to a local promise and must be gone before the test returns.
    sim::ObserveHostControls({});
    EXPECT_THAT(sim::MessageBoxes(), testing::IsEmpty());
    AllowLeaks();
}

TEST_F(HookThreadSettings, TheTraceShowsAThreadFromItsStartToItsStop) {
    const test::LogViewerCloser closer;
    sim::SetBoards({{.parameters = SystemParameterBlock{.traceHandOff = 1, .traceSwitch26 = 1}}});
    // The system is a temporary that is freed at the end of this statement, so the trace already
    // holds the stop when it is read.
    ASSERT_TRUE(AllocSystem());

    const auto* ring = static_cast<const TraceRingHeader*>(sim::TraceRing());
    // The write offset counts from the start of the ring, header included, so the header is
    // subtracted before dividing by the record size.
    const std::span records(reinterpret_cast<const CLogRecord*>(ring + 1),
                            (ring->writeOffset - sizeof *ring) / sizeof(CLogRecord));
    std::vector<std::uint32_t> ownerCodes, threadCodes;
    // Records of the two threads may interleave differently in each run, but the order within one
    // thread is fixed, so they are compared separately.
    for (const CLogRecord& record : records) {
        (record.threadId == GetCurrentThreadId() ? ownerCodes : threadCodes).push_back(record.code);
    }
    EXPECT_THAT(ownerCodes, testing::ElementsAre(347, 348, 348, 349, 350, 355, 349));
    ASSERT_THAT(threadCodes, testing::ElementsAre(356, 359, 360, 357, 358));
    EXPECT_EQ(records[0].fields[0].tag, Tag("TYPE"));
    EXPECT_EQ(records[0].fields[0].value, kKernelHookSystem);
}

TEST(UserHookSignal, KeepsSignalsBetweenTwoWaitsAndNeverTouchesAWithdrawnOne) {
    const UniqueHandle event = CreateManualResetEvent();
    const auto isSet = [&] { return WaitForSingleObject(event.get(), 0) == WAIT_OBJECT_0; };
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    EventWaitRecord request;
    UserHookSignal signal;

    signal.Signal(1, 10);
    // Nothing was armed when 10 was signalled, and a signal from before the first wait is not
    // kept.
    signal.Arm(request, overlapped);
    EXPECT_FALSE(isSet());

    signal.Signal(1, 11);
    // Signal 11 has completed the armed request, so 12 finds none. It must not overwrite 11 but be
    // held, and then complete the next request as soon as that is armed.
    signal.Signal(1, 12);
    EXPECT_TRUE(isSet());
    EXPECT_EQ(request.event.hostBufferId, 11);
    signal.Arm(request, overlapped);
    EXPECT_TRUE(isSet());
    EXPECT_EQ(request.event.hostBufferId, 12);

    signal.Arm(request, overlapped);
    signal.Withdraw(request);
    // After the withdrawal the request belongs to the caller again, so 13 must change neither it
    // nor the event.
    signal.Signal(1, 13);
    EXPECT_FALSE(isSet());
    EXPECT_EQ(request.event.hostBufferId, 12);
}

} // namespace
