/*
 * Splits the process's open handles into events and others, so that a later count must match the
 * others exactly while the events get some slack.
 */
#include "tests/support/handlebaseline.h"

#include "tests/support/handlecount.h"

namespace test {

HandleBaseline TakeHandleBaseline() {
    const int events = CountEvents();
    return {events, CountHandles() - events};
}

testing::AssertionResult HoldsTheHandlesOf(const HandleBaseline& baseline) {
    const HandleBaseline now = TakeHandleBaseline();
    // With a baseline of 12 events and 3 own modules, up to 15 events pass, and so do fewer than
    // 12.
    if (now.others == baseline.others && now.events <= baseline.events + CountOwnModules())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the process holds " << now.others << " handles and " << now.events
                                       << " events, against " << baseline.others << " and " << baseline.events
                                       << " before";
}

} // namespace test
