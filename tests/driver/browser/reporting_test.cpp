// The threads behind a publication: the scheduler, the reporter and the poller.

#include "driver/frameworkuser/genicam/featurebrowser/genicameventreporter.h"
#include "driver/frameworkuser/genicam/featurebrowser/genicampollingnodes.h"
#include "tests/driver/browser/samplenodes.h"
#include "tests/support/simulation.h"

#include <future>

namespace test {
namespace {

using namespace std::chrono_literals;
using Reporting = Simulation;

// Gives up after 20 seconds with an exception, so a callback that never comes fails the test
// instead of blocking it. A promise can be awaited once, since get_future may not be called twice.
template <typename T>
T Await(std::promise<T>& promise) {
    std::future<T> future = promise.get_future();
    if (future.wait_for(20s) != std::future_status::ready)
        throw std::runtime_error("Nothing came.");
    return future.get();
}

// Zero is there for the extra XML to refer to: a pIsImplemented that points to it makes N not
// implemented.
SharedNodeMap PolledMap(int pollingTime, const std::string& more = {}) {
    const std::string xml =
        Description("<Integer Name='Zero'><Value>0</Value></Integer><Integer Name='N'>" + more + "<PollingTime>" +
                    std::to_string(pollingTime) + "</PollingTime><Value>0</Value></Integer>");
    SharedNodeMap map{std::make_shared<GenApi::CNodeMapRef>()};
    map.nodes->_Attach(FakeDevice::Factory(xml).CreateNodeMap());
    return map;
}

TEST_F(Reporting, TheSchedulerRunsTasksWhenTheyAreDue) {
    std::string order;
    std::promise<void> done;
    TaskScheduler scheduler;
    // Due only in an hour, so it is still pending when Stop is called, and Stop must neither wait
    // for it nor run it.
    scheduler.Schedule([&] { order += "never"; }, 1h);
    // The result counts the pending tasks, this one and the one above. Its inner task ends the
    // test only after the short ones have had their turn.
    EXPECT_EQ(scheduler.Schedule([&] { scheduler.Schedule([&] { done.set_value(); }, 5ms); }, 200ms), 2U);
    // The two fall due in one pass, and the one that throws keeps neither the other nor later ones from running.
    scheduler.Schedule(
        [&] {
            // The letter is appended before the exception is thrown, so "ab" shows that both tasks
            // ran, and in the order of scheduling.
            scheduler.Schedule([&] { throw std::runtime_error(order += "a"); }, 0ms);
            scheduler.Schedule([&] { order += "b"; }, 0ms);
        },
        0ms);
    Await(done);
    scheduler.Stop();
    EXPECT_EQ(order, "ab");

    TaskScheduler single(TaskScheduler::Policy::OnePending);
    EXPECT_EQ(single.Schedule([] {}, 1h), 1U);
    EXPECT_EQ(single.Schedule([] {}, 0ms), TaskScheduler::kRefused);
}

TEST_F(Reporting, ChangesAreBatchedByNameAndKeptForALateListener) {
    SampleDevice device;
    std::promise<GenApi::node_vector> batch;
    const auto reporter = std::make_shared<GenICamEventReporter>("Map", device.map->GetNodes());
    // Changed before the callbacks are registered, so Label must not be in the batch.
    device.Value("Label")->FromString("unwatched");
    reporter->RegisterCallbacks();
    for (const char* name : {"Mirror", "Hidden", "Address", "Mirror"})
        device.Value(name)->FromString("0");

    // The changes above come before there is a listener and are kept for it. Mirror changed
    // several times but is listed once.
    reporter->Subscribe([&](const std::string&, const GenApi::node_vector& nodes) { batch.set_value(nodes); });
    device.Value("Mirror")->FromString("1");
    // The categories of a feature change with it.
    EXPECT_THAT(Await(batch), testing::AllOf(testing::Contains(&*device.Node("Address")),
                                             testing::Contains(&*device.Node("Mirror")).Times(1),
                                             testing::Not(testing::Contains(&*device.Node("Hidden"))),
                                             testing::Not(testing::Contains(&*device.Node("Label")))));
}

TEST_F(Reporting, ThePollerTakesTheShortestTimeOfTheImplementedNodes) {
    GenICamPollingNodes poller;
    // A time of 0 asks for no polling, like the -1 of a node that has none.
    poller.Add(PolledMap(600, "<pIsImplemented>Zero</pIsImplemented>"));
    poller.Add(PolledMap(0));
    poller.Start();
    EXPECT_FALSE(poller.IsRunning());

    poller.Add(PolledMap(700));
    poller.Start();
    // The 600 does not count because its node is not implemented, and the 0 asks for nothing, so
    // 700 is the shortest.
    EXPECT_EQ(poller.Period(), 700);

    const SharedNodeMap fast = PolledMap(100);
    std::promise<void> polled;
    GenApi::Register(fast.nodes->_GetNode("N"), [&](GenApi::INode*) { polled.set_value(); });
    poller.Add(fast);
    poller.Start();
    // The map asks for 100, but the period does not go below 500.
    EXPECT_EQ(poller.Period(), 500);
    EXPECT_EQ(sim::HostControlLog(V_THREAD_PRIORITY).back().value, 7);
    Await(polled);
    // Returns the number of maps left, which includes the two that need no polling.
    EXPECT_EQ(poller.Remove(fast), 3U);
    poller.Stop();
    EXPECT_EQ(poller.Period(), 0);
}

} // namespace
} // namespace test
