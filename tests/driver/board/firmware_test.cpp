#include "driver/board/firmware/firmwareupdate.h"

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/kernel/requestcodes.h"
#include "foundation/errors.h"
#include "foundation/uniquehandle.h"
#include "sim/board/control.h"
#include "sim/board/messageboxes.h"
#include "sim/common/patch.h"
#include "tests/faults/boundedrun.h"
#include "tests/support/simulation.h"

#include <gmock/gmock.h>

#include <future>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::FailedWith;

const std::wstring kKey = test::kBoardKey + L"\\DirureRa";

/// A firmware folder and a library folder of their own. The board has revision 1 and the user code 0x00010005.
class Firmware : public test::Simulation {
protected:
    Firmware() {
        fs::copy(test::ProgramFolder() / L"data" / L"firmware", firmware);
        fs::create_directories(library);
        test::WriteRegistry(HKEY_LOCAL_MACHINE, kKey, L"FirmwarePath", firmware);
        WriteImage("JAM\0USERCODE\0"s + "00020005");
    }

    void WriteImage(const std::string& bytes) { folder.Write(firmware / L"DirureRA_Rev1.jbc", bytes); }
    /// On this program's own driver, for the steps that no command reaches alone.
    static void CheckAndRun(CError& error) { FirmwareUpdate::CheckAndRun(error, *GetCallingThreadContext(0)); }
    void InstallUpdater() {
        fs::create_directories(updater.parent_path());
        fs::copy(test::ProgramFolder() / updater.filename(), updater);
    }

    test::TempFolder folder;
    const fs::path firmware = folder.Path() / L"firmware & more";
    const fs::path library = folder.Path() / L"library & more" / L"dll";
    const fs::path updater = folder.Path() / L"tools" / L"FirmwareUpdater.exe";
    const test::ScopedEnvironment libraryPath{L"VYX_PATH64", library.c_str()};
};

TEST_F(Firmware, IsOutdatedOnlyWhenTheImageHasAnotherUpperHalf) {
    EXPECT_TRUE(FirmwareUpdate::IsUpdateNeeded(0x00010005, 1));
    EXPECT_FALSE(FirmwareUpdate::IsUpdateNeeded(0x0002FFFF, 1));
    EXPECT_FALSE(FirmwareUpdate::IsUpdateNeeded(0x00010005, 2)) << "no image";
    folder.Write(firmware / L"DirureRA_Rev11.jbc", "usercode 20005");
    EXPECT_FALSE(FirmwareUpdate::IsUpdateNeeded(0x00010005, 11)) << "no such revision";
    for (const std::string& image :
         {""s, "usercode"s, "usercode\0"s + "0", std::string(1020, 'x') + "usercode 20005"}) {
        WriteImage(image);
        EXPECT_FALSE(FirmwareUpdate::IsUpdateNeeded(0x00010005, 1)) << image;
    }
}

TEST_F(Firmware, TellsWhyAnImageGivesNoUserCode) {
    const struct {
        std::uint16_t revision;
        std::string image;
        std::uint32_t usercode;
        ErrorId error;
    } cases[] = {
        {1, "JAM\0UserCode\0"s + "1ffff\0more", 0x1FFFF, {}},
        {1, "JAM\0no such note", 0, errors::InvalidFirmwareFile},
        {2, "", 0, {}},
        {11, "", 0, errors::InvalidBoardRevision},
    };
    for (const auto& c : cases) {
        WriteImage(c.image);
        CError error;
        EXPECT_EQ(FirmwareUpdate::ReadImageUsercode(error, c.revision), c.usercode) << c.image;
        EXPECT_EQ(error.Id(), c.error) << c.image;
    }

    test::WriteRegistry(HKEY_LOCAL_MACHINE, kKey, L"FirmwarePath", 1);
    for (const auto& step : {+[](CError& error) { FirmwareUpdate::ReadImageUsercode(error, 1); },
                             +[](CError& error) { CheckAndRun(error); }}) {
        CError error;
        step(error);
        EXPECT_EQ(error.Id(), errors::InvalidDisplayDriverSeries);
    }
    EXPECT_FALSE(fs::exists(firmware / L"updated.log"));
}

TEST_F(Firmware, IsNotUpdatedWhenTheBoardCannotTellItsUserCode) {
    sim::FailRequests({.code = IOCTL_SYSTEM_INQUIRE});
    EXPECT_FALSE(AllocSystem());
    EXPECT_TRUE(sim::ClearFault());
    EXPECT_EQ(sim::Requests<SystemInquireRecord>().at(0).type, V_FIRMWARE_BUILDDATE);
    EXPECT_FALSE(test::NoError());
    EXPECT_FALSE(fs::exists(firmware / L"updated.log"));
    EXPECT_TRUE(AllocSystem()) << "the retry";
}

TEST_F(Firmware, IsLeftAloneWhenTheApplicationForbidsAnUpdate) {
    EXPECT_FALSE(AllocSystem(V_DEV0, V_NO_FPGA_UPGRADE));
    EXPECT_TRUE(FailedWith(2851, 1));
    EXPECT_FALSE(fs::exists(firmware / L"updated.log"));
}

TEST_F(Firmware, IsUpdatedByABatchFileInItsOwnFolder) {
    const fs::path current = fs::current_path();
    EXPECT_TRUE(AllocSystem()) << test::ErrorTexts();
    EXPECT_EQ(test::ReadBytes(firmware / L"updated.log"), "UpdateFpga\r\n");
    EXPECT_EQ(fs::current_path(), current);

    InstallUpdater();
    test::WriteRegistry(HKEY_LOCAL_MACHINE, kKey, L"EnableFirmwareUpdatePopup1", 0);
    const test::ScopedEnvironment result(L"SIMULATED_UPDATE_RESULT", L"3");
    EXPECT_FALSE(AllocSystem());
    EXPECT_TRUE(FailedWith(errors::FpgaUpdateFailed));
    EXPECT_EQ(test::ReadBytes(firmware / L"updated.log"), "UpdateFpgaSilent\r\n");
    EXPECT_THAT(sim::MessageBoxes(), testing::IsEmpty());
}

TEST_F(Firmware, HasNoUpdaterWhenTheLibraryFolderIsUnknown) {
    InstallUpdater();
    const test::ScopedEnvironment noLibrary(L"VYX_PATH64", nullptr), noFallback(L"VYX_PATH", nullptr);
    EXPECT_TRUE(AllocSystem()) << test::ErrorTexts();
    EXPECT_EQ(test::ReadBytes(firmware / L"updated.log"), "UpdateFpga\r\n");
    EXPECT_THAT(sim::MessageBoxes(), testing::IsEmpty());
}

TEST_F(Firmware, NeverRunsTheBatchFileOfAnotherFolder) {
    const fs::path current = fs::current_path();
    fs::current_path(firmware);
    test::WriteRegistry(HKEY_LOCAL_MACHINE, kKey, L"FirmwarePath", folder.Path() / L"missing");
    CError error;
    CheckAndRun(error);
    fs::current_path(current);
    EXPECT_EQ(error.Id(), errors::FpgaUpdateFailed);
    EXPECT_FALSE(fs::exists(firmware / L"updated.log"));
}

TEST_F(Firmware, KeepsOtherUpdatesOutWhileItsBatchFileRuns) {
    static constexpr auto isFree = [] {
        const UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"BrevanFirmwareDirureRAUpdateMutex"));
        return WaitForSingleObject(mutex.get(), 0) == WAIT_OBJECT_0 && ReleaseMutex(mutex.get());
    };
    static std::optional<bool> freeAtStart;
    const sim::ScopedRedirect start(
        "CreateProcessW", +[] {
            freeAtStart = std::async(std::launch::async, isFree).get();
            return FALSE;
        });
    CError error;
    CheckAndRun(error);
    EXPECT_EQ(freeAtStart, false);
}

/// Another update on this machine holds the update lock. The board that needs an update gives up after a while and says
/// why; the other boards open meanwhile, whether or not their firmware needs an update.
TEST_F(Firmware, WaitsForAnotherUpdateOnlySoLongAndHoldsUpNoOtherBoard) {
    sim::SetBoards({{}, {}, {.firmwareUserCode = 0x00020005}});
    const UniqueHandle otherUpdate(CreateMutexW(nullptr, FALSE, L"BrevanFirmwareDirureRAUpdateMutex"));
    ASSERT_EQ(WaitForSingleObject(otherUpdate.get(), 0), WAIT_OBJECT_0);
    std::future<void> waiting = std::async(std::launch::async, [] {
        EXPECT_FALSE(AllocSystem(V_DEV0));
        EXPECT_TRUE(FailedWith(errors::OutdatedFirmware));
        EXPECT_THAT(test::ErrorTexts(), testing::HasSubstr(L"Another firmware update has been running"));
    });
    // The board's user code is the last thing that the allocation asks before it waits.
    ASSERT_TRUE(sim::WaitForRequests(IOCTL_SYSTEM_INQUIRE, 1));

    test::RunOrEnd("Opening other boards while one waits for an update", [] {
        EXPECT_FALSE(AllocSystem(V_DEV1, V_NO_FPGA_UPGRADE));
        EXPECT_TRUE(FailedWith(errors::FirmwareUpdateMandatory));
        EXPECT_TRUE(AllocSystem(V_DEV2)) << test::ErrorTexts();
    });
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the other boards waited for the first one";
    if (waiting.wait_for(sim::kPatience) != std::future_status::ready)
        test::EndOnHang("The wait for another update");
    waiting.get();
    EXPECT_FALSE(fs::exists(firmware / L"updated.log"));

    ReleaseMutex(otherUpdate.get());
    EXPECT_TRUE(AllocSystem(V_DEV0)) << test::ErrorTexts();
    EXPECT_EQ(test::ReadBytes(firmware / L"updated.log"), "UpdateFpga\r\n");
}

TEST_F(Firmware, OffersTheUpdaterUnlessItIsRunning) {
    InstallUpdater();
    {
        const UniqueHandle running(CreateMutexW(nullptr, FALSE, L"devozozizezud.FirmwareUpdaterStarted"));
        EXPECT_FALSE(AllocSystem());
        EXPECT_TRUE(FailedWith(errors::OutdatedFirmware));
        EXPECT_THAT(sim::MessageBoxes(), testing::IsEmpty());
    }

    const UniqueHandle ran(CreateEventW(nullptr, TRUE, FALSE, L"TarvikSimulatedUpdaterRan"));
    sim::SetMessageBoxAnswer(IDYES);
    EXPECT_FALSE(AllocSystem());
    EXPECT_TRUE(FailedWith(errors::OutdatedFirmware));
    ASSERT_EQ(sim::MessageBoxes().size(), 1U);
    EXPECT_EQ(sim::MessageBoxes()[0].style, 0x1034U);
    EXPECT_EQ(sim::MessageBoxes()[0].caption, L"Brevan DirureRA Grab Module Firmware Update");
    EXPECT_THAT(sim::MessageBoxes()[0].text, testing::EndsWith(L"Do you want to launch firmware updater?"));
    ASSERT_EQ(WaitForSingleObject(ran.get(), std::chrono::milliseconds(sim::kPatience).count()), WAIT_OBJECT_0);
    EXPECT_EQ(test::ReadBytes(fs::path(updater).replace_extension(L".log")), "FirmwareUpdater Launcher Console");
}

} // namespace
