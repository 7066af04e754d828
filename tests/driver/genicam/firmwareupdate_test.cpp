/*
 * Runs firmware updates through VsysControl on a simulated host whose digitizers act as cameras.
 * Each test writes a zip with a list of steps and the firmware, and the uploads arrive as host
 * controls, where the fixture notes the device and the progress window. The answers given to the
 * host can change after a block, which imitates a device that returns under another number.
 * Observers and overrides have to be installed before an update starts.
 */
#include "tests/driver/genicam/camerafixture.h"
#include "tests/genapi/zipwriter.h"
#include "tests/support/sandbox.h"

#include <commctrl.h>

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::int64_t kFirmwareError = 2931;

/// What the progress window showed when a block of the firmware reached the device.
using Progress = std::pair<std::wstring, LRESULT>;

HWND FindProgressWindow() {
    // EnumThreadWindows visits the top-level windows of the calling thread, so the search must run
    // on the thread that made the window. Without a progress bar the result stays null.
    HWND found = nullptr;
    const auto keepProgressBar = [](HWND window, LPARAM result) WINAPI {
        wchar_t name[64] = {};
        GetClassNameW(window, name, std::size(name));
        if (std::wstring_view(name) == PROGRESS_CLASSW)
            *reinterpret_cast<HWND*>(result) = window;
        return TRUE;
    };
    EnumThreadWindows(GetCurrentThreadId(), keepProgressBar, reinterpret_cast<LPARAM>(&found));
    return found;
}

/// The fixture's register "Timeout" takes the firmware, so each block of 8 bytes is seen as a control of the host.
class FirmwareUpdate : public Simulation {
protected:
    // The host's overrides and observer hold a pointer to this object, so they are removed before
    // its members go.
    ~FirmwareUpdate() override { sim::ResetHost(); }

    /// The board itself offers no node map for updates; a board with GenICam cameras would.
    void AllocCameraSystem() {
        ReplaceDigitizerDescription(kCameraDescription);
        system_ = AllocSystem();
        sim::StepHostTimer(0);
        sim::OverrideHostInquire(sim::kAnyHostObject, V_NODE_MAP, [](void* result) {
            return HostDigitizerInquire(NewestDigitizer(), V_OBJECT_NODE_MAP, result);
        });
        // The size of an id is 2 characters: one letter and the final null.
        sim::OverrideHostInquire(sim::kAnyHostObject, V_DEVICE_ID + V_STRING_SIZE,
                                 [](void* result) { return *static_cast<std::int64_t*>(result) = 2; });
        sim::OverrideHostInquire(sim::kAnyHostObject, V_DEVICE_ID, [this](void* result) {
            *static_cast<wchar_t*>(result) = deviceIds_[HostDigitizerInquire(NewestDigitizer(), V_NUMBER, nullptr)];
            return 0;
        });
        sim::ObserveHostControls([this](const sim::HostControl& control) {
            if (control.type == V_GRAB_TIMEOUT)
                OnBlock(control.object);
        });
    }

    // Gives the last digitizer among the live host objects, or V_NULL if none is left, which the
    // tests use to show that an update freed its own.
    static HostId NewestDigitizer() {
        auto objects = sim::LiveHostObjects();
        std::erase_if(objects, [](const auto& object) { return object.type != V_DIGITIZER; });
        return objects.empty() ? V_NULL : objects.back().id;
    }

    void OnBlock(HostId digitizer) {
        devices_.push_back(HostDigitizerInquire(digitizer, V_NUMBER, nullptr));
        // The window is looked at during the update because it is gone once VsysControl returns.
        if (const HWND window = FindProgressWindow()) {
            wchar_t title[100] = {};
            GetWindowTextW(window, title, std::size(title));
            progress_.emplace_back(title, SendMessageW(window, PBM_GETPOS, 0, 0));
        }
        // The ids change only after a block has arrived, so the device is first found under its
        // old number.
        if (!idsAfterBlock_.empty())
            deviceIds_ = idsAfterBlock_;
    }

    /// Runs a file with an update for another model, and then one with the given steps.
    void Update(std::int64_t type, const std::string& steps) {
        // The entry for the other model names a feature that doesn't exist, so carrying it out by
        // mistake would fail.
        const std::string list = "<FirmwareUpdates><Update Model='Other'><Execute Feature='Nothing'/></Update>"
                                 "<Update Model='VdigControl'><Match Feature='DeviceModelName' Value='Model 7'/>" +
                                 steps + "</Update></FirmwareUpdates>";
        const auto file = folder_.Write(
            L"caf\u00E9.guf",
            MakeZip({{"update.xml", list}, {"one.bin", std::string(8, '\1')}, {"three.bin", std::string(24, '\1')}}));
        VsysControl(system_, type, file.c_str());
    }

    // The device number plus one goes above the low 16 bits: device 2 adds 0x30000. Device 0 adds
    // 0x10000 and so differs from the plain V_FIRMWARE_UPDATE, which addresses every free
    // digitizer.
    static std::int64_t ForDevice(std::int64_t number) { return V_FIRMWARE_UPDATE + ((number + 1) << 16); }

    static inline const std::string kUpload = "<Upload Feature='Timeout' File='one.bin'/>";
    static inline const std::string kReset = "<Reset ShutdownTime='1000' StartupTime='2000'/>";

    const TempFolder folder_;
    VyxSystem system_;
    std::wstring deviceIds_ = L"ABCD"; ///< One letter for each device number.
    std::wstring idsAfterBlock_;
    std::vector<std::int64_t> devices_;
    std::vector<Progress> progress_;
};

TEST_F(FirmwareUpdate, NoneFitsTheBoardItself) {
    system_ = AllocSystem();
    Update(V_FIRMWARE_UPDATE, kUpload);
    EXPECT_TRUE(FailedSaying(kFirmwareError, L"Description: No matching device found."));
    Update(ForDevice(9), kUpload);
    EXPECT_TRUE(FailedSaying(kFirmwareError, L"Description: No matching device found."));

    // Two letters are no complete zip archive, so this fails while the file is read and not in the
    // search for a device.
    VsysControl(system_, V_FIRMWARE_UPDATE, folder_.Write(L"broken.guf", "PK").c_str());
    EXPECT_TRUE(FailedSaying(kFirmwareError, L"A GenICam exception occurred."));
    EXPECT_EQ(NewestDigitizer(), V_NULL);
}

TEST_F(FirmwareUpdate, ShowsItsProgressInAWindow) {
    AllocCameraSystem();
    Update(ForDevice(2), "<Upload Feature='Timeout' File='three.bin'/>");
    EXPECT_TRUE(NoError());
    EXPECT_THAT(devices_, ElementsAre(2, 2, 2));
    const std::wstring title = L"C: Uploading three.bin";
    // The title begins with the id of device 2. The position counts the blocks finished before the
    // current one: 0, 1 and 2 of 3 are 0, 33 and 66 percent.
    EXPECT_THAT(progress_, ElementsAre(Progress(title, 0), Progress(title, 33), Progress(title, 66)));

    EXPECT_EQ(FindProgressWindow(), nullptr);
    MSG message;
    // Closing the window must not leave a WM_QUIT in the queue, which would end the application's
    // own message loop.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(FirmwareUpdate, ReachesEveryFreeDigitizerAndNeedsNoWindow) {
    WriteSetting(L"Driver", L"EnableFirmwareUpdateProgressGraphic", 0);
    AllocCameraSystem();
    // Device 1 is held by the application, so the update has to pass over it without failing.
    const VyxDigitizer inUse = AllocDigitizer(system_, L"V_DEFAULT", V_DEV1);
    Update(V_FIRMWARE_UPDATE, kUpload);
    EXPECT_TRUE(NoError());
    EXPECT_THAT(devices_, ElementsAre(0, 2, 3));
    EXPECT_THAT(progress_, IsEmpty());
}

TEST_F(FirmwareUpdate, FindsTheDeviceAgainAfterItsReset) {
    AllocCameraSystem();
    // Device 0 had the id "A", which belongs to device 3 after the first block. The second upload
    // must follow the id and not the number.
    idsAfterBlock_ = L"DCBA";
    const double start = HostTimerRead(V_DEFAULT, V_TIMER_READ_GLOBAL, nullptr);
    Update(ForDevice(0), kUpload + kReset + kUpload);
    EXPECT_TRUE(NoError());
    EXPECT_THAT(devices_, ElementsAre(0, 3));
    EXPECT_NEAR(HostTimerRead(V_DEFAULT, V_TIMER_READ_GLOBAL, nullptr) - start, 8.0, 0.5);
}

TEST_F(FirmwareUpdate, AFailureLeavesNeitherADigitizerNorTheWindow) {
    AllocCameraSystem();
    // The smallest width is 16, so this step fails in the node map and the error names the
    // feature.
    Update(ForDevice(0), "<Set Feature='Width' Value='1'/>");
    EXPECT_TRUE(FailedSaying(kFirmwareError, L"Width"));
    EXPECT_EQ(NewestDigitizer(), V_NULL);
    EXPECT_EQ(FindProgressWindow(), nullptr);

    // No device has the id "A" any more. The upload ahead of the reset is needed because its block
    // is what switches the ids.
    idsAfterBlock_ = L"WXYZ";
    Update(ForDevice(0), kUpload + kReset);
    EXPECT_TRUE(FailedSaying(kFirmwareError, L"Error, unable to find the device after a reset."));
    EXPECT_EQ(NewestDigitizer(), V_NULL);
}

} // namespace
} // namespace test
