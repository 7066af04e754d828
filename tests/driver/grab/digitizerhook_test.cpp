/*
 * Hooks functions to digitizer events and checks when they are called, what the event tells them,
 * and that their threads disappear again. A Listener passes itself as the hook's user data; the
 * hook's thread runs its action and then releases a semaphore, on which the test thread waits.
 * Because the hook holds the listener's address, a listener has to outlive its hook. Counts of
 * live host threads, taken before hooking, serve as the baseline for leaks.
 */
#include "driver/kernel/digitizerrecords.h"
#include "foundation/uniquehandle.h"
#include "tests/driver/grab/grabfixture.h"

#include <gmock/gmock.h>

#include <future>

namespace test {
namespace {

/// Runs an action for each event of a hook, and lets the test wait for those runs.
class Listener {
public:
    explicit Listener(std::function<void(VYX_INT hookType, VYX_ID event)> action = [](VYX_INT, VYX_ID) {})
        : action_(std::move(action)) {}

    testing::AssertionResult Hook(VYX_ID digitizer, VYX_INT hookType) {
        VdigHook(digitizer, hookType, Call, this);
        return NoError();
    }
    // Takes one semaphore count for each expected call, and the patience applies to each wait
    // anew. It gives up at the first timeout, so false means that fewer than count calls came.
    bool Await(int count = 1) {
        while (count > 0 && WaitForSingleObject(calls_.get(), sim::kPatience.count()) == WAIT_OBJECT_0)
            --count;
        return count == 0;
    }
    // Looks at this moment without waiting, so the caller first has to make sure that a late call
    // would have arrived.
    bool HasNoMoreCalls() { return WaitForSingleObject(calls_.get(), 0) == WAIT_TIMEOUT; }

private:
    static VYX_INT Call(VYX_INT hookType, VYX_ID event, void* userData) {
        auto& listener = *static_cast<Listener*>(userData);
        // The action runs before the release, so once Await returns true, the expectations inside
        // the action have been checked.
        listener.action_(hookType, event);
        return ReleaseSemaphore(listener.calls_.get(), 1, nullptr);
    }

    const std::function<void(VYX_INT, VYX_ID)> action_;
    // Starts at zero, so a wait succeeds only after a finished call.
    const UniqueHandle calls_{CreateSemaphoreW(nullptr, 0, MAXLONG, nullptr)};
};

class DigitizerHook : public GrabSimulation {
protected:
    static auto HostThreads() {
        return std::ranges::count(sim::LiveHostObjects(), V_THREAD, &sim::LiveHostObject::type);
    }
};

TEST_F(DigitizerHook, EachHookHearsOfEveryFrameUntilItIsUnhooked) {
    // With these registers the field hooks are accepted; with the plain small input the next test
    // sees V_GRAB_FIELD_END_ODD refused.
    ASSERT_TRUE(OpenSmall({{"INFO_CAM", 1}, {"INFO_TYPE", 0x10}}, V_DEV1));
    ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS_QUEUED));
    const VYX_ID buffer = NewBuffer();
    const auto threads = HostThreads();
    for (const VYX_INT type :
         {V_GRAB_START, V_GRAB_FRAME_START, V_GRAB_FIELD_END_ODD, V_GRAB_FIELD_END_EVEN, V_GRAB_HOOK_13, V_GRAB_END}) {
        SCOPED_TRACE(type);
        Listener listener([&](VYX_INT hookType, VYX_ID) { EXPECT_EQ(hookType, type); });
        ASSERT_TRUE(listener.Hook(digitizer_, type));
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(Grab(buffer));
        EXPECT_TRUE(listener.Await(20));
        // A start hook may have had its 20 calls while the last frame is still being grabbed.
        // Waiting for its end keeps that frame's events out of the check after unhooking.
        VdigGrabWait(digitizer_, V_GRAB_END);

        // Null user data unhooks as well as the flag does.
        VdigHook(digitizer_, type == V_GRAB_END ? type : type | V_UNHOOK, nullptr,
                 type == V_GRAB_END ? nullptr : &listener);
        EXPECT_EQ(HostThreads(), threads);
        EXPECT_TRUE(Grab(buffer));
        VdigGrabWait(digitizer_, V_GRAB_END);
        // Await has used up the 20 counts, so anything left would come from the extra grab.
        EXPECT_TRUE(listener.HasNoMoreCalls());
    }
}

TEST_F(DigitizerHook, ARefusedHookStartsNoThread) {
    ASSERT_TRUE(OpenSmall());
    const auto threads = HostThreads();
    Listener listener;
    for (const VYX_INT type : {V_GRAB_FIELD_END_ODD, VYX_INT{8}}) {
        listener.Hook(digitizer_, type);
        EXPECT_TRUE(FailedWith(errors::InvalidDigitizerHookType));
    }
    // The hook type is valid this time, but the first thread allocation fails. Hooking must then
    // fail as a whole and leave the digitizer able to grab.
    sim::FailHostAllocation(1, V_THREAD);
    EXPECT_FALSE(listener.Hook(digitizer_, V_GRAB_END));
    EXPECT_EQ(HostThreads(), threads);
    EXPECT_TRUE(Grab(NewBuffer()));
}

TEST_F(DigitizerHook, TheEventDescribesItsGrab) {
    ASSERT_TRUE(OpenSmall({}, V_DEV1));
    const VYX_ID buffer = NewBuffer();
    Listener listener([&](VYX_INT, VYX_ID event) {
        EXPECT_EQ(VdigGetHookInfo(event, V_EVENT_SOURCE), V_DEV1);
        EXPECT_EQ(VdigGetHookInfo(event, V_BUFFER_ID), buffer);
        EXPECT_EQ(VdigGetHookInfo(event, V_REGION_SIZE_Y), kHeight);
        // The first element goes in as the size in bytes: 24 covers three eight-byte values, so
        // the fourth keeps its -1. It comes back as 160, the size of the full record.
        std::array<VYX_INT, 4> record{24, -1, -1, -1};
        VdigGetHookInfo(event, V_EVENT_RECORD, record.data());
        EXPECT_THAT(record, testing::ElementsAre(160, V_DEV1, buffer, -1));

        // Zero and one byte more than the full 160 are both refused.
        for (VYX_INT size : {0, 161}) {
            VdigGetHookInfo(event, V_EVENT_RECORD, &size);
            EXPECT_TRUE(FailedWith(errors::InfoTypeInvalidForHook));
        }
        // A known type that does not suit this hook and an unknown type such as 65 raise different
        // errors.
        VdigGetHookInfo(event, V_BUFFER_INDEX);
        EXPECT_TRUE(FailedWith(errors::InfoTypeInvalidForHook));
        VdigGetHookInfo(event, 65);
        EXPECT_TRUE(FailedWith(errors::InfoTypeNotSupported));
    });
    ASSERT_TRUE(listener.Hook(digitizer_, V_GRAB_HOOK_13));
    EXPECT_TRUE(Grab(buffer));
    EXPECT_TRUE(listener.Await());
    // The digitizer is a fixture member and would outlive the local listener whose address its
    // hook holds, so it is freed here first.
    digitizer_.Reset();
}

TEST_F(DigitizerHook, FreeingADigitizerStopsItsOwnHooksOnly) {
    const auto threads = HostThreads();
    Listener kept;
    Listener dropped;
    VyxDigitizer watcher = AllocDigitizer(system_, L"V_DEFAULT", V_DEV0, V_MINIMAL);
    ASSERT_TRUE(kept.Hook(watcher, V_CAMERA_PRESENT));
    ASSERT_TRUE(OpenSmall());
    // V_GRAB_END is hooked twice on purpose: the same function may be hooked again, and freeing
    // has to end both.
    for (const VYX_INT type : {V_CAMERA_PRESENT, V_GRAB_END, V_GRAB_END, V_GRAB_START})
        ASSERT_TRUE(dropped.Hook(digitizer_, type));
    digitizer_.Reset();

    sim::SetSignalPresent(0, false);
    // Waiting for the watcher's call shows that the signal change was delivered before the dropped
    // listener is checked for silence.
    EXPECT_TRUE(kept.Await());
    watcher.Reset();
    EXPECT_TRUE(dropped.HasNoMoreCalls());
    EXPECT_EQ(HostThreads(), threads);
}

TEST_F(DigitizerHook, AHookMayUseTheDigitizerWhileItIsBeingUnhooked) {
    ASSERT_TRUE(OpenSmall());
    std::promise<void> entered;
    Listener listener([&](VYX_INT, VYX_ID) {
        // A promise can be set once, so this action must not run a second time.
        entered.set_value();
        // The first hook request came from hooking, the second comes from unhooking. The action
        // therefore sets its control while the test thread is inside VdigHook, which would
        // deadlock if unhooking held a lock that Set needs.
        EXPECT_TRUE(sim::WaitForRequests(IOCTL_DIG_HOOK, 2));
        EXPECT_TRUE(Set(V_GRAB_TIMEOUT, 77));
    });
    ASSERT_TRUE(listener.Hook(digitizer_, V_CAMERA_PRESENT));
    sim::SetSignalPresent(0, false);
    entered.get_future().wait();
    VdigHook(digitizer_, V_CAMERA_PRESENT | V_UNHOOK, nullptr, nullptr);
    // Reading 77 shows that unhooking waited for the running action to finish.
    EXPECT_EQ(Get(V_GRAB_TIMEOUT), 77);
}

TEST_F(DigitizerHook, AHookMayFreeItsDigitizer) {
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS_QUEUED));
    // Ownership passes to the action, so the fixture does not free the digitizer a second time.
    const VYX_ID digitizer = digitizer_.Release();
    Listener listener([=](VYX_INT, VYX_ID) { VdigFree(digitizer); });
    ASSERT_TRUE(listener.Hook(digitizer, V_GRAB_END));
    VdigGrab(digitizer, NewBuffer());
    // The count is released after VdigFree has returned on the hook's own thread, so the digitizer
    // must be gone by the next line.
    EXPECT_TRUE(listener.Await());
    EXPECT_EQ(sim::CountLiveObjects().digitizers, 0);
}

} // namespace
} // namespace test
