// Damaged node-map descriptions, zipped and plain, and damaged firmware update files: each is refused with a GenICam
// exception or used, and nothing else happens.

#include "genapi/cfirmwareupdater.h"
#include "tests/faults/mutator.h"
#include "tests/genapi/fakedevice.h"
#include "tests/genapi/zipwriter.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

namespace {

using namespace GenApi;
using namespace GenICam;
using test::FakeDevice;
using test::MakeZip;

constexpr int kRounds = 2'500;

/// Whether the content loads. If so, each of its values is read and written.
bool LoadAndUse(EContentType type, const std::string& content) {
    try {
        FakeDevice device(CNodeMapFactory(type, content.data(), content.size()));
        for (const CValuePtr value : device.map->GetNodes()) {
            try {
                if (value && IsWritable(value->GetAccessMode()))
                    value->FromString(value->ToString());
            } catch (const GenericException&) {
                // A changed limit or formula may well refuse the value.
            }
        }
        return true;
    } catch (const RuntimeException&) {
        return false;
    }
}

TEST(FuzzNodeMap, ADamagedDescriptionLoadsOrIsRefused) {
    const test::Mutator archives({MakeZip({{"a.xml", test::kEveryKindOfNode}})});
    const test::Mutator descriptions({test::kEveryKindOfNode});
    // The checksum keeps a damaged archive from reaching the parser, so the description is damaged before zipping too.
    for (const EContentType type : {EContentType::ZippedXml, EContentType::Xml}) {
        int loaded = 0;
        test::RunFuzzRounds(1, kRounds, [&](std::uint64_t seed) {
            const std::string input = type == EContentType::Xml ? descriptions.Make(seed)
                                      : seed % 2 == 0           ? archives.Make(seed)
                                                                : MakeZip({{"a.xml", descriptions.Make(seed)}});
            loaded += LoadAndUse(type, input);
        });
        EXPECT_GT(loaded, 0);
    }
}

// The command's register cannot be read back, so that the command is done as soon as it is given.
const std::string kDeviceNodes = test::RegisterXml("Register", "Block", 1, 4) +
                                 test::RegisterXml("IntReg", "Target", 2, 1) +
                                 test::RegisterXml("IntReg", "Trigger", 3, 1, "<AccessMode>WO</AccessMode>") + R"(
    <String Name="Version"><Value>1.0</Value></String>
    <Command Name="Commit"><pValue>Trigger</pValue><CommandValue>1</CommandValue></Command>)";

const std::string kUpdates = R"(<FirmwareUpdates>
    <Update Model="Camera" Description="Firmware 2.0"><Match Feature="Version" Value="1.0"/>
        <Set Feature="Target" Value="7"/><Upload Feature="Block" File="image.bin"/>
        <Execute Feature="Commit"/><Reset ShutdownTime="10" StartupTime="20"/></Update>
    <Update Model="Other"><Reset/></Update></FirmwareUpdates>)";

/// Installs every update that the device matches, on a device that restarts as itself.
class Installer : public IFirmwareUpdatableDevice,
                  public IFirmwareUpdateInfoCollector,
                  public IFirmwareUpdateProgressObserver {
public:
    bool Collect(const CFirmwareUpdateInfo& info) override {
        if (CFirmwareUpdater::FirmwareUpdateMatchesDevice(GetNodeMap(), info))
            CFirmwareUpdater::ApplyUpdate(*this, info, *this);
        return true;
    }

    INodeMap* GetNodeMap() override { return device_.map.get(); }
    INodeMap* ResetAndReconnect(std::uint32_t, std::uint32_t) override { return GetNodeMap(); }
    gcstring GetDeviceId() override { return "Cam1"; }

    void OnStart() override {}
    void OnMessage(const char*) override {}
    void OnProgress(double) override {}
    void OnComplete() override {}
    void OnFinish() override {}

private:
    FakeDevice device_{kDeviceNodes};
};

TEST(FuzzFirmwareUpdateFile, ADamagedUpdateFileIsInstalledOrRefused) {
    const std::string image = "abcdefghij";
    const test::Mutator files({MakeZip({{"update.xml", kUpdates}, {"image.bin", image}})});
    const test::Mutator lists({kUpdates});
    const test::TempFolder folder;
    int read = 0;
    test::RunFuzzRounds(1, kRounds, [&](std::uint64_t seed) {
        const std::string file =
            seed % 2 == 0 ? files.Make(seed) : MakeZip({{"update.xml", lists.Make(seed)}, {"image.bin", image}});
        Installer installer;
        try {
            CFirmwareUpdater::ReadFirmwareUpdateInfos(folder.Write("update.guf", file).string(), installer);
            ++read;
        } catch (const GenericException&) {
            // Refused, or a step that the device did not take.
        }
    });
    EXPECT_GT(read, 0);
}

} // namespace
