// Requests and replies, through the mailboxes of the real DLL.

#include "tests/driver/browser/browserfixture.h"
#include "tests/driver/browser/json.h"
#include "tests/faults/boundedrun.h"
#include "tests/support/latch.h"

#include <thread>

namespace test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

class Protocol : public BrowserSimulation {
protected:
    // The hook is set before the browser opens, so clientChanges_ counts from the first request
    // on.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BrowserSimulation::SetUp());
        HookClientChanges();
        OpenWithClient();
    }

    // Runs while the fixture's members still exist, so the digitizer is freed before client_ and
    // system_ are destroyed.
    void TearDown() override { digitizer_.Reset(); }

    // Reads the value through the host's own inquiry, so a set is checked without relying on the
    // JSON that the browser sends.
    double Brightness() const { return InquireDouble(VdigInquire, digitizer_, V_BRIGHTNESS_REF); }
    // Fits the body of a change batch as it is. A snapshot holds the same document one level down,
    // so its callers put "/Data" in front.
    std::string ValuePath(const std::string& node) const { return "/" + map_ + "/Nodes/" + node + "/Value"; }
};

TEST_F(Protocol, ListsTheMapsAndExportsThem) {
    // The system's map comes first and the digitizer's second.
    EXPECT_EQ(JsonAt(client_->Ask(kHello).body), "[" + Quoted(systemMap_) + "," + Quoted(map_) + "]");

    const BrowserMessage first = client_->Ask(kSnapshot, map_);
    EXPECT_EQ(first.tag, kSnapshot);
    EXPECT_EQ(JsonAt(first.body, "/Data" + ValuePath("V_SIZE_X")), std::to_string(VdigInquire(digitizer_, V_SIZE_X)));
    EXPECT_EQ(JsonAt(first.body, "/Schema/0/Name"), Quoted(map_));
    EXPECT_THAT(client_->Flush(), IsEmpty()) << "Every node of the board's description can be read.";

    // The value changes through the driver and not through a client, so the second snapshot shows
    // that values are read anew for each request.
    VdigControl(digitizer_, V_GRAB_TIMEOUT, 1234);
    const BrowserMessage second = client_->Ask(kSnapshot2, map_);
    EXPECT_EQ(second.tag, kSnapshot2);
    EXPECT_EQ(JsonAt(second.body, "/Data" + ValuePath("V_GRAB_TIMEOUT")), "1234");
    EXPECT_EQ(JsonAt(client_->Ask(kNode, map_ + ":V_GRAB_TIMEOUT").body, "/0/Children/0/Value"), "1234");

    const std::string system = client_->Ask(kSnapshot, systemMap_).body;
    EXPECT_EQ(JsonAt(system, "/Data/" + systemMap_ + "/Nodes/V_DIGITIZER_NUM/Value"), "4");
}

TEST_F(Protocol, ASetIsBatchedToEveryClientAndHooked) {
    // This client never subscribes to the map before the first batch, and still receives it: a
    // subscription holds for the map, not for the client that asked.
    const BrowserClient other(system_, 2);
    other.Connect();
    other.Flush();
    client_->Send(kSubscribe, map_);
    client_->Send(kSubscribe, map_);
    // Empty fields in front are skipped and a field after the value is dropped, so this reads as
    // map, node and 100.
    client_->Send(kSet, "::" + map_ + ":V_BRIGHTNESS_REF:100:ignored");
    for (const BrowserMessage& batch : {client_->Receive(), other.Receive()}) {
        EXPECT_EQ(batch.tag, kChanged);
        EXPECT_EQ(JsonAt(batch.body, ValuePath("V_BRIGHTNESS_REF")), "100.0");
    }

    // 300 lies above the limit of 255. The refusal names that limit, the old value 100 stays, and
    // the hook is not called, so the count remains 1.
    const BrowserMessage refusal = client_->Ask(kSet, map_ + ":V_BRIGHTNESS_REF:300");
    EXPECT_EQ(refusal.tag, kError);
    EXPECT_THAT(JsonAt(refusal.body, "/0/Children/0/GenICamError"), HasSubstr("255"));
    EXPECT_EQ(Brightness(), 100);
    EXPECT_EQ(clientChanges_, 1);

    // One client's unsubscribing holds for all: the next batch has only what changed after the next subscription.
    other.Send(kUnsubscribe, map_);
    // This set comes while nobody is subscribed, so the 7 must not turn up in the batch that
    // V_GRAB_TIMEOUT causes later.
    other.Send(kSet, map_ + ":V_BRIGHTNESS_REF:7");
    other.Send(kSubscribe, map_);
    EXPECT_THAT(other.Flush(), IsEmpty());
    Set(L"V_GRAB_TIMEOUT", 55);
    const std::string batch = client_->Receive().body;
    EXPECT_EQ(JsonAt(batch, ValuePath("V_GRAB_TIMEOUT")), "55");
    EXPECT_EQ(JsonAt(batch, ValuePath("V_BRIGHTNESS_REF")), "absent");
}

TEST_F(Protocol, NonsenseChangesNothingAndTheNextRequestIsServed) {
    const double before = Brightness();
    const std::string set = map_ + ":V_BRIGHTNESS_REF";
    // More than five million bytes of FE, a value that never occurs in UTF-8, so the body is both
    // very long and not text.
    const std::string huge(5 << 20, '\xFE');
    // These get no reply at all: the tag is not a request, or the body does not name what the
    // request needs, as with a set that has a map but no node.
    const BrowserMessage kDropped[] = {
        {0, map_},         {10, map_},      {-1, map_},   {kPublished, map_},      {kSnapshot, ""},
        {kSnapshot, huge}, {kSet, ":::"},   {kSet, map_}, {kSet, "Other:Gain:1"},  {kNode, map_ + ":"},
        {kSubscribe, set}, {kPolling, "x"}, {kCode, ""},  {kCode, map_ + ":Gain"}, {kCode, map_ + ":f_Bayer"}};
    for (const auto& [tag, body] : kDropped)
        client_->Send(tag, body);
    EXPECT_THAT(client_->Flush(), IsEmpty());

    // Here map and node are right and only the value is bad, so the client gets an error that
    // names the node. The explicit length 3 keeps the zero byte in the last text; without it the
    // string would end at ":1", a plain number.
    for (const std::string& value : {std::string(), std::string(":1x"), ":" + huge, std::string(":1\0", 3)}) {
        const BrowserMessage reply = client_->Ask(kSet, set + value);
        EXPECT_EQ(reply.tag, kError);
        EXPECT_EQ(JsonAt(reply.body, "/0/Children/0/Name"), "'V_BRIGHTNESS_REF'");
    }
    // The node name is not UTF-8 and matches nothing. Both requests are answered with the bare
    // frame of the map, but only the set is marked as an error.
    for (const auto& [request, answer] : {std::pair(kSet, kError), std::pair(kNode, kNode)}) {
        const BrowserMessage reply = client_->Ask(request, map_ + ":\xC0Gain:1");
        EXPECT_EQ(reply.tag, answer);
        EXPECT_EQ(JsonAt(reply.body), "[{'Name':" + Quoted(map_) + "}]");
    }
    EXPECT_EQ(Brightness(), before);
    EXPECT_EQ(clientChanges_, 0);
}

TEST_F(Protocol, ANodeThatFailsIsFollowedUp) {
    // From here on the host reports 77 as the scan mode, which the node cannot take as a value.
    sim::OverrideHostInquire(digitizer_, V_SCAN_MODE, [](void* result) { return *static_cast<VYX_INT*>(result) = 77; });
    // The request itself is answered as usual. The failure of V_SCAN_MODE, met while f_DCFInfo is
    // exported, follows in a message of its own.
    EXPECT_EQ(client_->Ask(kNode, map_ + ":f_DCFInfo").tag, kNode);
    const std::vector<BrowserMessage> followUps = client_->Flush();
    ASSERT_EQ(followUps.size(), 1U);
    EXPECT_EQ(followUps[0].tag, kError);
    EXPECT_EQ(JsonAt(followUps[0].body, "/0/Children/0/Name"), "'V_SCAN_MODE'");
    EXPECT_THAT(JsonAt(followUps[0].body, "/0/Children/0/GenICamError"), HasSubstr("77"));
}

TEST_F(Protocol, WritesAndReconnectsRaceCommandsOpeningAndFreeing) {
    // Every fourth round asks for a snapshot and the others set a value. A disconnect comes only
    // every third round, so the other rounds connect again over a live connection.
    const std::jthread traffic([this](std::stop_token stop) {
        for (int round = 0; !stop.stop_requested(); ++round) {
            client_->Connect();
            client_->Send(kHello);
            client_->Send(kSubscribe, map_);
            client_->Send(round % 4 == 0 ? kSnapshot : kSet, round % 4 == 0 ? map_ : map_ + ":V_HUE_REF:9");
            client_->Send(kPolling, "poll:true");
            // Takes all waiting messages, until Receive has none, so that they do not pile up from
            // round to round.
            while (client_->Receive(2).tag != kNone) {
            }
            if (round % 3 == 0)
                client_->Disconnect();
        }
    });
    // Not const, unlike the other thread, because it has to be ended before the digitizer is
    // freed.
    std::jthread commands([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            Set(L"V_GRAB_TIMEOUT", 500);
            VdigControl(digitizer_, V_FEATURE_POLLING, V_ENABLE);
            EXPECT_TRUE(NoError());
        }
    });
    for (int round = 0; round < 12; ++round) {
        Close();
        Open();
        // If this fails the test returns, and the destructors of both threads ask them to stop and
        // join them.
        ASSERT_TRUE(NoError());
        // The next close comes while the client is being served.
        for (const int changes = clientChanges_; clientChanges_ == changes;)
            std::this_thread::yield();
    }
    // Assigning an empty jthread stops and joins the old one. It must come first, since that
    // thread uses digitizer_ until it ends; the traffic goes on while digitizer and system are
    // freed.
    commands = {};
    digitizer_.Reset();
    system_.Reset();
    // The two that remain are the client's own pair. The server's side has gone although the
    // client keeps asking to connect.
    EXPECT_EQ(LiveObjects(V_MESSAGE_MAILBOX).size(), 2U);
}

TEST_F(Protocol, AHookThatClosesTheBrowserDuringASetLetsTheCloseEnd) {
    struct Closer {
        explicit Closer(VYX_ID closed) : digitizer(closed) {}
        VYX_ID digitizer;
        // Only the first call of the hook closes the browser; further calls return at once.
        std::atomic_flag closing;
        Latch closed{1};
    };
    const auto close = [](std::int64_t, HostId, void* data) -> std::int64_t {
        auto& closer = *static_cast<Closer*>(data);
        if (!closer.closing.test_and_set()) {
            VdigControl(closer.digitizer, V_FEATURE_BROWSER, V_BROWSER_CLOSE);
            // Counted down after the close has returned, so the wait in the test ends only if the
            // close itself did.
            closer.closed.count_down();
        }
        return 0;
    };
    for (const std::int64_t hookType : {V_FEATURE_CHANGE_ALL, V_FEATURE_CHANGE_BY_CLIENT}) {
        SCOPED_TRACE(hookType);
        // Flag and latch work once, so each hook type needs a new Closer.
        Closer closer(digitizer_.Get());
        VdigHook(digitizer_, hookType, close, &closer);
        // The other client's requests wait for the lock that the set holds, and the close ends its connection.
        const BrowserClient other(system_, 2);
        other.Connect();
        other.Flush();
        // A deadlock would block for ever, so the wait is bounded. The asking thread is joined at
        // the end of the lambda, while the client it uses still exists.
        RunOrEnd("A close from the hook of a set", [&] {
            const std::jthread asking([&](const std::stop_token& stop) {
                while (!stop.stop_requested()) {
                    other.Send(kNode, map_ + ":V_GRAB_TIMEOUT");
                    other.Receive(1);
                }
            });
            client_->Send(kSet, map_ + ":V_BRIGHTNESS_REF:100");
            closer.closed.wait();
        });
        EXPECT_EQ(VappInquire(V_DEFAULT, V_FEATURE_BROWSER_SERVER), V_DISABLE);
        // The digitizer's map is withdrawn before the system's.
        for (const std::string& name : {map_, systemMap_})
            EXPECT_EQ(JsonAt(client_->Receive().body), "[" + Quoted(name) + "]");
        VdigHook(digitizer_, hookType, close, nullptr);
        RunOrEnd("Opening the browser again", [&] { OpenWithClient(); });
    }
}

/// With the kinds of node that the board's own description lacks.
class CameraProtocol : public Protocol {
protected:
    void SetUp() override {
        // The description has to be in place before the base class opens the browser, which
        // publishes the nodes found at that time.
        ReplaceDigitizerDescription(R"(
<RegisterDescription ModelName='VdigControl' VendorName='Maker' SchemaMajorVersion='1' MajorVersion='1'
    MinorVersion='0' SubMinorVersion='0'>
  <Category Name='Root'><pFeature>Clock</pFeature></Category>
  <Integer Name='Clock'><PollingTime>100</PollingTime><Value>3</Value></Integer>
  <Integer Name='Address'><Value>0</Value><Representation>IPV4Address</Representation></Integer>
  <Register Name='Bytes'><Address>4127</Address><Length>8</Length><AccessMode>RW</AccessMode><pPort>Device</pPort></Register>
  <Command Name='Reset'><pValue>Clock</pValue><CommandValue>9</CommandValue></Command>
  <Port Name='Device'/>
</RegisterDescription>)");
        Protocol::SetUp();
    }
};

TEST_F(CameraProtocol, SetsRegistersAddressesAndCommands) {
    // A command takes no value, so that a text that is not even UTF-8 does not stop it.
    for (const char* request : {":Bytes:1,2,,300", ":Address:3232235777", ":Reset:\xC0", ":Root:nothing"})
        client_->Send(kSet, map_ + request);
    EXPECT_THAT(client_->Flush(), IsEmpty());
    // One change for each request, so even the set on the category Root, which has no value to
    // take, reaches the hook.
    EXPECT_EQ(clientChanges_, 4);

    // A part that is no number, a number that is too large, a missing value and a word are each
    // refused. The inquiries below show that the earlier values still stand.
    for (const char* request : {":Bytes:1,x", ":Bytes:99999999999", ":Bytes", ":Address:none"})
        EXPECT_EQ(client_->Ask(kSet, map_ + request).tag, kError) << request;
    // The text "1,2,,300" gives the bytes 01, 02 and 2C: the empty item is skipped, and 300 keeps
    // its low byte, 300 - 256 = 44. The lowest byte comes first, and the rest is 0.
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_TIMEOUT), 0x2C0201);
    // 3232235777 is 0xC0A80101, and its four bytes are the four numbers of the text.
    EXPECT_EQ(GetText(L"Address"), L"192.168.1.1");
    EXPECT_EQ(Get(L"Clock"), 9);
}

TEST_F(CameraProtocol, PollsOnRequest) {
    // The flush comes before the inquiry so that the request has been handled. Polling keeps its
    // state from one call to the next, so the order of the expectations matters.
    const auto pollsAfter = [&](const char* request) {
        client_->Send(kPolling, request);
        client_->Flush();
        return VdigInquire(digitizer_, V_FEATURE_POLLING) == V_ENABLE;
    };
    // A third field or a capital letter makes the request unknown and changes nothing. In a proper
    // request, a value other than "true", such as 1, turns polling off.
    EXPECT_FALSE(pollsAfter("poll:true:1"));
    EXPECT_TRUE(pollsAfter("poll:true"));
    EXPECT_TRUE(pollsAfter("Poll:false"));
    EXPECT_FALSE(pollsAfter("poll:1"));

    client_->Send(kSubscribe, map_);
    VdigControl(digitizer_, V_FEATURE_POLLING, V_ENABLE);
    // Nothing writes to Clock here, so its place in the batch comes from polling alone.
    EXPECT_EQ(JsonAt(client_->Receive().body, ValuePath("Clock")), "3");
}

} // namespace
} // namespace test
