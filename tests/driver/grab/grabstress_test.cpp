/*
 * Lets four threads throw random driver calls at one shared digitizer, then checks that the
 * digitizer left over still delivers a correct frame. The threads share its id in an atomic
 * variable, and one of the calls frees the digitizer and puts a new one in its place. The final
 * check starts after all threads have been joined.
 */
#include "tests/driver/grab/grabfixture.h"

#include <random>
#include <thread>

namespace test {
namespace {

using GrabStress = GrabSimulation;

VYX_INT Ignore(VYX_INT, VYX_ID, void*) {
    return 0;
}

/// Any single call may fail, since another thread may have just changed or freed the digitizer. None may hang, crash or
/// leak, and the digitizer that is left must deliver its frames.
TEST_F(GrabStress, ThreadsGrabChangeAbortAndFreeAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kCalls = 400;
    const std::wstring dataFormat = WriteDcf({{"INFO_CAM", 1}});
    std::vector<VYX_ID> buffers{NewBuffer(), NewBuffer(64, 64), NewBuffer(kWidth, kHeight, V_PACKED_V_YUV16_YUYV)};
    std::atomic<VYX_ID> current = VdigAlloc(system_, V_DEV0, dataFormat.c_str(), V_DEFAULT);

    const auto call = [&](std::mt19937& random) {
        // Read once for the whole call, so the id may be 0 or already freed by the time the driver
        // gets it.
        const VYX_ID digitizer = current;
        const auto pick = [&](auto... values) { return std::array{values...}[random() % sizeof...(values)]; };
        switch (random() % 16) {
        case 0:
            // The exchange hands the id to a single thread, so no digitizer is freed twice; a
            // thread that finds 0 leaves the replacement to the other.
            if (const VYX_ID taken = current.exchange(0)) {
                VdigFree(taken);
                current = VdigAlloc(system_, V_DEV0, dataFormat.c_str(), V_DEFAULT);
            }
            return;
        case 1:
            return VdigGrabAbort(digitizer);
        case 2:
            return VdigControl(digitizer, V_GRAB_MODE, pick(V_SYNCHRONOUS, V_ASYNCHRONOUS, V_ASYNCHRONOUS_QUEUED));
        case 3:
            return VdigControl(digitizer, V_GRAB_SCALE, pick(1.0, 0.5, -1.0));
        case 4:
            return VdigControl(digitizer, V_HARDWARE_DEINTERLACING, pick(V_DISABLE, V_BOB_METHOD));
        case 5:
            return VdigHook(digitizer, pick(V_GRAB_END, V_GRAB_START) | pick(V_NULL, V_UNHOOK), Ignore, this);
        case 6:
            return VdigGrabWait(digitizer, V_GRAB_END);
        case 7:
            VdigGrabContinuous(digitizer, buffers[1]);
            return VdigHalt(digitizer);
        default:
            return VdigGrab(digitizer, buffers[random() % buffers.size()]);
        }
    };
    {
        std::vector<std::jthread> threads;
        for (int seed = 0; seed < kThreads; ++seed) {
            threads.emplace_back([&, seed] {
                // Seeding by thread index repeats each thread's calls from run to run, though not
                // their interleaving.
                std::mt19937 random(seed);
                for (int i = 0; i < kCalls; ++i)
                    call(random);
            });
        }
    }

    digitizer_.Reset(current);
    VdigGrabAbort(digitizer_);
    // The random calls can leave any mode, scale or deinterlacing behind.
    ASSERT_TRUE(Set(V_GRAB_MODE, V_SYNCHRONOUS) && Set(V_GRAB_SCALE, 1.0) && Set(V_HARDWARE_DEINTERLACING, V_DISABLE));
    const VYX_ID buffer = NewBuffer();
    ASSERT_TRUE(Grab(buffer));
    EXPECT_TRUE(Shows(buffer, Pattern(kWidth, kHeight, FrameIn(buffer))));
}

} // namespace
} // namespace test
