/*
 * Checks VdigProcess, which grabs frames into a ring of buffers and calls a hook function for
 * them, against a simulated board. The fixture opens a digitizer and a ring, issues starts, stops
 * and sequences, and has its hook function record which frame arrived in which place. Tests then
 * compare those records with the expected ring order, and the simulator's request log, live-object
 * counts and error reports with what the run should have cost. The clock decides who sets the
 * pace: unpaced runs go by themselves, while on the stepped clock a test releases the frames one
 * by one. Hook threads and the test thread share the recorded frames under a lock, and the
 * digitizer must be freed before the fixture's members go.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <thread>

#include "driver/kernel/processrecords.h"
#include "driver/kernel/threadrecords.h"
#include "foundation/tracering.h"
#include "sim/board/control.h"
#include "tests/driver/grab/grabfixture.h"
#include "tests/support/logviewer.h"

namespace {

using test::FailedWith;
using test::NoError;
using test::TraceRecords;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Bounds the polling in Eventually. The test of a stop that awaits a callback's grab uses ten
// times this value, so that the hook thread's own wait cannot run out first.
constexpr DWORD kPatienceMs = 20'000;

/// What one call of the processing function found.
struct Frame {
    // The place in the ring as the hook event gives it, while the number is read from the buffer
    // itself. Comparing both shows a frame that landed in the wrong buffer.
    VYX_INT index;
    int number;

    // The container matchers need the equality, and GoogleTest finds PrintTo for its failure
    // messages, where frame 5 in place 1 reads 5@1.
    bool operator==(const Frame&) const = default;
    friend void PrintTo(const Frame& frame, std::ostream* out) { *out << frame.number << '@' << frame.index; }
};

/// Frames `first` to `first + count - 1`, each in its place of a ring.
std::vector<Frame> FramesInRingOrder(int count, int ringSize, int first = 0) {
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        // Places count from 0 whatever the first number is, because a new run begins at the first
        // buffer again. Three frames from number 4 in a ring of four are 4@0, 5@1, 6@2.
        frames.push_back({i % ringSize, first + i});
    }
    return frames;
}

/// For a change that no event announces.
bool Eventually(const std::function<bool()>& condition) {
    // The condition is evaluated again after the loop, even when it has just held, so it must stay
    // true once it is true and must have no side effects. The last check also accepts a change
    // that came right at the deadline.
    for (const auto deadline = GetTickCount64() + kPatienceMs; !condition() && GetTickCount64() < deadline;) {
        std::this_thread::yield();
    }
    return condition();
}

std::ptrdiff_t CountThreads() {
    return std::ranges::count(sim::LiveHostObjects(), V_THREAD, &sim::LiveHostObject::type);
}

/// Whether `threadId` has traced `code` after the first `skipped` records, or anywhere once the ring has wrapped.
bool HasTraced(std::size_t skipped, std::uint32_t code, DWORD threadId) {
    // A wrapped ring can hold fewer records than were skipped, and subspan must not be given an
    // offset beyond the end, so the whole ring is searched then.
    const std::span records = TraceRecords();
    return std::ranges::any_of(
        skipped <= records.size() ? records.subspan(skipped) : records,
        [&](const CLogRecord& record) { return record.code == code && record.threadId == threadId; });
}

// A test calls OpenRing first, sets onFrame_ if it needs one, then uses Run. Recorded frames pile
// up over several runs until TakeFrames removes them.
class Process : public test::GrabSimulation {
protected:
    // Clock and hook mode are set before the digitizer is opened. Buffers are appended to ids_, so
    // a second call would lengthen the ring, not replace it.
    void OpenRing(int bufferCount, int hookThreads = 1, sim::Clock clock = sim::Clock::Unpaced) {
        sim::SetClock(clock);
        if (hookThreads > 1) {
            // The thread count shares one control value with the two flags. With a single hook
            // thread the system keeps its default mode.
            VsysControl(system_, V_MODIFIED_BUFFER_HOOK_MODE, V_MULTI_THREAD | V_IGNORE_PROCESSOR_COUNT | hookThreads);
        }
        ASSERT_TRUE(OpenSmall());
        // Only the tests of the monitor want to race it.
        VdigControl(digitizer_, V_GRAB_TIMEOUT, 60'000);
        for (int i = 0; i < bufferCount; ++i) {
            ids_.push_back(NewBuffer());
        }
    }

    /// A run that is still going must end before what its callback uses.
    void TearDown() override { digitizer_.Reset(); }

    // Starts and stops pass the same buffers, function and fixture pointer. With the default flag
    // a V_START returns while the run goes on, whereas a V_SEQUENCE returns when it has ended.
    void Run(VYX_INT operation, VYX_INT flag = V_DEFAULT) {
        VdigProcess(digitizer_, ids_.data(), std::ssize(ids_), operation, flag, OnFrame, this);
    }

    bool IsRunning() const { return VdigInquire(digitizer_, V_DIG_PROCESS_IN_PROGRESS) != 0; }

    bool WaitUntilEnded() const {
        return Eventually([this] { return !IsRunning(); });
    }

    // Counts the frames since the last TakeFrames, and only those whose onFrame_ has returned.
    // Returns false when the simulator's patience runs out.
    bool WaitForFrames(std::size_t count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, sim::kPatience, [&] { return frames_.size() >= count; });
    }

    // Leaves the list empty, so that the next run is judged by its own frames.
    std::vector<Frame> TakeFrames() {
        std::lock_guard guard(lock_);
        return std::exchange(frames_, {});
    }

    /// Lets one frame pass on the stepped clock, once `queued` grabs wait for it.
    static bool Step(int queued = 1) { return sim::WaitForQueuedGrabs(0, queued) && sim::StepFrames(0) == 1; }

    std::vector<VYX_ID> ids_;
    // Runs on a hook thread, on several at once if the ring was opened with more. It is read
    // without the lock, so set it only while no run is going.
    std::function<void(Frame)> onFrame_;

private:
    static std::int64_t OnFrame(std::int64_t, HostId event, void* fixture) {
        auto& self = *static_cast<Process*>(fixture);
        // Read before onFrame_ runs, since that may stop the run or even free the digitizer.
        const Frame frame{VdigGetHookInfo(event, V_BUFFER_INDEX), test::FrameIn(VdigGetHookInfo(event, V_BUFFER_ID))};
        // Called without the lock, so that it may block or issue a stop while other hook threads
        // still record frames and the test still waits for them.
        if (self.onFrame_) {
            self.onFrame_(frame);
        }
        std::lock_guard guard(self.lock_);
        self.frames_.push_back(frame);
        self.changed_.notify_all();
        return 0;
    }

    // Guards frames_ alone.
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Frame> frames_;
};

TEST_F(Process, ASequenceDeliversExactlyItsFramesInRingOrder) {
    OpenRing(4);
    int first = 0;
    // A count of 0 stands for one lap of the ring, here 4 frames. The three runs deliver frames 0
    // to 3, 4 to 6 and 7 to 16.
    for (const auto& [count, expected] : {std::pair{0, 4}, {3, 3}, {10, 10}}) {
        sim::ClearRequestLog();
        Run(V_SEQUENCE | V_COUNT(count));
        ASSERT_TRUE(NoError());
        EXPECT_THAT(TakeFrames(), ElementsAreArray(FramesInRingOrder(expected, 4, first)));
        // Only the first lap is queued by start requests, and no more of it than the sequence
        // needs: 4, 3 and 4.
        EXPECT_EQ(sim::RequestCount(IOCTL_DIG_PROCESS_START), std::min(expected, 4));
        EXPECT_EQ(VdigInquire(digitizer_, V_PROCESS_FRAME_COUNT), expected);
        EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
        // Frame numbers carry on from run to run, although each run starts at place 0.
        first += expected;
    }
}

TEST_F(Process, CallbacksThatReturnOutOfOrderNeitherOvershootNorReorderTheRing) {
    OpenRing(4, 4);
    // The frames of each lap return last to first.
    std::array<std::promise<void>, 18> returned;
    onFrame_ = [&](Frame frame) {
        // Each frame waits for the one after it, except the last of a lap: 3 returns first, then
        // 2, 1 and 0. Frame 17 is the last of all and waits for none, so 16 can follow it.
        if (const std::size_t next = frame.number + 1; next % 4 != 0 && next < returned.size()) {
            returned[next].get_future().wait_for(sim::kPatience);
        }
        // A frame beyond the 18 has no promise. Skipping it lets an overshoot show up in the
        // expectations below.
        if (frame.number < std::ssize(returned)) {
            returned[frame.number].set_value();
        }
    };
    Run(V_SEQUENCE | V_COUNT(returned.size()));
    ASSERT_TRUE(NoError());
    // Frames are recorded as their callbacks return, so only the pairing of number and place can
    // be checked, not the order.
    EXPECT_THAT(TakeFrames(), testing::UnorderedElementsAreArray(FramesInRingOrder(returned.size(), 4)));
    // The start queues the first 4 grabs, and each of the other 14 takes one step request. With
    // several hook threads these are the per-thread kind.
    EXPECT_EQ(sim::RequestCount(IOCTL_DIG_PROCESS_STEP_THREAD), returned.size() - 4);
    EXPECT_EQ(VdigInquire(digitizer_, V_PROCESS_FRAME_COUNT), std::ssize(returned));
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
}

TEST_F(Process, AnAsynchronousSequenceEndsByItselfAndLeavesTheDigitizerUsable) {
    OpenRing(2, 2);
    for (int run = 0; run < 20; ++run) {
        // Lengths go from 1 to 5 on a ring of two, so some runs are shorter than the ring and some
        // wrap it.
        Run(V_SEQUENCE | V_COUNT(1 + run % 5), V_ASYNCHRONOUS);
        ASSERT_TRUE(NoError());
        ASSERT_TRUE(WaitUntilEnded());
        EXPECT_EQ(std::ssize(TakeFrames()), 1 + run % 5);
    }
    VdigGrab(digitizer_, ids_[0]);
    EXPECT_TRUE(NoError());

    // The hooks of the last run must go with the digitizer, although nobody stopped it.
    digitizer_.Reset();
    // Drops anything recorded up to here, so that a later record can only come from a hook that
    // outlived its digitizer.
    TakeFrames();
    ASSERT_TRUE(OpenSmall());
    VdigGrab(digitizer_, ids_[0]);
    // Freeing waits for hooks that are still running, so the check after it cannot come too early.
    digitizer_.Reset();
    EXPECT_THAT(TakeFrames(), testing::IsEmpty());
}

TEST_F(Process, AStopCancelsTheQueuedGrabs) {
    OpenRing(3, 1, sim::Clock::Stepped);
    Run(V_START);
    // The third wait shows that both finished grabs were replaced, so the stop meets a full queue.
    ASSERT_TRUE(Step(3) && Step(3) && sim::WaitForQueuedGrabs(0, 3));
    EXPECT_EQ(VdigInquire(digitizer_, V_PROCESS_TOTAL_BUFFER_NUM), 3);
    EXPECT_EQ(VdigInquire(digitizer_, V_PROCESS_PENDING_GRAB_NUM), 3);
    Run(V_STOP);
    EXPECT_TRUE(NoError());
    EXPECT_FALSE(IsRunning());
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
    // The three cancelled grabs must not reach the callback as frames.
    EXPECT_THAT(TakeFrames(), ElementsAreArray(FramesInRingOrder(2, 3)));
}

TEST_F(Process, AStopThatAwaitsAGrabOfTheCallbackHoldsNoHookThreadMeanwhile) {
    OpenRing(3);
    const VyxDigitizer stalled = AllocDigitizer(system_, WriteDcf().c_str(), V_DEV1);
    // A synchronous grab on the stalled input would keep the callback from returning.
    VdigControl(stalled, V_GRAB_MODE, V_ASYNCHRONOUS);
    const VYX_ID target = NewBuffer();
    sim::SetStalled(1, true);
    onFrame_ = [&](Frame frame) {
        if (frame.number == 0) {
            // The grab is queued on the hook thread's own context, whose wait outlasts the test.
            VthrControl(system_, V_TIMEOUT, 10 * kPatienceMs);
            VdigGrab(stalled, target);
            EXPECT_TRUE(NoError());
        }
    };
    Run(V_START);
    // With one hook thread, a second recorded frame proves that the callback of frame 0 has queued
    // its grab and returned.
    ASSERT_TRUE(WaitForFrames(2));
    // The stop blocks until the stalled grab ends, so it needs a thread of its own while this one
    // watches.
    auto stop = std::async(std::launch::async, [&] {
        Run(V_STOP);
        EXPECT_TRUE(NoError());
    });
    // While the stop waits for that grab, the hook thread reports the cancelled grabs, and so ends the run.
    EXPECT_TRUE(WaitUntilEnded());
    // The run is over, yet the stop has not returned: it is still waiting for the grab on the
    // stalled input.
    EXPECT_EQ(stop.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    sim::SetStalled(1, false);
    EXPECT_EQ(stop.wait_for(sim::kPatience), std::future_status::ready);
}

TEST_F(Process, AStopThatWaitsLetsTheQueuedGrabsFinish) {
    OpenRing(3, 1, sim::Clock::RealTime);
    Run(V_START);
    ASSERT_TRUE(WaitForFrames(2));
    Run(V_STOP | V_WAIT);
    EXPECT_TRUE(NoError());
    // Three grabs come from the start and one from each step request, and all of them must arrive.
    // Two step requests, for example, make 5 frames.
    EXPECT_EQ(TakeFrames().size(), 3 + sim::RequestCount(IOCTL_DIG_PROCESS_STEP));
}

TEST_F(Process, AStopFromTheCallbackReleasesTheCallerAndSpoilsNoLaterRun) {
    OpenRing(4);
    for (const VYX_INT stop : {V_STOP, V_STOP | V_WAIT}) {
        int calls = 0;
        onFrame_ = [&](Frame) {
            // The sixth call falls in the second lap of the ring of four, when buffers are already
            // being reused.
            if (++calls == 6) {
                Run(stop);
                EXPECT_TRUE(NoError());
            }
        };
        // The synchronous start blocks this thread, so only the stop in the callback can end it.
        Run(V_START, V_SYNCHRONOUS);
        EXPECT_TRUE(NoError());
        EXPECT_EQ(TakeFrames().size(), 6u);

        // The old callback refers to a counter local to this pass and would stop the next run as
        // well.
        onFrame_ = nullptr;
        Run(V_SEQUENCE | V_COUNT(5));
        const auto frames = TakeFrames();
        ASSERT_FALSE(frames.empty());
        // The first number depends on how many frames went by around the stop, so it is taken from
        // the result. Order and places must still be those of a fresh run.
        EXPECT_THAT(frames, ElementsAreArray(FramesInRingOrder(5, 4, frames[0].number)));
    }
}

TEST_F(Process, AStopFromTheCallbackMayMeetOneFromTheApplication) {
    OpenRing(2);
    std::promise<void> inCallback;
    onFrame_ = [&](Frame frame) {
        if (frame.number == 0) {
            inCallback.set_value();
            // Holds the callback until the application's stop has sent its abort, so that the two
            // stops are sure to overlap.
            EXPECT_TRUE(Eventually([] {
                return std::ranges::count(sim::Requests<ContextControlRecord>(), V_THREAD_COMMANDS_ABORT,
                                          &ContextControlRecord::type) > 0;
            }));
            Run(V_STOP);
        }
    };
    Run(V_START);
    inCallback.get_future().wait();
    Run(V_STOP);
    EXPECT_TRUE(NoError());
    EXPECT_FALSE(IsRunning());
}

TEST_F(Process, RefusesBadCommands) {
    OpenRing(2, 1, sim::Clock::Stepped);
    const auto foreignSystem = VyxSystem(VsysAlloc(V_DEFAULT, V_SYSTEM_HOST, V_DEV0, V_DEFAULT));
    const auto foreign = AllocImage(foreignSystem, kWidth, kHeight);
    const VyxBuffer container(VbufAllocColor(system_, 1, 4, 1, 32, V_ARRAY));
    // One valid buffer repeated, so that only the length of the list can be the reason for the
    // refusal.
    const std::vector<VYX_ID> tooMany(1001, ids_[0]);
    const struct {
        std::vector<VYX_ID> buffers;
        VYX_INT operation, flag;
        ErrorId error;
    } cases[] = {
        {ids_, V_START | V_STOP, V_DEFAULT, errors::InvalidOperationCombination},
        {ids_, V_START | V_SEQUENCE, V_DEFAULT, errors::InvalidOperationCombination},
        {ids_, V_START | V_COUNT(3), V_DEFAULT, errors::InvalidOperationCombination},
        {ids_, V_START, 3, errors::InvalidOperationFlagAttribute},
        {{}, V_START, V_DEFAULT, errors::InvalidBufferFormatOrSize},
        {{ids_[0], foreign}, V_START, V_DEFAULT, errors::InvalidBufferFormatOrSize},
        {{ids_[0], container}, V_START, V_DEFAULT, errors::BufferContainersNotSupported},
        {tooMany, V_START, V_DEFAULT, errors::BufferListTooLarge},
    };
    for (const auto& c : cases) {
        // Names the failing case by its place in the table.
        SCOPED_TRACE(&c - cases);
        VdigProcess(digitizer_, c.buffers.data(), std::ssize(c.buffers), c.operation, c.flag, nullptr, nullptr);
        EXPECT_TRUE(FailedWith(c.error));
    }
    // Every refusal must come before anything reaches the board.
    EXPECT_EQ(sim::RequestCount(IOCTL_DIG_PROCESS_START), 0u);
    // A stop with no run to end is not an error.
    Run(V_STOP);
    EXPECT_TRUE(NoError());
}

TEST_F(Process, ASecondStartIsRefusedAndEndsTheRunOnlyIfSynchronous) {
    OpenRing(2, 1, sim::Clock::Stepped);
    Run(V_START);
    Run(V_START);
    EXPECT_TRUE(FailedWith(errors::ProcessAlreadyInProgress));
    // A frame still arrives, so the refused asynchronous start left the first run alone.
    EXPECT_TRUE(Step(2) && WaitForFrames(1));
    // A sequence is synchronous by default, and its refusal does end the run.
    Run(V_SEQUENCE);
    EXPECT_TRUE(FailedWith(errors::ProcessAlreadyInProgress));
    EXPECT_FALSE(IsRunning());
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
}

TEST_F(Process, ASequenceWithoutFramesTimesOut) {
    OpenRing(2, 1, sim::Clock::Stepped);
    VdigControl(digitizer_, V_PROCESS_TIMEOUT, 50);
    // Nobody steps the clock, so no frame comes and only the process time-out can end this call.
    Run(V_SEQUENCE);
    EXPECT_TRUE(FailedWith(errors::SynchronizationLost));
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);

    sim::SetClock(sim::Clock::Unpaced);
    VdigControl(digitizer_, V_PROCESS_TIMEOUT, V_INFINITE);
    Run(V_SEQUENCE | V_COUNT(3));
    // The run that timed out used up no frame, so numbering still begins at 0.
    EXPECT_THAT(TakeFrames(), ElementsAreArray(FramesInRingOrder(3, 2)));
}

TEST_F(Process, AStalledRunIsReportedAndGoesOnWhereItWas) {
    OpenRing(3, 1, sim::Clock::Stepped);
    // Replaces the long time-out of OpenRing, so that the monitor notices the stall soon.
    VdigControl(digitizer_, V_GRAB_TIMEOUT, 1000);
    Run(V_SEQUENCE | V_COUNT(4), V_ASYNCHRONOUS);
    ASSERT_TRUE(Step() && Step());
    // The first of these requests belongs to the start, the second to the restart after the stall.
    ASSERT_TRUE(sim::WaitForRequests(IOCTL_DIG_PROCESS_A1C, 2));
    EXPECT_TRUE(IsRunning());
    // Lets the remaining two frames pass without steps.
    sim::SetClock(sim::Clock::Unpaced);
    ASSERT_TRUE(WaitUntilEnded());

    EXPECT_THAT(TakeFrames(), ElementsAreArray(FramesInRingOrder(4, 3)));
    // The second arming must be marked as a continuation, or the run would begin anew.
    EXPECT_FALSE(sim::Requests<ProcessArmRecord>().at(1).firstStart);
    // One stall, one report.
    ASSERT_EQ(sim::HostErrorReports().size(), 1u);
    const auto report = sim::HostErrorReports().at(0);
    EXPECT_EQ(report.code, 2848);
    EXPECT_EQ(report.subMessages[0], L"No grab activity was detected on the digitizer. " + std::to_wstring(digitizer_));
    EXPECT_EQ(report.subMessages[1], L"(Error detected on DirureRa system)");
}

TEST_F(Process, ARestartInMidPeriodWaitsForNoTrigger) {
    // Three buffers and periods of two: the stall comes after frame 2, when the ring has wrapped to its first buffer,
    // but frame 3 is the second of its period.
    OpenRing(3, 1, sim::Clock::Stepped);
    VdigControl(digitizer_, V_GRAB_TIMEOUT, 1000);
    VdigControl(digitizer_, V_GRAB_TRIGGER_STATE, V_ENABLE);
    Run(V_START | V_COUNT(2), V_TRIGGER_FOR_FIRST_GRAB);
    ASSERT_TRUE(NoError());
    // The first trigger gives frames 0 and 1. The second gives only frame 2, which leaves its
    // period half done when the stall comes.
    for (const int frames : {2, 1}) {
        ASSERT_TRUE(sim::WaitForQueuedGrabs(0, 2));
        VdigControl(digitizer_, V_GRAB_TRIGGER_SOFTWARE, 1);
        for (int frame = 0; frame < frames; ++frame) {
            ASSERT_TRUE(Step(2));
        }
    }
    ASSERT_TRUE(WaitForFrames(3));

    ASSERT_TRUE(sim::WaitForRequests(IOCTL_DIG_PROCESS_A1C, 2));
    // No trigger is sent before this step, so frame 3 arrives only if the restart remembers that
    // its period had already begun.
    EXPECT_TRUE(Step());
    ASSERT_TRUE(WaitForFrames(4));
    Run(V_STOP);
    EXPECT_THAT(TakeFrames(), ElementsAreArray(FramesInRingOrder(4, 3)));
}

TEST_F(Process, TheTraceFollowsARunOnEachOfItsThreads) {
    const test::LogViewerCloser closer;
    // Tracing is switched on through the board's parameters, so the board is replaced before the
    // ring is opened on it.
    ReplaceBoard({.parameters = SystemParameterBlock{.traceHandOff = 1, .traceSwitch9 = 1}});
    OpenRing(2);
    // The ring outlives the system.
    const std::size_t before = TraceRecords().size();
    Run(V_SEQUENCE | V_COUNT(3));
    ASSERT_TRUE(NoError());

    const std::span records = TraceRecords().subspan(before);
    // The worker is stopped at every start and stop, so those records are left out.
    std::vector<std::uint32_t> caller, others;
    std::vector<CLogRecord> hooks;
    for (const CLogRecord& record : records) {
        if (record.code < 205 || record.code > 217 || record.code == 208) {
            continue;
        }
        (record.threadId == GetCurrentThreadId() ? caller : others).push_back(record.code);
        if (record.code == 209) {
            hooks.push_back(record);
        }
    }
    EXPECT_THAT(caller, ElementsAre(217, 216, 216, 214, 213, 213));
    // These records come from more than one thread, whose order among themselves is not fixed. The
    // caller's own records can be checked in order.
    EXPECT_THAT(others, testing::UnorderedElementsAre(205, 205, 209, 209, 209, 211));
    ASSERT_EQ(hooks.size(), 3u);
    // The third hook record belongs to frame 2, which in a ring of two is back in the first
    // buffer, hence ids_[0] below.
    EXPECT_EQ(hooks[2].fields[0].tag, Tag("CMDH"));
    EXPECT_EQ(hooks[2].fields[0].value, static_cast<std::uint64_t>(V_MODIFIED_BUFFER));
    EXPECT_EQ(hooks[2].fields[1].tag, Tag("CB_1"));
    EXPECT_EQ(hooks[2].fields[1].value, 0u);
    EXPECT_EQ(hooks[2].fields[2].tag, Tag("DBID"));
    EXPECT_EQ(hooks[2].fields[2].value, static_cast<std::uint64_t>(ids_[0]));
}

TEST_F(Process, HasAWorkerOnlyWhenAStallCanBeNoticed) {
    OpenRing(2, 1, sim::Clock::Stepped);
    const auto idle = CountThreads();
    const struct {
        VYX_INT monitor, timeoutMs, workers;
    } cases[] = {{V_ENABLE, 60'000, 1}, {V_DISABLE, 60'000, 0}, {V_ENABLE, V_INFINITE, 0}};
    // A worker needs both the monitor and a finite time-out; lacking either, the thread count
    // stays at its idle level.
    for (const auto& c : cases) {
        VdigControl(digitizer_, V_PROCESS_GRAB_MONITOR, c.monitor);
        VdigControl(digitizer_, V_GRAB_TIMEOUT, c.timeoutMs);
        Run(V_START);
        // The start waits for the worker to get a thread object of its own, which counts as a thread as well.
        EXPECT_EQ(CountThreads(), idle + 2 * c.workers);
        Run(V_STOP);
        EXPECT_EQ(CountThreads(), idle);
    }
}

TEST_F(Process, EachTriggerStartsOnePeriodOfFrames) {
    const test::LogViewerCloser closer;
    ReplaceBoard({.parameters = SystemParameterBlock{.traceHandOff = 1, .traceSwitch9 = 1}});
    OpenRing(2, 1, sim::Clock::Stepped);
    VdigControl(digitizer_, V_GRAB_TRIGGER_STATE, V_ENABLE);
    Run(V_START | V_COUNT(3), V_TRIGGER_FOR_FIRST_GRAB);
    ASSERT_TRUE(NoError());
    for (int period = 1; period <= 2; ++period) {
        ASSERT_TRUE(sim::WaitForQueuedGrabs(0, 2));
        // Grabs are queued, but without a trigger no frame passes.
        EXPECT_EQ(sim::StepFrames(0), 0);
        VdigControl(digitizer_, V_GRAB_TRIGGER_SOFTWARE, 1);
        EXPECT_TRUE(Step(2) && Step(2) && Step(2));
    }
    ASSERT_TRUE(WaitForFrames(6));

    // A stop that waits takes the whole of the period that has begun, and does not wait for the trigger after it.
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0, 2));
    // Taken before the stop, so that the search below skips the trace records of the start.
    const std::size_t traced = TraceRecords().size();
    const DWORD caller = GetCurrentThreadId();
    // The waiting stop blocks this thread, so another one has to play the board.
    auto board = std::async(std::launch::async, [&] {
        // The stop settles how far the run goes before it waits. The end of the worker comes earlier, so a period that
        // the trigger started then could still end before the stop, which would then wait for the next trigger.
        constexpr std::uint32_t kTraceWait = 213;
        EXPECT_TRUE(Eventually([&] { return HasTraced(traced, kTraceWait, caller); }));
        VdigControl(digitizer_, V_GRAB_TRIGGER_SOFTWARE, 1);
        EXPECT_TRUE(Step() && Step() && Step());
    });
    Run(V_STOP | V_WAIT);
    // Six frames from the two full periods and three from the one that the stop waited for.
    EXPECT_EQ(TakeFrames().size(), 9u);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_TRIGGER_STATE), V_ENABLE);
}

TEST_F(Process, ACorruptedFrameIsReportedUnlessThatIsTurnedOff) {
    OpenRing(2);
    for (const VYX_INT setting : {V_ENABLE, V_DISABLE}) {
        VdigControl(digitizer_, V_CORRUPTED_FRAME_ERROR, setting);
        sim::CorruptNextFrame(0);
        Run(V_SEQUENCE | V_COUNT(3));
        EXPECT_TRUE(NoError());
        // The corrupted frame is counted under both settings, and the count starts afresh with
        // each run.
        EXPECT_EQ(VdigInquire(digitizer_, V_PROCESS_FRAME_CORRUPTED), 1);
    }
    // Two corrupted frames but a single report, the one from the run with the setting enabled.
    EXPECT_THAT(sim::HostErrorReports(), ElementsAre(testing::Field(&sim::HostError::function, L"VdigProcess")));
}

TEST_F(Process, AFailedRequestFailsTheCommandAndTheRetryWorks) {
    OpenRing(3);
    // A skip lets that many requests of its code through first. The third start request thus fails
    // when two grabs are already queued, and the second step request fails in the middle of the
    // run.
    const sim::Fault faults[] = {
        {.code = IOCTL_CONTEXT_ALLOC},
        {.code = IOCTL_DIG_PROCESS_START, .skip = 2},
        {.code = IOCTL_DIG_PROCESS_A1C},
        {.code = IOCTL_DIG_PROCESS_STEP, .skip = 1},
    };
    for (const sim::Fault& fault : faults) {
        SCOPED_TRACE(&fault - faults);
        sim::FailRequests(fault);
        // Eight frames on three buffers take five steps, so the run is long enough to meet each of
        // the faults.
        Run(V_SEQUENCE | V_COUNT(8));
        EXPECT_TRUE(FailedWith(2836, 2));
        EXPECT_FALSE(IsRunning());
        EXPECT_TRUE(sim::ClearFault());
        EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
        // How many frames a failed run delivers is left open, so they are dropped before the retry
        // is counted.
        TakeFrames();

        Run(V_SEQUENCE | V_COUNT(8));
        EXPECT_TRUE(NoError());
        EXPECT_EQ(TakeFrames().size(), 8u);
    }

    // A start that cannot get its worker thread must fail as a whole and leave no grab behind.
    sim::FailHostAllocation(1, V_THREAD);
    Run(V_START);
    EXPECT_TRUE(FailedWith(errors::WatchdogThreadFailed));
    EXPECT_FALSE(IsRunning());
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
}

TEST_F(Process, ASequenceDoesNotWaitForAHookThreadThatHasEnded) {
    OpenRing(2);
    sim::FailRequests({.code = IOCTL_EVENT_WAIT, .skip = 2});
    Run(V_SEQUENCE | V_COUNT(10));
    // Seven of the ten frames can no longer be reported once the hook thread is gone, so the
    // sequence must give up with an error.
    EXPECT_TRUE(FailedWith(errors::SynchronizationLost));
    EXPECT_EQ(TakeFrames().size(), 3u);
    EXPECT_THAT(sim::HostErrorReports(), ElementsAre(testing::Field(&sim::HostError::code, 2856)));
}

TEST_F(Process, AStopDoesNotWaitForTheGrabOfAFreedBuffer) {
    OpenRing(2, 1, sim::Clock::Stepped);
    auto doomed = AllocGrabBuffer(system_, kWidth, kHeight);
    ids_.push_back(doomed);
    Run(V_START);
    // The stepped clock never moves, so the grab into this buffer is still queued when the buffer
    // is freed.
    doomed.Reset();
    // Keeps the freed identifier out of the list that the stop passes.
    ids_.pop_back();
    Run(V_STOP);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
}

TEST_F(Process, TheDigitizerMayBeFreedDuringARun) {
    OpenRing(3, 2);
    auto caller = std::async(std::launch::async, [&] { Run(V_START, V_SYNCHRONOUS); });
    // Five frames show that the synchronous start is well under way, past the first lap, before
    // its digitizer is freed.
    ASSERT_TRUE(WaitForFrames(5));
    digitizer_.Reset();
    EXPECT_TRUE(NoError());
    // Freeing the digitizer must also release the thread blocked in the start.
    EXPECT_EQ(caller.wait_for(sim::kPatience), std::future_status::ready);
}

TEST_F(Process, TheCallbackMayFreeTheDigitizer) {
    OpenRing(2, 1, sim::Clock::Stepped);
    onFrame_ = [&](Frame) { digitizer_.Reset(); };
    Run(V_START);
    // A frame is recorded only after onFrame_ returns, so this wait also proves that freeing the
    // digitizer from its own hook does not block for good.
    ASSERT_TRUE(Step(2) && WaitForFrames(1));
    EXPECT_EQ(sim::CountLiveObjects().digitizers, 0);
}

} // namespace
