// When a grab returns: grab modes, waits, time-outs, aborts and triggers.

#include "driver/kernel/digitizerrecords.h"
#include "foundation/uniquehandle.h"
#include "sim/common/blockedthreads.h"
#include "tests/driver/grab/grabfixture.h"
#include "tests/support/logviewer.h"

#include <condition_variable>
#include <future>
#include <numeric>
#include <optional>
#include <random>

namespace test {
namespace {

// Gives each test an open digitizer on the small input and a buffer of the same size. Tests that
// must prove that a call blocks start it with Async, check it with KeepsWaiting, and then let
// frames come one at a time.
class GrabWait : public GrabSimulation {
protected:
    void SetUp() override {
        GrabSimulation::SetUp();
        ASSERT_TRUE(OpenSmall());
        buffer_ = NewBuffer();
        // GetModuleHandleW does not load the module; it finds it if the process has loaded it
        // already.
        blocked_.emplace({GetModuleHandleW(L"vyxtarvikhd.dll")});
    }

    /// Application calls on another thread; the result tells whether the last succeeded.
    using PendingCall = sim::WatchedCall<bool>;

    static PendingCall Async(std::function<void()> calls) {
        // The calls are copied into the new thread's function, but what they capture by reference,
        // or through this, must outlive the pending call. NoError is asked on the thread that made
        // the calls.
        return sim::StartCall([calls] {
            calls();
            return static_cast<bool>(NoError());
        });
    }

    /// The call has come to a wait in the module and has not returned from it.
    bool KeepsWaiting(const PendingCall& call) const { return blocked_->KeepsWaiting(call, sim::kPatience); }

    testing::AssertionResult Wait(VYX_INT flag) {
        VdigGrabWait(digitizer_, flag);
        return NoError();
    }

    /// The next synchronous grab returns when a frame comes, and not before.
    void ExpectGrabWaitsForItsFrame() {
        // From here on a frame comes when StepFrames asks for it, which lets the test look at the
        // grab before its frame exists.
        sim::SetClock(sim::Clock::Stepped);
        ASSERT_TRUE(Set(V_GRAB_MODE, V_SYNCHRONOUS));
        ASSERT_TRUE(Set(V_GRAB_TIMEOUT, 20000));
        // Cleared so that a picture left by an earlier grab cannot pass for the new frame.
        VbufClear(buffer_, 0);
        auto grab = Async([this] { VdigGrab(digitizer_, buffer_); });
        // The frame must not be stepped before the grab is queued, or it would pass with nobody to
        // receive it.
        ASSERT_TRUE(sim::WaitForQueuedGrabs(0));
        EXPECT_TRUE(KeepsWaiting(grab));
        // A grab left over from earlier in the test would take this frame, and the new grab would
        // go on waiting.
        EXPECT_EQ(sim::StepFrames(0), 1);
        EXPECT_TRUE(grab.get());
        // The frame number is read from the buffer because callers have used up different numbers
        // of frames by now.
        EXPECT_TRUE(Shows(buffer_, Pattern(kWidth, kHeight, FrameIn(buffer_))));
    }

    VYX_ID buffer_ = 0;
    std::optional<sim::BlockedThreads> blocked_;
};

TEST_F(GrabWait, ALostSignalTimesOutAndTheNextGrabWaitsForItsOwnFrame) {
    sim::SetSignalPresent(0, false);
    ASSERT_TRUE(Set(V_GRAB_TIMEOUT, 100));
    EXPECT_FALSE(Grab(buffer_));
    EXPECT_TRUE(FailedWith(errors::SynchronizationLost));
    // The grab that timed out must have been withdrawn; if it stayed queued, it would take the
    // first frame after the signal returns.
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);

    sim::SetSignalPresent(0, true);
    ExpectGrabWaitsForItsFrame();
}

TEST_F(GrabWait, TheKernelDriverMayAskForTheWaitItself) {
    // Replacing the board also frees the digitizer and the buffer from SetUp, so the test opens
    // the input again and uses a buffer of its own instead of buffer_.
    ReplaceBoard({.waitsInGrabRequest = true});
    ASSERT_TRUE(OpenSmall());
    const VYX_ID buffer = NewBuffer(64, kHeight);
    EXPECT_TRUE(Grab(buffer));
    EXPECT_TRUE(Shows(buffer, Pattern(kWidth, kHeight, 0)));

    sim::SetSignalPresent(0, false);
    ASSERT_TRUE(Set(V_GRAB_TIMEOUT, 50));
    Grab(buffer);
    EXPECT_TRUE(FailedWith(errors::SynchronizationLost));
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
}

TEST_F(GrabWait, BackToBackGrabsNeverEndEachOther) {
    const VYX_ID staged = NewBuffer(64, kHeight);
    for (int frame = 0; frame < 1000; ++frame) {
        // Frames 0, 3, 6 and so on go to a buffer of 64 columns, narrower than the input's 160,
        // and the others to one of the input's size, so that direct and staged grabs follow each
        // other.
        const VYX_ID buffer = frame % 3 == 0 ? staged : buffer_;
        ASSERT_TRUE(Grab(buffer));
        // A grab that returned on the end of the one before it would show an older number here.
        // The number wraps, so frame 256 is expected as 0 and frame 999 as 231.
        ASSERT_EQ(FrameIn(buffer), frame % 256);
    }
}

TEST_F(GrabWait, TwoThreadsEachWaitForTheirOwnFrame) {
    sim::SetClock(sim::Clock::Stepped);
    const VYX_ID other = NewBuffer();
    auto first = Async([this] { VdigGrab(digitizer_, buffer_); });
    // Waiting for the first grab to be queued before the second starts fixes their order: the
    // first gets frame 0 and the second frame 1.
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0, 1));
    auto second = Async([&] { VdigGrab(digitizer_, other); });
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0, 2));
    sim::StepFrames(0);
    // The end of frame 0 belongs to the first thread, and must not let the second return with an
    // unfilled buffer.
    EXPECT_TRUE(KeepsWaiting(second));
    sim::StepFrames(0);
    EXPECT_TRUE(first.get() && second.get());
    EXPECT_EQ(FrameIn(other), 1);
}

TEST_F(GrabWait, AnAsynchronousGrabWaitsOnlyForTheOneBeforeIt) {
    sim::SetClock(sim::Clock::Stepped);
    ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS));
    const VYX_ID other = NewBuffer();
    ASSERT_TRUE(Grab(buffer_));
    auto second = Async([&] { VdigGrab(digitizer_, other); });
    // Both requests are queued by now, yet the second call stays inside the driver until the first
    // grab has ended.
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0, 2));
    EXPECT_TRUE(KeepsWaiting(second));
    sim::StepFrames(0);
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(Shows(buffer_, Pattern(kWidth, kHeight, 0)));

    // The frame-end event is still set now. A change of scale has to wait for the second grab all the same.
    auto change = Async([this] { VdigControl(digitizer_, V_GRAB_SCALE, 0.5); });
    EXPECT_TRUE(KeepsWaiting(change));
    sim::StepFrames(0);
    EXPECT_TRUE(change.get());
    // The picture is unscaled, because the change to 0.5 had to wait until this frame was
    // complete.
    EXPECT_TRUE(Shows(other, Pattern(kWidth, kHeight, 1)));
}

TEST_F(GrabWait, AChangeOfScaleGivesUpOnAGrabThatNeverEnds) {
    ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS));
    ASSERT_TRUE(Grab(buffer_));
    // One grab ends normally before the input is stalled, so that the change of scale below can
    // fail on the second grab alone. The time-out of 50 bounds the wait inside the change as well
    // as that of a grab.
    ASSERT_TRUE(Wait(V_GRAB_END));
    sim::SetStalled(0, true);
    ASSERT_TRUE(Set(V_GRAB_TIMEOUT, 50));
    ASSERT_TRUE(Grab(buffer_));
    EXPECT_FALSE(Set(V_GRAB_SCALE, 0.5));
    EXPECT_TRUE(FailedWith(errors::SynchronizationLost));
}

TEST_F(GrabWait, QueuedGrabsEndInOrderAndTheWaitCoversThemAll) {
    sim::SetClock(sim::Clock::Stepped);
    ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS_QUEUED));
    EXPECT_TRUE(Wait(V_GRAB_END)) << "nothing is pending";
    std::vector<VYX_ID> buffers;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Grab(buffers.emplace_back(NewBuffer(64, kHeight))));

    auto wait = Async([this] { VdigGrabWait(digitizer_, V_GRAB_END); });
    // Four of the five frames are not enough: the wait has to last until the queue is empty, not
    // until the next frame ends.
    sim::StepFrames(0, 4);
    EXPECT_TRUE(KeepsWaiting(wait));
    sim::StepFrames(0);
    EXPECT_TRUE(wait.get());
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_TRUE(Shows(buffers[frame], Pattern(kWidth, kHeight, frame)));
}

/// Holds the buffer-modified hook of each buffer until the buffers before it in a shuffled order have returned, so that
/// several hook threads finish the frames of one lap out of order.
class ShuffledReturns {
public:
    // The user data of one hook: the object that keeps the order, and the buffer's place in it.
    struct Buffer {
        ShuffledReturns* owner;
        std::size_t index;
    };

    // The hooks receive the addresses of these elements, and the elements point back to this
    // object. So the list is filled here once and must not grow later, and the object must neither
    // move nor die while hooks can still run.
    explicit ShuffledReturns(std::size_t buffers) : turns_(buffers) {
        for (std::size_t i = 0; i < buffers; ++i)
            buffers_.push_back({this, i});
    }

    // Expects no more ids than the constructor was told of, since each one uses the element of the
    // same index.
    void Hook(const std::vector<VYX_ID>& ids) {
        for (std::size_t i = 0; i < ids.size(); ++i)
            VbufHook(ids[i], V_MODIFIED_BUFFER, Call, &buffers_[i]);
    }

    /// Sets the order of the next lap, first buffer to return first.
    void Shuffle(std::mt19937& random) {
        // Turns the order into a turn for each buffer. With the order 2, 0, 3, 1, buffer 2 gets
        // turn 0, buffer 0 turn 1, buffer 3 turn 2 and buffer 1 turn 3, so turns_ becomes 1, 3, 0,
        // 2. Call it between laps, before the first frame is stepped, because it forgets the
        // returns so far.
        std::vector<std::size_t> order(turns_.size());
        std::iota(order.begin(), order.end(), 0);
        std::ranges::shuffle(order, random);
        std::lock_guard guard(lock_);
        for (std::size_t turn = 0; turn < order.size(); ++turn)
            turns_[order[turn]] = turn;
        expected_ = order;
        returned_.clear();
    }

    /// Whether every buffer of the lap returned, in the shuffled order.
    bool AwaitLap() {
        std::unique_lock guard(lock_);
        // The wait ends when enough hooks have returned, in whatever order, or when patience runs
        // out; the comparison then catches both a missing and a misplaced return.
        changed_.wait_for(guard, sim::kPatience, [this] { return returned_.size() >= turns_.size(); });
        return returned_ == expected_;
    }

    int Calls() {
        std::lock_guard guard(lock_);
        return calls_;
    }

private:
    // Holds its hook thread until as many buffers have returned as its turn says, so a lap needs
    // as many hook threads as it has buffers. With fewer, the buffer whose turn it is might find
    // no thread to run on.
    static VYX_INT Call(VYX_INT, VYX_ID, void* userData) {
        const auto& [self, index] = *static_cast<Buffer*>(userData);
        std::unique_lock guard(self->lock_);
        // Waiting gives up the lock, which lets the other hooks in. A hook whose turn does not
        // come records itself after the time limit all the same, so a fault shows as a wrong order
        // in AwaitLap and not as a hang.
        self->changed_.wait_for(guard, sim::kPatience, [&] { return self->returned_.size() == self->turns_[index]; });
        self->returned_.push_back(index);
        ++self->calls_;
        // Hooks and AwaitLap wait on the same condition for different things, so waking just one
        // of them could wake the wrong one.
        self->changed_.notify_all();
        return 0;
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Buffer> buffers_;
    std::vector<std::size_t> turns_;
    std::vector<std::size_t> expected_;
    std::vector<std::size_t> returned_;
    int calls_ = 0;
};

TEST_F(GrabWait, FramesThatSeveralHookThreadsFinishOutOfOrderAreEachCountedOnce) {
    constexpr int kHookThreads = 4;
    constexpr int kLaps = 5;
    // The digitizer is closed before the hook mode changes and opened again afterwards, so the one
    // under test is created in the new mode.
    digitizer_.Reset();
    VsysControl(system_, V_MODIFIED_BUFFER_HOOK_MODE, V_MULTI_THREAD | V_IGNORE_PROCESSOR_COUNT | kHookThreads);
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS_QUEUED) && Set(V_GRAB_TIMEOUT, 60'000));
    sim::SetClock(sim::Clock::Stepped);

    std::vector<VYX_ID> ring;
    // Buffers of the input's size: the board writes into them directly, so no internal buffer limits the frames that
    // the hook threads may hold at once.
    for (int i = 0; i < kHookThreads; ++i)
        ring.push_back(NewBuffer());
    ShuffledReturns returns(ring.size());
    returns.Hook(ring);
    // A semaphore keeps a count, so two grab ends in quick succession stay two; an event would
    // merge them.
    const UniqueHandle grabEnds{CreateSemaphoreW(nullptr, 0, MAXLONG, nullptr)};
    const HostHookFunction countGrabEnd = [](VYX_INT, VYX_ID, void* semaphore) -> VYX_INT {
        return ReleaseSemaphore(semaphore, 1, nullptr);
    };
    VdigHook(digitizer_, V_GRAB_END, countGrabEnd, grabEnds.get());
    ASSERT_TRUE(NoError());
    // All 20 grabs, 5 laps of 4 buffers, are queued before the first frame is stepped.
    for (int lap = 0; lap < kLaps; ++lap) {
        for (const VYX_ID buffer : ring)
            ASSERT_TRUE(Grab(buffer));
    }

    std::mt19937 random(4);
    PendingCall wait;
    for (int lap = 0; lap < kLaps; ++lap) {
        // The order has to be in place before the frames come, since the hooks look up their turns
        // as soon as they run.
        returns.Shuffle(random);
        if (lap < kLaps - 1) {
            ASSERT_EQ(sim::StepFrames(0, kHookThreads), kHookThreads) << "lap " << lap;
        } else {
            // The wait covers the last frame too, though the threads finish the others in any order.
            wait = Async([this] { VdigGrabWait(digitizer_, V_GRAB_END); });
            // Three of the last four frames leave one grab pending, so the wait must not return
            // yet, however the hook threads have finished the three.
            ASSERT_EQ(sim::StepFrames(0, kHookThreads - 1), kHookThreads - 1);
            EXPECT_TRUE(KeepsWaiting(wait));
            ASSERT_EQ(sim::StepFrames(0), 1);
        }
        EXPECT_TRUE(returns.AwaitLap()) << "lap " << lap;
    }
    EXPECT_TRUE(wait.get());
    EXPECT_EQ(returns.Calls(), kLaps * kHookThreads);
    // Each of the 20 grab ends is taken from the semaphore once; the check after the loop then
    // finds any that was reported twice.
    for (int i = 0; i < kLaps * kHookThreads; ++i)
        ASSERT_EQ(WaitForSingleObject(grabEnds.get(), sim::kPatience.count()), WAIT_OBJECT_0) << i;
    EXPECT_EQ(WaitForSingleObject(grabEnds.get(), 0), WAIT_TIMEOUT);
    // The ring keeps the last lap, frames 16 to 19: (5 - 1) * 4 + i.
    for (std::size_t i = 0; i < ring.size(); ++i)
        EXPECT_TRUE(Shows(ring[i], Pattern(kWidth, kHeight, (kLaps - 1) * kHookThreads + i)));
    // A frame end counted too often would let this grab return before its frame.
    ExpectGrabWaitsForItsFrame();
}

TEST_F(GrabWait, SomeWaitsAreRefusedAndSomeNeverEnd) {
    for (const VYX_INT flag : {0, 2, 4, 6, 7}) {
        Wait(flag);
        EXPECT_TRUE(FailedWith(errors::InvalidWaitFlag)) << flag;
    }
    ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS_QUEUED));
    ASSERT_TRUE(Set(V_GRAB_TIMEOUT, 50));
    // With the grab-end signal switched off, waits for the start and for the end of a frame both
    // run into the time-out, although the grab itself was accepted.
    ASSERT_TRUE(Set(V_GRAB_END_SIGNAL, V_DISABLE));
    for (const VYX_INT flag : {V_GRAB_FRAME_START, V_GRAB_END}) {
        ASSERT_TRUE(Grab(buffer_));
        Wait(flag);
        EXPECT_TRUE(FailedWith(errors::SynchronizationLost)) << flag;
    }
}

TEST_F(GrabWait, AnAbortReleasesEveryWaiterEvenOneThatHoldsTheDigitizer) {
    sim::SetStalled(0, true);
    ASSERT_TRUE(Set(V_GRAB_TIMEOUT, V_INFINITE));
    auto grab = Async([this] { VdigGrab(digitizer_, buffer_); });
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0));
    // The scale keeps its value of 1.0, but setting it waits for the pending grab all the same.
    auto change = Async([this] { VdigControl(digitizer_, V_GRAB_SCALE_Y, 1.0); });
    EXPECT_TRUE(KeepsWaiting(change));

    // Comes from a third thread while both calls wait without a time limit. If the abort had to
    // queue behind the change of scale, none of the three would return.
    VdigGrabAbort(digitizer_);
    EXPECT_TRUE(NoError());
    // To the callers an abort is no failure: both calls return without an error.
    EXPECT_TRUE(grab.get() && change.get());
    // The clock is switched before the stall is lifted, so that no frame runs by unasked.
    sim::SetClock(sim::Clock::Stepped);
    sim::SetStalled(0, false);
    ExpectGrabWaitsForItsFrame();
}

TEST_F(GrabWait, AFrameThatEndedJustBeforeAnAbortIsNotTakenForTheNext) {
    ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS_QUEUED));
    sim::SetClock(sim::Clock::Stepped);
    // The hook thread is held up in the first buffer's hook, so the second frame's event waits behind it.
    std::promise<void> release;
    std::future<void> released = release.get_future();
    const VYX_ID first = NewBuffer();
    const HostHookFunction hold = [](VYX_INT, VYX_ID, void* future) -> VYX_INT {
        static_cast<std::future<void>*>(future)->wait();
        return 0;
    };
    VbufHook(first, V_MODIFIED_BUFFER, hold, &released);
    ASSERT_TRUE(Grab(first) && Grab(NewBuffer()));
    sim::StepFrames(0, 2);
    // Both frames have arrived, but the hook thread is still stuck in the first one's hook. The
    // end of the second is thus handled after the abort.
    VdigGrabAbort(digitizer_);

    Set(V_GRAB_MODE, V_SYNCHRONOUS);
    auto grab = Async([this] { VdigGrab(digitizer_, buffer_); });
    EXPECT_TRUE(KeepsWaiting(grab));
    release.set_value();
    // Once released, the hook thread gets to the end of the second frame. The new grab must not
    // return on it, but go on waiting for a frame of its own.
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0));
    EXPECT_TRUE(KeepsWaiting(grab));
    sim::StepFrames(0);
    EXPECT_TRUE(grab.get());
    // Frames 0 and 1 went to the two grabs before the abort.
    EXPECT_EQ(FrameIn(buffer_), 2);
}

TEST_F(GrabWait, ATriggeredGrabWaitsForItsTriggerWithoutLimit) {
    ASSERT_TRUE(Set(V_GRAB_TRIGGER_STATE, V_ENABLE));
    EXPECT_EQ(Get(V_GRAB_TIMEOUT), V_INFINITE);
    auto grab = Async([this] { VdigGrab(digitizer_, buffer_); });
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0));
    // The change of scale waits for the triggered grab, and the software trigger, sent from this
    // thread, must get through while it does. The one trigger then lets both calls finish.
    auto change = Async([this] { VdigControl(digitizer_, V_GRAB_SCALE, 1.0); });
    EXPECT_TRUE(KeepsWaiting(grab));
    EXPECT_TRUE(Set(V_GRAB_TRIGGER_SOFTWARE, 1));
    EXPECT_TRUE(grab.get() && change.get());
    EXPECT_TRUE(Shows(buffer_, Pattern(kWidth, kHeight, 0)));
}

TEST_F(GrabWait, FreeingTheDigitizerReleasesItsWaiters) {
    sim::SetStalled(0, true);
    ASSERT_TRUE(Set(V_GRAB_TIMEOUT, V_INFINITE));
    // The id is copied before the thread starts, because Reset changes digitizer_ while that
    // thread may still be about to read it.
    auto grab = Async([digitizer = digitizer_.Get(), this] { VdigGrab(digitizer, buffer_); });
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0));
    digitizer_.Reset();
    EXPECT_TRUE(NoError());
    // Just the return of the call is checked; whether it reports an error is left open.
    EXPECT_EQ(grab.result.wait_for(sim::kPatience), std::future_status::ready);
}

TEST_F(GrabWait, ARefusedGrabLeavesNothingPending) {
    const VyxBuffer paged = AllocImage(system_, kWidth, kHeight, V_PACKED | V_BGR32 | V_PAGED);
    Grab(paged);
    EXPECT_TRUE(FailedWith(errors::GrabBufferNeedsPhysicalAddress));
    VdigGrabContinuous(digitizer_, paged);
    EXPECT_FALSE(NoError());

    sim::FailRequests({.code = IOCTL_DIG_GRAB, .error = errors::GrabQueueFull});
    Grab(buffer_);
    EXPECT_TRUE(FailedWith(errors::GrabQueueFull));

    // The window keeps its width of 160, so with an offset of 10 it would reach to column 170 of
    // an input that is 160 wide.
    ASSERT_TRUE(Set(V_SOURCE_OFFSET_X, 10));
    Grab(buffer_);
    EXPECT_TRUE(FailedWith(errors::InvalidSourceSizeOrOffset));
    ASSERT_TRUE(Set(V_SOURCE_OFFSET_X, 0));

    ExpectGrabWaitsForItsFrame();
    // The continuous grab refused above must not leave its settings behind in the requests of
    // later grabs.
    const CHwSpecDigProperties sent = sim::Requests<DigitizerGrabRecord>().back().request.properties;
    EXPECT_EQ(sent.useCounter, 0);
    EXPECT_FALSE(sent.continuousGrab);
}

TEST_F(GrabWait, AGrabIsTracedToItsEndOnceItHasReachedTheKernelDriver) {
    const LogViewerCloser closer;
    ReplaceBoard({.parameters = SystemParameterBlock{.traceHandOff = 1, .traceSwitch9 = 1}});
    ASSERT_TRUE(OpenSmall());
    buffer_ = NewBuffer();
    // Looks at the records added since a given count, and of those at the ones of this thread,
    // because other threads may write into the ring too.
    const auto tracedSince = [](std::size_t skipped) {
        std::vector<std::uint32_t> codes;
        for (const CLogRecord& record : TraceRecords().subspan(skipped)) {
            if ((record.code == 160 || record.code == 162) && record.threadId == GetCurrentThreadId())
                codes.push_back(record.code);
        }
        return codes;
    };

    std::size_t before = TraceRecords().size();
    sim::FailRequests({.code = IOCTL_DIG_GRAB, .error = errors::GrabQueueFull});
    Grab(buffer_);
    EXPECT_TRUE(FailedWith(errors::GrabQueueFull));
    // A grab that the kernel driver turns down is traced with both codes. The one below is refused
    // before any request is sent, and leaves the first code alone.
    EXPECT_THAT(tracedSince(before), testing::ElementsAre(160, 162));

    ASSERT_TRUE(Set(V_SOURCE_OFFSET_X, 10));
    before = TraceRecords().size();
    Grab(buffer_);
    EXPECT_TRUE(FailedWith(errors::InvalidSourceSizeOrOffset));
    EXPECT_THAT(tracedSince(before), testing::ElementsAre(160));
}

TEST_F(GrabWait, FiltersOnInterlacedFramesNeedTheDeinterlacer) {
    ASSERT_TRUE(OpenSmall({{"INFO_CAM", 1}}));
    ASSERT_TRUE(Set(V_INPUT_FILTER, V_LOW_PASS_0));
    Grab(buffer_);
    EXPECT_TRUE(FailedWith(errors::InputFilterNeedsDeinterlacing));

    ASSERT_TRUE(Set(V_HARDWARE_DEINTERLACING, V_BOB_METHOD) && Set(V_GRAB_SCALE, 0.5));
    EXPECT_TRUE(Grab(buffer_));
    ASSERT_TRUE(Set(V_GRAB_SCALE_INTERPOLATION_MODE, V_BILINEAR));
    Grab(buffer_);
    EXPECT_TRUE(FailedWith(errors::InterpolationNeedsDeinterlacing));
}

TEST_F(GrabWait, AContinuousGrabSurvivesEveryChangeThatInterruptsIt) {
    ASSERT_TRUE(OpenSmall({{"INFO_SIGNAL_TYPE", kSignalTypeAnalog}, {"ADV7441_PRIMARY_MODE", 2}}));
    ASSERT_TRUE(Set(V_CHANNEL_SETTLE_TIME, 0) && Set(V_GRAB_MODE, V_ASYNCHRONOUS));
    sim::SetClock(sim::Clock::Stepped);
    VdigGrabContinuous(digitizer_, buffer_);
    ASSERT_TRUE(NoError());
    // Expects the total number of halt requests so far, not those of the last change. The frame
    // delivered by the step proves that the grab was started again.
    const auto expectRunning = [](std::size_t halts) {
        EXPECT_EQ(sim::RequestCount(IOCTL_DIG_HALT), halts);
        EXPECT_EQ(sim::StepFrames(0), 1);
    };

    EXPECT_TRUE(Set(V_CHANNEL_SYNC, V_CH1));
    EXPECT_EQ(sim::Requests<DigitizerChannelRecord>().back().channel, 0x20002000);
    expectRunning(1);
    // This channel is refused before the running grab is touched: the number of halts stays at 1
    // and frames keep coming.
    VdigChannel(digitizer_, V_CH2);
    EXPECT_TRUE(FailedWith(errors::InvalidChannel));
    expectRunning(1);
    // A switch that failed leaves the grab stopped.
    sim::FailRequests({.code = IOCTL_DIG_CHANNEL});
    VdigChannel(digitizer_, V_DEFAULT);
    EXPECT_TRUE(FailedWith(errors::DeviceIoControlFailed));
    EXPECT_EQ(sim::RequestCount(IOCTL_DIG_HALT), 2u);
    EXPECT_EQ(sim::StepFrames(0), 0);
    // Starting a continuous grab halts the digitizer first.
    VdigGrabContinuous(digitizer_, buffer_);
    expectRunning(3);
    VdigHook(digitizer_, V_GRAB_START | V_UNHOOK, nullptr, nullptr);
    expectRunning(4);
    EXPECT_TRUE(Set(V_SOURCE_DATA_FORMAT, V_PACKED_V_YUV16_UYVY));
    expectRunning(5);

    VdigHalt(digitizer_);
    EXPECT_TRUE(NoError());
    ASSERT_TRUE(Set(V_SOURCE_DATA_FORMAT, V_DEFAULT));
    ExpectGrabWaitsForItsFrame();
}

} // namespace
} // namespace test
