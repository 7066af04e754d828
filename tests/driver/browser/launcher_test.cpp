// The controller library's window, and the header files.

#include "driver/frameworkuser/genicam/featurebrowser/genicampollingnodes.h"
#include "genapi/genapi.h"
#include "host/controllerlibrary.h"
#include "sim/common/patch.h"
#include "sim/companions/controller/controller.h"
#include "tests/driver/browser/browserfixture.h"
#include "tests/genapi/fakedevice.h"
#include "tests/support/latch.h"

#include <thread>

namespace test {
namespace {

using testing::HasSubstr;

// Without V_ASYNCHRONOUS, an open returns only once the window is gone, which would hang a test
// that goes on in the same thread.
constexpr VYX_INT kOpenAndReturn = V_BROWSER_OPEN + V_ASYNCHRONOUS;

const wchar_t* controllerName = nullptr;

// Only an empty name is replaced; other libraries load as they were asked for.
HMODULE WINAPI LoadNamelessLibrary(LPCWSTR name) {
    return LoadLibraryW(*name == L'\0' ? controllerName : name);
}

class Launcher : public BrowserSimulation {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the registry value is in place
    // by the time the system and the digitizer are used.
    Launcher() {
        WriteRegistry(HKEY_LOCAL_MACHINE, kBoardKey + L"\\DirureRa\\Parameters", L"UseNewFeatureBrowser", 0U);
    }

    /// The module has no name for the controller library. This gives it one.
    static void OfferController(const wchar_t* name = L"genicamcontroller.dll") {
        controllerName = name;
        sim::RedirectImport(sim::LoadModule(), "LoadLibraryW", LoadNamelessLibrary);
    }

    HWND Window() const { return reinterpret_cast<HWND>(VdigInquire(digitizer_, V_FEATURE_BROWSER_WINDOW)); }
};

TEST_F(Launcher, FailsWithoutAUsableLibrary) {
    // No library is on offer yet, but the error is about the value: the value is checked before
    // the library is looked for.
    for (const VYX_INT value : {15, 19, 35}) {
        VdigControl(digitizer_, V_FEATURE_BROWSER, value);
        EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    }
    Open();
    EXPECT_TRUE(FailedWith(errors::ControlTypeNotSupported));
    // This library loads but is no controller. The second attempt shows that a failed open leaves
    // nothing behind that changes the answer to the next.
    OfferController(L"kernel32.dll");
    for (int attempt = 0; attempt < 2; ++attempt) {
        Open();
        EXPECT_TRUE(FailedWith(errors::ControlTypeNotSupported));
    }
    // Closing when nothing is open is not an error.
    Close();
    EXPECT_TRUE(NoError());

    // The unusable library is still on offer, so the different error shows that the node map is
    // checked first.
    VdigControl(digitizer_, V_NODE_MAP_FILTER, L"Nothing");
    Open();
    EXPECT_TRUE(FailedWith(errors::NodeMapNotInitialized));
}

TEST_F(Launcher, DescribesTheNodeMapsAndPassesChangesOn) {
    OfferController();
    HookClientChanges();
    VdigControl(digitizer_, V_FEATURE_BROWSER, kOpenAndReturn);
    // Kept to show that a second open destroys the first window instead of adding one.
    const HWND replaced = Window();
    VdigControl(digitizer_, V_FEATURE_BROWSER, kOpenAndReturn);
    ASSERT_TRUE(NoError());
    const HWND window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindow(replaced));

    // The system's map comes first and the digitizer's second.
    ASSERT_EQ(SendMessageA(window, sim::kControllerGetCount, 0, 0), 2);
    const auto* maps =
        reinterpret_cast<ControllerDescriptor*>(SendMessageA(window, sim::kControllerGetDescriptors, 0, 0));
    EXPECT_STREQ(maps[0].windowTitle, "DirureRA 0 Digitizer 0");
    EXPECT_STREQ(maps[0].controlPrefix, "VsysControl(VyxSystem, ");
    EXPECT_EQ(maps[0].hostObjectId, system_.Get());
    EXPECT_STREQ(maps[1].name, "VdigControl");
    EXPECT_STREQ(maps[1].inquirePrefix, "VdigInquire(VyxDigitizer, ");
    EXPECT_EQ(maps[1].hostObjectId, digitizer_.Get());
    ASSERT_EQ(AddressValue(maps[1].nodeMap), VdigInquire(digitizer_, V_OBJECT_NODE_MAP));

    const GenApi::INode* node = static_cast<GenApi::CNodeMapRef*>(maps[1].nodeMap)->_GetNode("V_HUE_REF");
    // SendMessageA returns after the window has handled the message, so the count can be checked
    // at once.
    SendMessageA(window, sim::kControllerChangeNode, 1, AddressValue(node));
    EXPECT_EQ(clientChanges_, 1);

    // Freeing the digitizer takes its window along, without a close.
    digitizer_.Reset();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Launcher, AnOpenThatBlocksEndsWithTheUserOrWithAClose) {
    OfferController();
    for (const bool byUser : {true, false}) {
        // The open blocks, so it needs a thread of its own while this one ends it.
        std::jthread opener([this] {
            Open();
            EXPECT_TRUE(NoError());
        });
        // The window must exist first: PostMessageA with a null window would post to this thread's
        // own queue, and the opener would never return.
        while (Window() == nullptr)
            std::this_thread::yield();
        // A control from another thread has to get through while the open is still blocked.
        Set(L"V_GRAB_TIMEOUT", 500);
        if (byUser)
            PostMessageA(Window(), WM_CLOSE, 0, 0);
        else
            Close();
        opener.join();
        EXPECT_EQ(Window(), nullptr);
    }
}

TEST_F(Launcher, PollsItsOwnNodeMapUntilItIsClosed) {
    ReplaceDigitizerDescription(kCameraDescription);
    digitizer_.Reset();
    digitizer_ = AllocDigitizer(system_, V_NTSC);
    VdigControl(digitizer_, V_FEATURE_POLLING, V_ENABLE);
    EXPECT_EQ(VdigInquire(digitizer_, V_FEATURE_POLLING), V_ENABLE);
    // No browser was opened in this test, yet the close still switches the polling off.
    Close();
    EXPECT_EQ(VdigInquire(digitizer_, V_FEATURE_POLLING), V_DISABLE);
}

/// Its first read waits until it is let go.
class GatedDevice : public FakeDevice {
public:
    using FakeDevice::FakeDevice;

    // The exchange lets exactly one read wait, even if several threads read at once. `entered` is
    // counted down before the wait, so a test knows that the reader is held.
    void Read(void* buffer, std::int64_t address, std::int64_t length) override {
        if (!opened_.exchange(true)) {
            entered.count_down();
            release.wait();
        }
        FakeDevice::Read(buffer, address, length);
    }

    Latch entered{1};
    Latch release{1};

private:
    std::atomic<bool> opened_ = false;
};

TEST_F(Launcher, PollingStoppedWhileItStartsEndsStopped) {
    // Whether the polled node is there is read from the device while the polling starts.
    GatedDevice device("<Integer Name='N'><pIsImplemented>Gate</pIsImplemented><PollingTime>100</PollingTime>"
                       "<Value>0</Value></Integer><Integer Name='Gate'><pValue>GateRegister</pValue></Integer>" +
                       RegisterXml("IntReg", "GateRegister", 0, 8));
    // A one in the gate's register makes N implemented, so there is a node to poll.
    device.Put(0, 1);
    const SharedNodeMap polled{std::make_shared<GenApi::CNodeMapRef>()};
    polled.nodes->_Attach(std::move(device.map));
    GenICamPollingNodes poller;
    poller.Add(polled);

    std::jthread starter([&] { poller.Start(); });
    // From here `Start` is held inside its first read, so `Stop` is called before the start has
    // finished.
    device.entered.wait();
    Latch stopping(1);
    std::jthread stopper([&] {
        stopping.count_down();
        poller.Stop();
    });
    // The latch opens just before `Stop` is called, so `Stop` may run during the start or just
    // after it. The polling must end stopped either way.
    stopping.wait();
    device.release.count_down();
    starter.join();
    stopper.join();
    EXPECT_FALSE(poller.IsRunning());
    EXPECT_EQ(poller.Period(), 0);
}

TEST_F(Launcher, WritesTwoHeadersForEachDescription) {
    const TempFolder folder;
    const auto generate = [&] {
        // The headers go to the current folder, so it is changed for the call and put back before
        // anything is checked.
        std::filesystem::current_path(folder.Path());
        VsysControl(system_, V_FEATURE_BROWSER, V_BROWSER_GENERATE_HEADERS);
        std::filesystem::current_path(ProgramFolder());
        EXPECT_TRUE(NoError());
        return std::distance(std::filesystem::directory_iterator(folder.Path()), {});
    };
    {
        // With one style sheet alone, no header is written and no error is reported. The
        // environment variable lasts only for this block, so the next call finds the full set.
        const TempFolder incomplete;
        const std::filesystem::path sheet = "v3_1/xml/GenApi/GenApi_Ptr_h.xsl";
        incomplete.Write(sheet, ReadBytes(ProgramFolder() / "data/genicam" / sheet));
        const ScopedEnvironment path(L"VYX_GENICAM_PATH", incomplete.Path().c_str());
        EXPECT_EQ(generate(), 0);
    }
    // Two headers each for the system and the digitizer.
    EXPECT_EQ(generate(), 4);
    EXPECT_THAT(ReadBytes(folder.Path() / "_DIG_VYXIDHeader.h"), HasSubstr("struct VdigControlPtr"));
    EXPECT_THAT(ReadBytes(folder.Path() / "_DIG_VYXIDParams.h"), HasSubstr("GenApi::CFloatPtr V_HUE_REF;"));
}

} // namespace
} // namespace test
