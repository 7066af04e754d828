// Starting and stopping hook threads, on the hook that the module signals itself, so that no board is needed.

#include <gmock/gmock.h>

#include <functional>
#include <future>
#include <thread>

#include "driver/framework/cuserhook.h"
#include "foundation/uniquehandle.h"
#include "sim/common/patch.h"
#include "tests/driver/framework/baresystem.h"

namespace {

// Upper bound for waits that are expected to succeed, so the full time is spent only when a test
// fails.
constexpr DWORD kPatienceMs = 20'000;

/// Notes the buffer of each event and runs an action of the test first.
class RecordingHandler : public HookHandler {
public:
    // The event is set last, so a test that has seen WasCalled succeed may read lastBuffer and
    // whatever the action wrote. While an action blocks, the call does not count yet.
    void Call(VDDeviceSystem&, HostId, const HOOK_ELEMENT_INFO& event) override {
        if (action) {
            action();
        }
        lastBuffer = event.hostBufferId;
        SetEvent(called_.get());
    }

    /// Whether the handler has run since the last time this was asked.
    bool WasCalled(DWORD timeoutMs = kPatienceMs) const {
        // A successful wait resets the event, so each answer uses up the calls before it, and
        // several calls between two questions count as one. A timeout of 0 asks without waiting.
        return WaitForSingleObject(called_.get(), timeoutMs) == WAIT_OBJECT_0;
    }

    // Not guarded by a lock, so a test may change it only while no hook thread can be calling the
    // handler.
    std::function<void()> action;
    std::atomic<HostId> lastBuffer = 0;

private:
    const UniqueHandle called_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

class UserHook : public test::BareSystemSimulation {
protected:
    // A hook type is its kind combined with the number of the digitizer. The digitizer must exist
    // first, and index_ must stay declared before hookType_, which is computed from it.
    UserHook() : index_(system_.AddDigitizer().GetProperty01()), hookType_(kKernelHookGrabEnd | index_) {}

    bool Start(std::uint64_t hookType, const std::shared_ptr<RecordingHandler>& handler) {
        return hooks_.StartHookThread(hookType, handler, V_DEFAULT_HOST, thread_);
    }
    // Raises the signal directly on the digitizer's record, so the hook thread wakes without a
    // kernel driver.
    void Signal(HostId buffer) { system_.FindDigitizer(index_)->FrameHookSignal().Signal(index_, buffer); }

    const std::int64_t index_;
    const std::uint64_t hookType_;
    // Declared last and so destroyed first, while the system that it refers to still exists.
    CUserHook hooks_{system_};
};

TEST_F(UserHook, EachStopEndsTheOldestThreadOfItsType) {
    EXPECT_FALSE(hooks_.StopHookThread(hookType_));
    EXPECT_EQ(TakeError(), ErrorId{}) << "stopping a type that has no thread is no error";

    const auto first = std::make_shared<RecordingHandler>();
    const auto second = std::make_shared<RecordingHandler>();
    ASSERT_TRUE(Start(hookType_, first));
    ASSERT_TRUE(Start(hookType_, second));
    Signal(10);
    EXPECT_TRUE(first->WasCalled());

    // Two threads now serve the same type. This stop must end the one that was started first, so
    // the next signal has to reach second.
    EXPECT_TRUE(hooks_.StopHookThread(hookType_));
    Signal(11);
    EXPECT_TRUE(second->WasCalled());
    EXPECT_EQ(second->lastBuffer, 11);
    // The first call was used up by the question above, so true here would mean that the stopped
    // thread ran again.
    EXPECT_FALSE(first->WasCalled(0));

    // Two starts allow exactly two stops. The third finds no thread, returns false and leaves no
    // error.
    EXPECT_TRUE(hooks_.StopHookThread(hookType_));
    EXPECT_FALSE(hooks_.StopHookThread(hookType_));
    EXPECT_EQ(TakeError(), ErrorId{});
}

TEST_F(UserHook, AHandlerMayStopItsOwnHook) {
    const auto handler = std::make_shared<RecordingHandler>();
    bool stopped = false;
    // This stop runs on the very thread that it ends. Waiting there for the thread to finish would
    // never return, so the stop has to succeed without that wait.
    handler->action = [&] { stopped = hooks_.StopHookThread(hookType_); };
    ASSERT_TRUE(Start(hookType_, handler));
    Signal(10);
    ASSERT_TRUE(handler->WasCalled());
    EXPECT_TRUE(stopped);
    // The record must have left the list at once, although its thread was still running when it
    // was stopped.
    EXPECT_FALSE(hooks_.StopHookThread(hookType_));

    // The retired record is freed later; the fixture finds its host objects gone at the end.
    handler->action = nullptr;
    ASSERT_TRUE(Start(hookType_, handler));
    Signal(11);
    EXPECT_TRUE(handler->WasCalled());
}

TEST_F(UserHook, AStopAwaitsAHandlerWithoutHoldingTheListLock) {
    // The handler returns only once another thread has seen its record go, which takes the list lock.
    const UniqueHandle entered = CreateManualResetEvent();
    const UniqueHandle seen = CreateManualResetEvent();
    const auto handler = std::make_shared<RecordingHandler>();
    // Starts as a failure, so the check at the end cannot pass unless the handler's wait has
    // really succeeded.
    std::atomic<DWORD> released = WAIT_FAILED;
    handler->action = [&] {
        SetEvent(entered.get());
        // If the stop held the list lock while it waits for this handler, the watcher could not
        // see the record go, and this wait would end in a timeout.
        released = WaitForSingleObject(seen.get(), kPatienceMs);
    };
    ASSERT_TRUE(Start(hookType_, handler));
    Signal(10);
    // The stop must not begin before the handler is running, or there would be nothing for it to
    // await.
    ASSERT_EQ(WaitForSingleObject(entered.get(), kPatienceMs), WAIT_OBJECT_0);

    // Joins at the end of the scope, before the events declared above it are closed.
    const std::jthread watcher([&] {
        while (hooks_.GetActivity(hookType_) != CUserHook::Activity::None) {
            std::this_thread::yield();
        }
        SetEvent(seen.get());
    });
    // Returns only after the handler is done, which is why released can be read right afterwards.
    EXPECT_TRUE(hooks_.StopHookThread(hookType_));
    EXPECT_EQ(released, WAIT_OBJECT_0);
}

/// A kernel driver that ends a cancelled wait only when the test completes it.
struct SlowCancellation {
    static constexpr ULONG_PTR kStatusCancelled = 0xC0000120;

    static BOOL WINAPI DeviceIoControl(HANDLE, DWORD code, void*, DWORD, void*, DWORD, DWORD*, OVERLAPPED* overlapped) {
        if (code != IOCTL_EVENT_WAIT) {
            SetLastError(ERROR_INVALID_FUNCTION);
            return FALSE;
        }
        // Imitates a request that the driver has queued: pending status, event reset,
        // ERROR_IO_PENDING. The record is published last, so that the test does not complete it
        // half prepared.
        std::atomic_ref(overlapped->Internal) = STATUS_PENDING;
        ResetEvent(overlapped->hEvent);
        pending = overlapped;
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    // Claims success but leaves the wait pending, so the record still belongs to the driver after
    // this call.
    static BOOL WINAPI CancelIo(HANDLE) { return TRUE; }
    static BOOL WINAPI GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* byteCount, BOOL wait) {
        // A blocking query means that the stopped thread has begun to wait for its cancelled
        // request.
        if (wait) {
            SetEvent(awaiting.get());
        }
        // Looked up by name so that the call reaches the system's function and not this
        // replacement. That function works on the status and event that the test fills in by hand.
        static const auto real = reinterpret_cast<decltype(&::GetOverlappedResult)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetOverlappedResult")));
        return real(file, overlapped, byteCount, wait);
    }

    static inline std::atomic<OVERLAPPED*> pending = nullptr;
    static inline UniqueHandle awaiting;
};

TEST_F(UserHook, AStoppedThreadAwaitsTheCancellationOfItsWait) {
    SlowCancellation::awaiting = CreateManualResetEvent();
    const sim::ScopedRedirect requests("DeviceIoControl", &SlowCancellation::DeviceIoControl);
    const sim::ScopedRedirect cancels("CancelIo", &SlowCancellation::CancelIo);
    const sim::ScopedRedirect results("GetOverlappedResult", &SlowCancellation::GetOverlappedResult);
    ASSERT_TRUE(Start(kKernelHookGrabStart, std::make_shared<RecordingHandler>()));

    // The kernel driver may write to the request and the overlapped record until the cancelled wait has ended.
    auto stop = std::async(std::launch::async, [&] { return hooks_.StopHookThread(kKernelHookGrabStart); });
    ASSERT_EQ(WaitForSingleObject(SlowCancellation::awaiting.get(), kPatienceMs), WAIT_OBJECT_0);
    // The hook thread is now inside its blocking query, and the stop must not have returned yet.
    EXPECT_EQ(stop.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    OVERLAPPED* const overlapped = SlowCancellation::pending;
    // The status goes in before the event is set, as the woken thread reads it at once.
    std::atomic_ref(overlapped->Internal) = SlowCancellation::kStatusCancelled;
    SetEvent(overlapped->hEvent);
    EXPECT_TRUE(stop.get());
    SlowCancellation::awaiting.reset();
}

/// A kernel driver whose waits the test completes, and whose next completion may read as failed.
struct ScriptedCompletion {
    static constexpr ULONG_PTR kStatusCancelled = 0xC0000120;

    static BOOL WINAPI DeviceIoControl(HANDLE, DWORD, void*, DWORD, void*, DWORD, DWORD*, OVERLAPPED* overlapped) {
        std::atomic_ref(overlapped->Internal) = STATUS_PENDING;
        ResetEvent(overlapped->hEvent);
        pending = overlapped;
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    static BOOL WINAPI CancelIo(HANDLE) {
        // The cancelled wait ends at once here, so a stop needs no help from the test.
        Complete(kStatusCancelled);
        return TRUE;
    }
    static BOOL WINAPI GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* byteCount, BOOL wait) {
        // The exchange uses the planted error up, so it affects one query at most. A blocking
        // query discards it and gets the real result.
        if (const DWORD error = failure.exchange(ERROR_SUCCESS); !wait && error != ERROR_SUCCESS) {
            SetLastError(error);
            return FALSE;
        }
        static const auto real = reinterpret_cast<decltype(&::GetOverlappedResult)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetOverlappedResult")));
        return real(file, overlapped, byteCount, wait);
    }

    static void Complete(ULONG_PTR status = 0) {
        // Taking the pointer out lets each queued wait complete once. Without a queued wait the
        // call does nothing.
        if (OVERLAPPED* const overlapped = pending.exchange(nullptr)) {
            std::atomic_ref(overlapped->Internal) = status;
            SetEvent(overlapped->hEvent);
        }
    }

    static inline std::atomic<OVERLAPPED*> pending = nullptr;
    static inline std::atomic<DWORD> failure = ERROR_SUCCESS;
};

TEST_F(UserHook, OnlyAWaitThatEndsInFailureDropsItsEvent) {
    const sim::ScopedRedirect requests("DeviceIoControl", &ScriptedCompletion::DeviceIoControl);
    const sim::ScopedRedirect cancels("CancelIo", &ScriptedCompletion::CancelIo);
    const sim::ScopedRedirect results("GetOverlappedResult", &ScriptedCompletion::GetOverlappedResult);

    // Still pending: served as it is, and the thread goes on.
    const auto handler = std::make_shared<RecordingHandler>();
    ASSERT_TRUE(Start(kKernelHookGrabStart, handler));
    ScriptedCompletion::failure = ERROR_IO_PENDING;
    // Has an effect only if a wait is queued, so Start must not return before its thread has
    // queued one.
    ScriptedCompletion::Complete();
    EXPECT_TRUE(handler->WasCalled());
    // Likewise, the thread must have queued its next wait by the time its handler has run.
    ScriptedCompletion::Complete();
    EXPECT_TRUE(handler->WasCalled());
    EXPECT_TRUE(hooks_.StopHookThread(kKernelHookGrabStart));
    EXPECT_THAT(sim::HostErrorReports(), testing::IsEmpty());

    // Failed: the event is lost, which the host hears of, and the thread ends.
    ASSERT_TRUE(Start(kKernelHookGrabStart, handler));
    ScriptedCompletion::failure = ERROR_GEN_FAILURE;
    ScriptedCompletion::Complete();
    ASSERT_TRUE(sim::WaitForHostErrorReports(1, kPatienceMs));
    EXPECT_EQ(sim::HostErrorReports()[0].code, errors::DroppedInterrupt.code);
    // The thread has ended by itself, but its record stays listed until it is stopped, so the stop
    // still succeeds.
    EXPECT_TRUE(hooks_.StopHookThread(kKernelHookGrabStart));
    EXPECT_FALSE(handler->WasCalled(0));
}

TEST_F(UserHook, AThreadTellsThatItIsAHookThread) {
    const auto handler = std::make_shared<RecordingHandler>();
    std::array<bool, 3> inHook{};
    handler->action = [&] {
        // Asks for the thread's own type, for any type, and for another type, which must be denied
        // even on a hook thread.
        inHook = {hooks_.IsInHookThread(hookType_), hooks_.IsInHookThread(CUserHook::kAnyHookType),
                  hooks_.IsInHookThread(hookType_ + 1)};
    };
    ASSERT_TRUE(Start(hookType_, handler));
    // The test's own thread is none, even while a hook thread is running.
    EXPECT_FALSE(hooks_.IsInHookThread(CUserHook::kAnyHookType));
    Signal(10);
    ASSERT_TRUE(handler->WasCalled());
    EXPECT_THAT(inHook, testing::ElementsAre(true, true, false));
}

TEST_F(UserHook, AHookOfAnUnknownTypeWaitsOnlyForItsStop) {
    constexpr std::uint64_t kUnknownType = kKernelHookSystem | 1;
    const auto handler = std::make_shared<RecordingHandler>();
    // An unknown type is no error: the thread starts, stays idle without calling the handler, and
    // can be stopped as usual.
    ASSERT_TRUE(Start(kUnknownType, handler));
    EXPECT_EQ(TakeError(), ErrorId{});
    EXPECT_TRUE(hooks_.StopHookThread(kUnknownType));
    EXPECT_FALSE(handler->WasCalled(0));
}

TEST_F(UserHook, AHookThatNoDigitizerCanSignalDoesNotStart) {
    const auto handler = std::make_shared<RecordingHandler>();
    // The fixture has added a single digitizer, so the next number belongs to none. The failed
    // start must also leave no record, which the stop confirms by finding nothing.
    EXPECT_FALSE(Start(kKernelHookGrabEnd | (index_ + 1), handler));
    EXPECT_EQ(TakeError(), errors::DroppedInterrupt);
    EXPECT_FALSE(hooks_.StopHookThread(kKernelHookGrabEnd | (index_ + 1)));
}

} // namespace
