#include "genapi/cfirmwareupdater.h"
#include "tests/genapi/fakedevice.h"
#include "tests/genapi/zipwriter.h"
#include "tests/support/sandbox.h"

#include <gmock/gmock.h>

namespace {

using namespace GenApi;
using namespace GenICam;
using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

const std::string kNodes = RegisterXml("Register", "Block", 1, 4) + RegisterXml("IntReg", "Target", 2, 1) +
                           RegisterXml("IntReg", "R", 3, 1, "<AccessMode>WO</AccessMode>") + R"(
    <String Name="Version"><Value>1.0</Value></String>
    <Command Name="Commit"><pValue>R</pValue><CommandValue>1</CommandValue></Command>)";

/// Plays the device, the collector and the observer, and logs what the updater tells them.
class FirmwareUpdater : public testing::Test,
                        protected IFirmwareUpdatableDevice,
                        protected IFirmwareUpdateInfoCollector,
                        protected IFirmwareUpdateProgressObserver {
protected:
    std::string WriteFile(const std::string& updates) {
        const std::string list = "<FirmwareUpdates>" + updates + "</FirmwareUpdates>";
        return folder_.Write("update.guf", MakeZip({{"update.xml", list}, {"image.bin", "abcdefghij"}})).string();
    }

    bool Collect(const CFirmwareUpdateInfo& info) override {
        log_.push_back(info.description);
        if (!CFirmwareUpdater::FirmwareUpdateMatchesDevice(GetNodeMap(), info))
            return true;
        CFirmwareUpdater::ApplyUpdate(*this, info, *this);
        return false;
    }

    INodeMap* GetNodeMap() override { return before_.map.get(); }
    gcstring GetDeviceId() override { return "Cam1"; }

    INodeMap* ResetAndReconnect(std::uint32_t shutdown, std::uint32_t startup) override {
        log_.push_back(std::to_string(shutdown) + "+" + std::to_string(startup));
        before_.map.reset();
        return after_.map.get();
    }

    void OnStart() override { log_.emplace_back("start"); }
    void OnMessage(const char* text) override { log_.emplace_back(text); }
    void OnProgress(double percent) override { log_.push_back(std::to_string(static_cast<int>(percent))); }
    void OnComplete() override { log_.emplace_back("done"); }
    void OnFinish() override { log_.emplace_back("finish"); }

    TempFolder folder_;
    FakeDevice before_{kNodes};
    FakeDevice after_{kNodes};
    std::vector<std::string> log_;
};

TEST_F(FirmwareUpdater, AppliesTheStepsOfTheFirstUpdateThatFits) {
    const std::string path = WriteFile(R"(
        <Update Model="Other" Description="model"><Reset/></Update>
        <Update Model="Camera" Description="version"><Match Feature="Version" Value="0.9"/><Reset/></Update>
        <Update Model="Camera" Description="feature"><Match Feature="Missing" Value=""/><Reset/></Update>
        <Update Model="Camera" Description="fits"><Match Feature="Version" Value="1.0"/>
            <Set Feature="Target" Value="7"/><Upload Feature="Block" File="image.bin"/>
            <Reset ShutdownTime="10" StartupTime="20"/><Execute Feature="Commit"/></Update>
        <Update Model="Camera" Description="unread"><Reset/></Update>)");
    CFirmwareUpdater::ReadFirmwareUpdateInfos(path, *this);

    EXPECT_THAT(log_, ElementsAre("model", "version", "feature", "fits", "start", "Cam1: Setting Target", "done",
                                  "Cam1: Uploading image.bin", "40", "80", "100", "done", "Cam1: Restarting the device",
                                  "10+20", "done", "Cam1: Executing Commit", "done", "finish"));
    using testing::Pair;
    EXPECT_THAT(before_.writes, ElementsAre(Pair(2, "\7"), Pair(1, "abcd"), Pair(1, "efgh"), Pair(1, "ij")));
    EXPECT_THAT(after_.writes, ElementsAre(Pair(3, "\1")));
    EXPECT_FALSE(CFirmwareUpdater::FirmwareUpdateMatchesDevice(nullptr, {}));
}

TEST_F(FirmwareUpdater, AFailedStepEndsTheUpdateAndFinishesTheObserver) {
    const std::string path =
        WriteFile("<Update Model='Camera'><Upload Feature='Block' File='image.bin'/><Reset/></Update>");
    before_.failing = {1};
    EXPECT_THROW(CFirmwareUpdater::ReadFirmwareUpdateInfos(path, *this), AccessException);
    EXPECT_THAT(log_, ElementsAre("", "start", "Cam1: Uploading image.bin", "finish"));
}

TEST_F(FirmwareUpdater, RefusesAFaultyFileBeforeAnyUpdateIsOffered) {
    const std::pair<std::string, const char*> cases[] = {
        {"<Update Model='Camera'><Upload Feature='Block' File='lost.bin'/></Update>", "'lost.bin' is missing"},
        {"<Update Model='Camera'><Format/></Update>", "Format is an unknown step"},
        {"<Update Model='Camera'><Reset StartupTime='-1'/></Update>", "invalid StartupTime"},
        {"<Update Model='Camera'/>", "has no steps"},
        {"<Update><Reset/></Update>", "has no Model"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile("<Update Model='Camera'><Reset/></Update>" + c.first);
        EXPECT_THAT(Thrown<RuntimeException>([&] { CFirmwareUpdater::ReadFirmwareUpdateInfos(path, *this); }),
                    HasSubstr(c.second));
    }
    EXPECT_THAT(log_, ElementsAre());

    for (const auto& path : {folder_.Path() / "missing.guf", folder_.Write("text.guf", "No archive"), folder_.Path()})
        EXPECT_THAT(Thrown<RuntimeException>([&] { CFirmwareUpdater::VerifyGufFile(path.string()); }),
                    HasSubstr(path.string()));
}

} // namespace
