// The module loaded, used and unloaded again and again, and processes that end while it still holds a system.

#include "sim/board/control.h"
#include "tests/driver/grab/grabfixture.h"
#include "tests/faults/smallinput.h"
#include "tests/support/handlebaseline.h"
#include "tests/support/handlecount.h"

#include <windows.h>

#include <cstdlib>
#include <set>
#include <thread>

namespace test {
namespace {

/// Fails for a thread, other than those given, that is still running once the others have had time to end: a thread
/// that a stand-in lets go is still on its way out when its object has gone.
testing::AssertionResult NoThreadsBut(const std::set<DWORD>& kept) {
    if (const DWORD running = WaitForThreadsToEnd(kept, sim::kPatience.count()))
        return testing::AssertionFailure() << "thread " << running << " is left running";
    return testing::AssertionSuccess();
}

/// The thread-local storage slot that the next TlsAlloc gives, the lowest that is free: a slot that a life of the
/// module keeps raises it.
DWORD NextStorageSlot() {
    const DWORD slot = TlsAlloc();
    TlsFree(slot);
    return slot;
}

VYX_INT Ignore(VYX_INT, VYX_ID, void*) {
    return 0;
}

class Reload : public Simulation {
protected:
    Reload() { sim::SetClock(sim::Clock::Unpaced); }

    /// One life of the module: a system with a hooked digitizer grabs a frame and sets a feature, all is freed, and
    /// the host unloads the module.
    void Live() {
        {
            const VyxSystem system = AllocSystem();
            const VyxDigitizer digitizer = AllocDigitizer(system, dataFormat_.c_str());
            const VyxBuffer buffer = AllocGrabBuffer(system, kSmallWidth, kSmallHeight);
            VdigHook(digitizer, V_GRAB_END, Ignore, nullptr);
            constexpr std::int64_t kTimeout = 1000;
            VdigControlFeature(digitizer, V_FEATURE_VALUE, L"VdigControl:V_GRAB_TIMEOUT", V_TYPE_INT64, &kTimeout);
            VdigGrab(digitizer, buffer);
            ASSERT_TRUE(NoError());
            EXPECT_TRUE(Shows(buffer, Pattern(kSmallWidth, kSmallHeight, 0)));
        }
        sim::UnloadModule();
        EXPECT_EQ(GetModuleHandleW(L"vyxtarvikhd.dll"), nullptr);
    }

    TempFolder folder_;
    const std::wstring dataFormat_ = WriteSmallInputDcf(folder_);
};

TEST_F(Reload, EachLifeGivesBackItsThreadsHandlesAndStorageSlots) {
    // The first lives load what stays loaded, such as the system's own libraries.
    constexpr int kWarmUps = 2;
    constexpr int kLives = 10;
    for (int life = 0; life < kWarmUps; ++life)
        ASSERT_NO_FATAL_FAILURE(Live());
    const std::set<DWORD> threads = ThreadIds();
    const HandleBaseline handles = TakeHandleBaseline();
    const DWORD slot = NextStorageSlot();
    for (int life = 0; life < kLives; ++life)
        ASSERT_NO_FATAL_FAILURE(Live());
    EXPECT_TRUE(NoThreadsBut(threads));
    // A life that kept its event would keep one each time.
    EXPECT_TRUE(HoldsTheHandlesOf(handles));
    // A process has about a thousand slots, so a life that kept one would end a host that reloads the module often.
    EXPECT_EQ(NextStorageSlot(), slot);
}

using ReloadDeathTest = Reload;

/// Ends the process with a failure unless a grab is queued on the input, for a case that must end while one is.
void RequireQueuedGrab(sim::Input input) {
    if (!sim::WaitForQueuedGrabs(input)) {
        std::fprintf(stderr, "No grab is pending.\n");
        std::exit(2);
    }
}

/// How a process that still holds the module's objects ends.
enum class Ending {
    Exit,            ///< The main thread calls exit, which runs the static destructors.
    ExitFromAThread, ///< Another thread ends the process while the main thread waits in a grab.
    ExitProcess,     ///< Without the runtime's clean-up.
};

TEST_F(ReloadDeathTest, AProcessEndsWithSystemsStillAllocated) {
    sim::SetBoards({{}, {}});
    for (const Ending ending : {Ending::Exit, Ending::ExitFromAThread, Ending::ExitProcess}) {
        SCOPED_TRACE(static_cast<int>(ending));
        const auto live = [&] {
            // Both boards, a hook thread each, a grab pending on one and a continuous grab on the other.
            const VYX_ID stalled = AllocSystem(V_DEV0).Release();
            const VYX_ID running = AllocSystem(V_DEV1).Release();
            const VYX_ID waiting = VdigAlloc(stalled, V_DEV0, dataFormat_.c_str(), V_DEFAULT);
            const VYX_ID grabbing = VdigAlloc(running, V_DEV0, dataFormat_.c_str(), V_DEFAULT);
            for (const VYX_ID digitizer : {waiting, grabbing})
                VdigHook(digitizer, V_GRAB_END, Ignore, nullptr);
            VdigGrabContinuous(grabbing, AllocGrabBuffer(running, kSmallWidth, kSmallHeight).Release());
            sim::SetStalled(sim::Input(V_DEV0, 0), true);
            VdigControl(waiting, V_GRAB_TIMEOUT, V_INFINITE);
            const VYX_ID buffer = AllocGrabBuffer(stalled, kSmallWidth, kSmallHeight).Release();
            if (const testing::AssertionResult ready = NoError(); !ready) {
                std::fprintf(stderr, "%s\n", ready.message());
                std::exit(1);
            }
            switch (ending) {
            case Ending::Exit:
                VdigControl(waiting, V_GRAB_MODE, V_ASYNCHRONOUS);
                VdigGrab(waiting, buffer);
                RequireQueuedGrab(sim::Input(V_DEV0, 0));
                std::exit(0);
            case Ending::ExitFromAThread:
                std::thread([] {
                    RequireQueuedGrab(sim::Input(V_DEV0, 0));
                    std::exit(0);
                }).detach();
                VdigGrab(waiting, buffer);
                std::exit(1);
            case Ending::ExitProcess:
                VdigControl(waiting, V_GRAB_MODE, V_ASYNCHRONOUS);
                VdigGrab(waiting, buffer);
                RequireQueuedGrab(sim::Input(V_DEV0, 0));
                ExitProcess(0);
            }
        };
        EXPECT_EXIT(live(), testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace test
