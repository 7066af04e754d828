// Opening and closing the browser, the server role, the clients' connections and the HTTP front end.

#include "foundation/process.h"
#include "tests/driver/browser/browserfixture.h"
#include "tests/driver/browser/json.h"

namespace test {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

class Publisher : public BrowserSimulation {
protected:
    // The registry value takes effect only through the reload, so a parameter has to be set before
    // the Open that should use it.
    void SetParameter(const wchar_t* name, std::uint32_t value) const {
        WriteRegistry(HKEY_LOCAL_MACHINE, kBoardKey + L"\\DirureRa\\Parameters", name, value);
        VsysControl(system_, V_RELOAD_PARAMETERS, V_DEFAULT);
    }

    static VYX_INT ServerMarker() { return VappInquire(V_DEFAULT, V_FEATURE_BROWSER_SERVER); }
};

TEST_F(Publisher, ClosingLeavesNoMailboxHookOrThread) {
    // Counted before the browser opens and before the client exists, so the same number at the end
    // means that both have released everything.
    const std::size_t objects = sim::LiveHostObjects().size();
    VappControl(V_DEFAULT, V_FEATURE_BROWSER_SERVER_VALUE, 42);
    ASSERT_NO_FATAL_FAILURE(OpenWithClient());
    EXPECT_EQ(ServerMarker(), 7);
    // Taking the server role resets the value that was left there from 42 to 0.
    EXPECT_EQ(VappInquire(V_DEFAULT, V_FEATURE_BROWSER_SERVER_VALUE), 0);
    // Opening what is already open sends the client no second notice.
    Open();
    EXPECT_THAT(client_->Flush(), IsEmpty());

    Close();
    EXPECT_TRUE(NoError());
    for (const std::string& name : {map_, systemMap_}) {
        const BrowserMessage notice = client_->Receive();
        EXPECT_EQ(notice.tag, kUnpublished);
        EXPECT_EQ(JsonAt(notice.body), "[" + Quoted(name) + "]");
    }
    EXPECT_EQ(ServerMarker(), V_DISABLE);
    // Nobody serves the request now, and it must not create any host object that outlives the
    // client.
    client_->Connect();
    client_.reset();
    EXPECT_THAT(sim::LiveHostObjects(), SizeIs(objects));
}

TEST_F(Publisher, ClientsHearOfDigitizersThatComeAndGo) {
    ASSERT_NO_FATAL_FAILURE(OpenWithClient());
    // This client connects but says no hello, so it should receive none of the notices below.
    const BrowserClient silent(system_, 2);
    silent.Connect();

    digitizer_.Reset();
    EXPECT_EQ(client_->Receive().tag, kUnpublished);
    digitizer_ = AllocDigitizer(system_, V_NTSC);
    // Opening through the system also publishes the new digitizer. The system's own map stayed
    // open, so the notice names the digitizer's map only.
    VsysControl(system_, V_FEATURE_BROWSER, V_BROWSER_OPEN);
    const BrowserMessage notice = client_->Receive();
    EXPECT_EQ(notice.tag, kPublished);
    EXPECT_EQ(JsonAt(notice.body), "[" + Quoted(DigitizerMapName(digitizer_)) + "]");

    silent.Send(kSnapshot, systemMap_);
    // The reply has a second entry, so it is the full list. A notice sent earlier would have been
    // received first, and it holds one name only.
    EXPECT_NE(JsonAt(silent.Ask(kHello).body, "/1"), "absent") << "Nothing goes to a client before its hello.";
}

TEST_F(Publisher, AReconnectReplacesTheConnectionAndADisconnectDropsIt) {
    ASSERT_NO_FATAL_FAILURE(OpenWithClient());
    client_->Connect();
    client_->Connect();
    // The client's own two, and two for each of two connections: a replaced connection still has
    // its mailboxes for a moment. Once the requests are handled one connection is left, which
    // makes four.
    EXPECT_THAT(LiveObjects(V_MESSAGE_MAILBOX), SizeIs(6));
    client_->Flush();
    EXPECT_THAT(client_->Flush(), IsEmpty());
    EXPECT_THAT(LiveObjects(V_MESSAGE_MAILBOX), SizeIs(4));
    client_->Disconnect();
    EXPECT_THAT(LiveObjects(V_MESSAGE_MAILBOX), SizeIs(2));
}

TEST_F(Publisher, BesideAnotherServerItTakesOnTheClientsThatExist) {
    // Marks the server role as taken by someone else before the browser opens.
    VappControl(V_DEFAULT, V_FEATURE_BROWSER_SERVER, 7);
    VappControl(V_DEFAULT, V_FEATURE_BROWSER_SERVER_VALUE, 42);
    const BrowserClient early(system_, 5);
    std::vector<UniqueHostObject> strangers;
    // These names resemble a client's in part but have a missing, overlong or malformed piece, so
    // their mailboxes must be passed over.
    for (const wchar_t* name : {L"a:b", L"a:b:99999999999", L"", L"a::b:5x"}) {
        strangers.emplace_back(HostObjectAlloc(system_, V_MESSAGE_MAILBOX, V_DEFAULT, nullptr));
        HostObjectControl(strangers.back().Get(), V_OBJECT_NAME, AddressValue(name));
    }
    // The hello waits in the mailbox until the browser opens, finds the client and answers it.
    early.Send(kHello);

    Open();
    EXPECT_TRUE(NoError());
    EXPECT_EQ(early.Receive().tag, kPublished);
    // Two of the early client, four strangers and two for the one connection that was made.
    EXPECT_THAT(LiveObjects(V_MESSAGE_MAILBOX), SizeIs(8));
    // The other server's 42 is reported as it is, unlike the case where this process takes the
    // role and resets it.
    EXPECT_EQ(VsysInquire(system_, V_FEATURE_BROWSER_SERVER_INFO), 42);
}

TEST_F(Publisher, BesideAnotherServerItStopsWaitingForAClientThatMakesOneMailboxOnly) {
    VappControl(V_DEFAULT, V_FEATURE_BROWSER_SERVER, 7);
    const BrowserClient early(system_, 5);
    const UniqueHostObject unpaired(HostObjectAlloc(system_, V_MESSAGE_MAILBOX, V_DEFAULT, nullptr));
    Open();
    EXPECT_TRUE(NoError());
    // The early client's two and the unpaired one: the browser has opened without connecting
    // anybody, and that is no error. The client can still connect by itself afterwards.
    EXPECT_THAT(LiveObjects(V_MESSAGE_MAILBOX), SizeIs(3));
    early.Connect();
    EXPECT_EQ(early.Ask(kHello).tag, kPublished);
}

TEST_F(Publisher, RefusesWhatItCannotDo) {
    VdigControl(digitizer_, V_FEATURE_BROWSER, V_BROWSER_GENERATE_HEADERS);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    // With nothing open there is no server to report, which gives -1.
    EXPECT_EQ(VsysInquire(system_, V_FEATURE_BROWSER_SERVER_INFO), -1);

    // The filter leaves no feature to publish, so opening fails with an error of its own.
    VdigControl(digitizer_, V_NODE_MAP_FILTER, L"Nothing");
    Open();
    EXPECT_TRUE(FailedWith(errors::NoFeaturesToPublish));
}

TEST_F(Publisher, RecoversFromAHostThatRunsOut) {
    VappControl(V_DEFAULT, V_FEATURE_BROWSER_SERVER, 7);
    const BrowserClient early(system_, 5);
    const BrowserClient second(system_, 6);
    // Two clients need four mailboxes, so failing the fourth stops in the middle of the second
    // pair, and what was made before is released: 4 remain. When the thread fails, both pairs
    // exist already and stay, which makes 8.
    for (const auto& [nth, type] : {std::pair(4, V_MESSAGE_MAILBOX), std::pair(1, V_THREAD)}) {
        sim::FailHostAllocation(nth, type);
        Open();
        EXPECT_TRUE(FailedWith(errors::WebSocketInitFailed));
        EXPECT_TRUE(FailedSaying(2944, L"no resources left"));
        EXPECT_THAT(LiveObjects(V_MESSAGE_MAILBOX), SizeIs(type == V_THREAD ? 8 : 4));
    }
    Open();
    EXPECT_TRUE(NoError());

    const BrowserClient late(system_, 7);
    sim::FailHostAllocation(2, V_MESSAGE_MAILBOX);
    late.Connect();
    // Eight from before and the late client's two. The first half of its connection was released
    // when the second could not be made, and the next Connect succeeds.
    EXPECT_THAT(LiveObjects(V_MESSAGE_MAILBOX), SizeIs(10));
    late.Connect();
    EXPECT_EQ(late.Ask(kHello).tag, kPublished);
}

TEST_F(Publisher, ConfiguresTheHttpFrontEndAndDoesNotRetryIt) {
    // The address depends on the rights of the test process: all interfaces for an administrator,
    // otherwise the local machine only.
    const std::wstring host = IsProcessAdministrator() ? L"http://0.0.0.0:" : L"http://localhost:";
    SetParameter(L"FeatureBrowserServer", 1);
    Open();
    const std::vector<HostId> servers = LiveObjects(V_HTTP_SERVER);
    ASSERT_THAT(servers, SizeIs(1));
    EXPECT_EQ(HostObjectInquire(servers[0], V_HTTP_STATUS, nullptr), V_HTTP_START);
    EXPECT_EQ(InquireText(HostObjectInquire, servers[0], V_HTTP_ADDRESS), host + L"9000");
    EXPECT_EQ(InquireText(HostObjectInquire, servers[0], V_HTTP_ROOT_FOLDER),
              ProgramFolder().wstring() + L"\\tools/featurebrowser/resources/app/dist");
    Close();
    EXPECT_THAT(sim::HostControlLog(V_HTTP_STOP), SizeIs(1));
    EXPECT_THAT(LiveObjects(V_HTTP_SERVER), IsEmpty());

    SetParameter(L"FeatureBrowserServerPortNumber", 8080);
    sim::FailHttpStart(true);
    Open();
    EXPECT_TRUE(FailedWith(errors::HttpServerFailed));
    EXPECT_TRUE(FailedSaying(2944, L"URL: " + host + L"8080"));
    Open();
    EXPECT_TRUE(NoError());
    // One start from the first browser and one that failed. The second Open reports no error
    // because it does not try again.
    EXPECT_THAT(sim::HostControlLog(V_HTTP_START), SizeIs(2));

    // Without an installation folder there is nothing to serve, and that is no error.
    Close();
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, (kRuntimeKey + L"\\Install").c_str(), L"InstallDir");
    Open();
    EXPECT_TRUE(NoError());
    // The server object is created but not started, so the log still has two starts.
    EXPECT_THAT(LiveObjects(V_HTTP_SERVER), SizeIs(1));
    EXPECT_THAT(sim::HostControlLog(V_HTTP_START), SizeIs(2));
}

using MissingBrowser = Simulation;

TEST_F(MissingBrowser, IsNamedInTheError) {
    const TempFolder installation;
    // The program has to exist while the system is allocated. It is removed just before the
    // control that looks for it, so the error can name the full path.
    const std::filesystem::path program = installation.Write("tools\\featurebrowser\\featurebrowser.exe", "");
    WriteRegistry(HKEY_LOCAL_MACHINE, kRuntimeKey + L"\\Install", L"InstallDir", installation.Path().wstring());
    const VyxSystem system = AllocSystem();
    std::filesystem::remove(program);
    VsysControl(system, V_FEATURE_BROWSER, V_DEFAULT);
    EXPECT_TRUE(FailedSaying(2944, L"Could not find file: \"" + program.wstring() + L"\"."));
}

} // namespace
} // namespace test
