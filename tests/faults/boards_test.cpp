// Threads on two boards at once, while inputs lose their signal and a hook stalls: no call hangs, and no grab that
// reports success leaves a frame in its buffer that is stale, torn or missing.

#include "driver/kernel/requestcodes.h"
#include "foundation/scopeguard.h"
#include "sim/board/control.h"
#include "tests/driver/grab/grabfixture.h"
#include "tests/faults/boundedrun.h"
#include "tests/faults/smallinput.h"
#include "tests/support/latch.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace test {
namespace {

constexpr int kBoards = 2;
constexpr int kThreads = 4; ///< Two on each board, each with an input of its own.
constexpr int kCallsPerThread = 200;
/// Milliseconds. A grab that finds no signal gives up soon, so the threads keep moving while a cable is out.
constexpr std::int64_t kGrabTimeout = 20;
/// Calls that the other threads make while a hook is held.
constexpr int kCallsWhileHeld = 24;
/// The board clears a buffer to this before each grab, so that a grab that wrote nothing cannot pass.
constexpr double kUnwritten = 0;

sim::Input InputOf(int thread) {
    return sim::Input(thread / kBoards, thread % kBoards);
}

/// Holds one grab-end hook at a time, until the other threads have made some calls or every one of them that is still
/// running waits in a free, which may rightly wait for the hook. The threads report their calls here.
class HookStall {
public:
    /// In a hook: holds it when a hold is asked for.
    void Hook() {
        std::unique_lock guard(lock_);
        if (!armed_)
            return;
        armed_ = false;
        held_ = true;
        changed_.notify_all();
        changed_.wait(guard, [this] { return !held_; });
    }

    void CallDone() {
        Change([this] { ++calls_; });
    }
    void FreeBegins() {
        Change([this] { ++freeing_; });
    }
    void FreeEnds() {
        Change([this] { --freeing_; });
    }
    void ThreadEnds() {
        Change([this] { ++ended_; });
    }

    /// Holds the next hook that runs, and lets it go again. False once every thread has ended; the process ends on a
    /// deadlock.
    bool HoldOnce(const std::function<std::string()>& describe) {
        std::unique_lock guard(lock_);
        armed_ = true;
        if (!changed_.wait_for(guard, sim::kPatience, [this] { return held_ || ended_ == kThreads; }))
            EndOnHang("The threads (" + describe() + ")");
        if (!held_) {
            armed_ = false;
            return false;
        }
        const int target = calls_ + kCallsWhileHeld;
        if (!changed_.wait_for(guard, sim::kPatience,
                               [&] { return calls_ >= target || ended_ + freeing_ == kThreads; }))
            EndOnHang("A thread held up by a stalled hook (" + describe() + ")");
        held_ = false;
        changed_.notify_all();
        return true;
    }

private:
    void Change(const auto& change) {
        const std::lock_guard guard(lock_);
        change();
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool held_ = false;
    int calls_ = 0;
    int freeing_ = 0;
    int ended_ = 0;
};

VYX_INT StallHook(VYX_INT, VYX_ID, void* stall) {
    static_cast<HookStall*>(stall)->Hook();
    return 0;
}

/// One thread's own digitizer and buffers on one input, and its seeded calls. Only the owner aborts its grabs, since a
/// grab that another thread aborts ends without error and without a frame.
class Worker {
public:
    Worker(int index, VYX_ID system, std::wstring dataFormat, HookStall& stall)
        : input_(InputOf(index)), system_(system), dataFormat_(std::move(dataFormat)), stall_(stall), random_(index) {}

    void Run() {
        NewBuffers();
        NewDigitizer();
        for (int call = 0; call < kCallsPerThread; ++call) {
            Call();
            stall_.CallDone();
        }
        FreeDigitizer();
        stall_.ThreadEnds();
    }

    int GoodFrames() const { return goodFrames_; }
    const char* Doing() const { return doing_; }

private:
    void Call() {
        const ScopeGuard idle([this] { doing_ = "nothing"; });
        switch (random_() % 16) {
        case 0:
            return NewDigitizer();
        case 1:
            return NewBuffers();
        case 2:
        case 3:
            // A cable comes or goes on any board; more often it is in.
            return sim::SetSignalPresent(InputOf(random_() % kThreads), random_() % 3 != 0);
        case 4:
            return GrabAndAbort();
        case 5:
            return SetTimeoutByFeature();
        default:
            return GrabAndCheck();
        }
    }

    /// The free may rightly wait for a hook that is held.
    void FreeDigitizer() {
        doing_ = "freeing its digitizer";
        stall_.FreeBegins();
        digitizer_.Reset();
        stall_.FreeEnds();
        lastFrame_.reset();
    }

    void NewDigitizer() {
        FreeDigitizer();
        doing_ = "allocating a digitizer";
        digitizer_.Reset(VdigAlloc(system_, input_.device, dataFormat_.c_str(), V_DEFAULT));
        if (!digitizer_)
            return;
        doing_ = "setting a time-out";
        VdigControl(digitizer_, V_GRAB_TIMEOUT, kGrabTimeout);
        doing_ = "hooking";
        VdigHook(digitizer_, V_GRAB_END, StallHook, &stall_);
    }

    void NewBuffers() {
        doing_ = "new buffers";
        checked_.Reset(VbufAllocColor(system_, 3, kSmallWidth, kSmallHeight, 8 | V_UNSIGNED,
                                      V_IMAGE | V_GRAB | V_PACKED | V_BGR32));
        aborted_.Reset(VbufAllocColor(system_, 3, kSmallWidth, kSmallHeight, 8 | V_UNSIGNED,
                                      V_IMAGE | V_GRAB | V_PACKED | V_BGR32));
    }

    void GrabAndAbort() {
        doing_ = "an aborted grab";
        VdigControl(digitizer_, V_GRAB_MODE, random_() % 2 ? V_ASYNCHRONOUS : V_ASYNCHRONOUS_QUEUED);
        VdigGrab(digitizer_, aborted_);
        VdigGrabAbort(digitizer_);
        VdigControl(digitizer_, V_GRAB_MODE, V_SYNCHRONOUS);
    }

    void SetTimeoutByFeature() {
        doing_ = "a feature";
        VdigControlFeature(digitizer_, V_FEATURE_VALUE, L"VdigControl:V_GRAB_TIMEOUT", V_TYPE_INT64, &kGrabTimeout);
    }

    /// A grab that succeeds must leave the next frame of its digitizer, whole.
    void GrabAndCheck() {
        if (!digitizer_ || !checked_)
            return;
        doing_ = "a checked grab";
        VbufClear(checked_, kUnwritten);
        VdigGrab(digitizer_, checked_);
        if (!NoError())
            return;
        const int frame = FrameIn(checked_);
        constexpr int kFrameModulus = 256;
        const int advance = lastFrame_ ? (frame - *lastFrame_ + kFrameModulus) % kFrameModulus : 1;
        EXPECT_TRUE(advance > 0 && advance < kFrameModulus / 2)
            << "board " << input_.board << " input " << input_.device << ": frame " << frame << " after "
            << *lastFrame_;
        EXPECT_TRUE(Shows(checked_, Pattern(kSmallWidth, kSmallHeight, frame)))
            << "board " << input_.board << " input " << input_.device << " frame " << frame;
        lastFrame_ = frame;
        ++goodFrames_;
    }

    const sim::Input input_;
    const VYX_ID system_;
    const std::wstring dataFormat_;
    HookStall& stall_;
    std::mt19937 random_;
    VyxDigitizer digitizer_;
    VyxBuffer checked_;
    VyxBuffer aborted_;
    std::optional<int> lastFrame_;
    int goodFrames_ = 0;
    std::atomic<const char*> doing_ = "nothing";
};

class Boards : public Simulation {
protected:
    Boards() {
        sim::SetBoards({{}, {}});
        sim::SetClock(sim::Clock::Unpaced);
    }

    void SetUp() override {
        for (int board = 0; board < kBoards; ++board) {
            systems_[board] = AllocSystem(board);
            ASSERT_TRUE(NoError());
        }
    }

    VYX_ID SystemOf(int thread) const { return systems_[InputOf(thread).board]; }

    TempFolder folder_;
    const std::wstring dataFormat_ = WriteSmallInputDcf(folder_);
    std::array<VyxSystem, kBoards> systems_;
};

TEST_F(Boards, ThreadsOnTwoBoardsNeitherHangNorPassABadFrame) {
    HookStall stall;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int index = 0; index < kThreads; ++index)
        workers.push_back(std::make_unique<Worker>(index, SystemOf(index), dataFormat_, stall));
    {
        std::vector<std::jthread> threads;
        for (const auto& worker : workers)
            threads.emplace_back([&worker] { worker->Run(); });
        int holds = 0;
        const auto describe = [&] {
            std::string text;
            for (int index = 0; index < kThreads; ++index)
                text += (index ? ", " : "") + std::to_string(index) + " in " + workers[index]->Doing();
            return text;
        };
        while (stall.HoldOnce(describe))
            ++holds;
        EXPECT_GT(holds, 0);
    }
    for (int index = 0; index < kThreads; ++index)
        EXPECT_GT(workers[index]->GoodFrames(), 0) << "thread " << index;
    workers.clear();

    // Every input works again once its cable is back.
    for (int index = 0; index < kThreads; ++index) {
        sim::SetSignalPresent(InputOf(index), true);
        const VyxDigitizer digitizer(VdigAlloc(SystemOf(index), InputOf(index).device, dataFormat_.c_str(), V_DEFAULT));
        const VyxBuffer buffer = AllocGrabBuffer(SystemOf(index), kSmallWidth, kSmallHeight);
        VdigGrab(digitizer, buffer);
        EXPECT_TRUE(NoError());
        EXPECT_TRUE(Shows(buffer, Pattern(kSmallWidth, kSmallHeight, 0)));
    }
}

/// Freeing a digitizer waits for its hooks, which may themselves allocate and free digitizers of the same system.
TEST_F(Boards, AHookMayAllocateADigitizerWhileItsOwnIsFreed) {
    struct Hook {
        VYX_ID system;
        const wchar_t* dataFormat;
        std::atomic<bool> first = true;
        Latch entered{1};
        Latch freeing{1};
        std::size_t controlsAtFree = 0;
        std::atomic<bool> allocated = false;
    } hook{systems_[0], dataFormat_.c_str()};
    const HostHookFunction allocate = [](VYX_INT, VYX_ID, void* data) -> VYX_INT {
        auto& hook = *static_cast<Hook*>(data);
        if (hook.first.exchange(false)) {
            hook.entered.count_down();
            hook.freeing.wait();
            // The free stops the input before it waits for this thread.
            EXPECT_TRUE(sim::WaitForRequests(IOCTL_DIG_CONTROL, hook.controlsAtFree + 1));
            const VyxDigitizer other(VdigAlloc(hook.system, V_DEV1, hook.dataFormat, V_DEFAULT));
            hook.allocated = static_cast<bool>(other);
        }
        return 0;
    };
    VyxDigitizer digitizer(VdigAlloc(systems_[0], V_DEV0, dataFormat_.c_str(), V_DEFAULT));
    const VyxBuffer buffer = AllocGrabBuffer(systems_[0], kSmallWidth, kSmallHeight);
    VdigHook(digitizer, V_GRAB_END, allocate, &hook);
    VdigGrab(digitizer, buffer);
    ASSERT_TRUE(NoError());
    hook.entered.wait();
    hook.controlsAtFree = sim::RequestCount(IOCTL_DIG_CONTROL);
    hook.freeing.count_down();
    RunOrEnd("Freeing a digitizer whose hook allocates another", [&] {
        digitizer.Reset();
        EXPECT_TRUE(NoError());
    });
    EXPECT_TRUE(hook.allocated);
}

enum class Owned { Digitizer, Buffer };

TEST_F(Boards, FreeingOnesOwnObjectDuringAPendingGrabReturns) {
    // On the second board, with the first board's system open beside it.
    const sim::Input input(V_DEV1, 1);
    for (const VYX_INT mode : {V_ASYNCHRONOUS, V_ASYNCHRONOUS_QUEUED}) {
        for (const Owned owned : {Owned::Digitizer, Owned::Buffer}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", object " << static_cast<int>(owned));
            systems_[input.board].Reset();
            sim::SetStalled(input, true);
            RunOrEnd("Freeing an object during its pending grab", [&] {
                VyxSystem system = AllocSystem(input.board);
                VyxDigitizer digitizer(VdigAlloc(system, input.device, dataFormat_.c_str(), V_DEFAULT));
                VyxBuffer buffer = AllocGrabBuffer(system, kSmallWidth, kSmallHeight);
                VdigControl(digitizer, V_GRAB_MODE, mode);
                VdigGrab(digitizer, buffer);
                ASSERT_TRUE(NoError());
                ASSERT_TRUE(sim::WaitForQueuedGrabs(input));
                if (owned == Owned::Digitizer) {
                    digitizer.Reset();
                    EXPECT_TRUE(NoError());
                    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);
                } else {
                    // The board grabs into its own memory, so the grab may still end; its copy then finds no buffer.
                    buffer.Reset();
                    EXPECT_TRUE(NoError());
                }
                sim::SetStalled(input, false);
                // The freed buffer's number is free again when the hook thread hears of the grab's end.
                if (owned == Owned::Buffer) {
                    EXPECT_TRUE(sim::WaitForGrabsHandled(input));
                }

                // What is left still grabs.
                if (!digitizer)
                    digitizer.Reset(VdigAlloc(system, input.device, dataFormat_.c_str(), V_DEFAULT));
                VdigControl(digitizer, V_GRAB_MODE, V_SYNCHRONOUS);
                const VyxBuffer next = AllocGrabBuffer(system, kSmallWidth, kSmallHeight);
                VdigGrab(digitizer, next);
                EXPECT_TRUE(NoError());
                EXPECT_TRUE(Shows(next, Pattern(kSmallWidth, kSmallHeight, FrameIn(next))));
            });
        }
    }
}

/// What a buffer holds that no grab has written.
constexpr std::uint8_t kMark = 77;

/// Buffers smaller than the image take their frame through an internal grab buffer.
constexpr int kCroppedWidth = kSmallWidth / 2;
constexpr int kCroppedHeight = kSmallHeight / 2;

/// Counts the calls of a hook.
VYX_INT CountCall(VYX_INT, VYX_ID, void* calls) {
    ++*static_cast<std::atomic<int>*>(calls);
    return 0;
}

TEST_F(Boards, AFreedBuffersPendingGrabLeavesTheBufferThatTakesItsNumberAlone) {
    const sim::Input input(V_DEV1, 1);
    sim::SetStalled(input, true);
    RunOrEnd("A grab whose buffer was freed and replaced while it was pending", [&] {
        const VyxDigitizer digitizer(VdigAlloc(systems_[input.board], input.device, dataFormat_.c_str(), V_DEFAULT));
        std::atomic<int> grabEnds = 0;
        VdigHook(digitizer, V_GRAB_END, CountCall, &grabEnds);
        VdigControl(digitizer, V_GRAB_MODE, V_ASYNCHRONOUS);
        VyxBuffer freed = AllocGrabBuffer(systems_[input.board], kCroppedWidth, kCroppedHeight);
        VdigGrab(digitizer, freed);
        ASSERT_TRUE(NoError());
        ASSERT_TRUE(sim::WaitForQueuedGrabs(input));
        freed.Reset();

        // Made while the grab is still pending, so that it takes the freed buffer's place in the system's table.
        const VyxBuffer next = AllocGrabBuffer(systems_[input.board], kCroppedWidth, kCroppedHeight);
        VbufClear(next, kMark);
        std::atomic<int> modified = 0;
        VbufHook(next, V_MODIFIED_BUFFER, CountCall, &modified);
        sim::SetStalled(input, false);
        ASSERT_TRUE(sim::WaitForGrabsHandled(input));
        EXPECT_TRUE(Shows(next, [](int, int) { return sim::Rgb{kMark, kMark, kMark}; }));
        EXPECT_EQ(modified, 0) << "the old grab's end was reported as the new buffer's";

        // Its own grab still works, and is heard of once. The hook thread reports it after the grab's end.
        VdigGrab(digitizer, next);
        VdigGrabWait(digitizer, V_GRAB_END);
        ASSERT_TRUE(sim::WaitForGrabsHandled(input));
        EXPECT_TRUE(NoError());
        EXPECT_TRUE(Shows(next, Pattern(kSmallWidth, kSmallHeight, FrameIn(next))));
        EXPECT_EQ(modified, 1);
        // The frame hook runs on a thread of its own, so its second call may not have come yet.
        EXPECT_LE(grabEnds, 1) << "the old grab's frame hook ran for the new buffer";
    });
}

} // namespace
} // namespace test
