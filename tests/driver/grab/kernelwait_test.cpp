// A kernel driver may have the calling thread wait for its grab on the thread's registered event.

#include <gmock/gmock.h>

#include <thread>

#include "tests/driver/grab/grabfixture.h"

namespace {

class KernelGrabWait : public test::GrabSimulation {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the boards are configured by
    // then.
    KernelGrabWait() { sim::SetBoards({{.waitsInGrabRequest = true}}); }
};

TEST_F(KernelGrabWait, RegistersOneEventForEachThreadAndTimesOut) {
    ASSERT_TRUE(OpenSmall());
    const VYX_ID buffer = NewBuffer();
    // The temporary thread object is joined at the end of this statement, so the thread has ended,
    // and its registration with it, before the counts below are taken.
    std::jthread([&] {
        EXPECT_TRUE(Grab(buffer));
        EXPECT_TRUE(Grab(buffer));
        EXPECT_EQ(sim::CountLiveObjects().eventRegistrations, 1);
    });
    EXPECT_EQ(sim::CountLiveObjects().eventRegistrations, 0);
    EXPECT_EQ(sim::RequestCount(IOCTL_EVENT_UNREGISTER), 2U);
    EXPECT_EQ(test::FrameIn(buffer), 1);

    sim::SetStalled(0, true);
    ASSERT_TRUE(Set(V_GRAB_TIMEOUT, 10));
    VdigGrab(digitizer_, buffer);
    EXPECT_TRUE(test::FailedWith(errors::SynchronizationLost));
    EXPECT_EQ(sim::RequestCount(IOCTL_EVENT_UNREGISTER), 3U);
}

TEST_F(KernelGrabWait, StartsNoGrabWithoutItsEvent) {
    ASSERT_TRUE(OpenSmall());
    const VYX_ID buffer = NewBuffer();
    sim::FailRequests({.code = IOCTL_EVENT_REGISTER});
    VdigGrab(digitizer_, buffer);
    EXPECT_TRUE(test::FailedWith(errors::DeviceIoControlFailed));
    // The event is registered before the grab is requested, so a failure there leaves no grab
    // queued. The failure applies to one request, and the next grab succeeds.
    EXPECT_EQ(sim::RequestCount(IOCTL_DIG_GRAB), 0U);
    EXPECT_TRUE(Grab(buffer));
}

} // namespace
