// Damaged DCF files and FPGA firmware images: each is refused or read, and nothing else happens.

#include "driver/board/dcf/dcf.h"
#include "driver/board/firmware/firmwareupdate.h"
#include "tests/faults/mutator.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr int kRounds = 3'000;

std::vector<std::string> StockDcfFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(test::ProgramFolder() / L"data" / L"dcf")) {
        if (entry.path().extension() == L".dcf")
            files.push_back(test::ReadBytes(entry.path()));
    }
    return files;
}

TEST(FuzzDcf, ADamagedFileOrSectionLoadsOrIsRefused) {
    const test::Mutator mutator(StockDcfFiles());
    ASSERT_GT(mutator.SampleCount(), 1U);
    const test::TempFolder folder;
    int loaded = 0;
    test::RunFuzzRounds(1, kRounds, [&](std::uint64_t seed) {
        const std::string text = mutator.Make(seed);
        DcfRegisterImage image;
        loaded += !Dcf::LoadRegisters(folder.Write(L"fuzz.dcf", text).wstring(), image).HasError();
        // The same bytes as a register section, which skips the file's own checks.
        const std::wstring section(text.begin(), text.end());
        static_cast<void>(Dcf::LoadRegisters(section, image = {}, Dcf::kSectionText));
    });
    EXPECT_GT(loaded, 0) << "the mutations left every file broken";
}

TEST(FuzzFirmwareImage, ADamagedImageGivesAUserCodeOrAnError) {
    constexpr std::uint16_t kRevision = 1;
    const test::TempFolder folder;
    test::WriteRegistry(HKEY_LOCAL_MACHINE, test::kBoardKey + L"\\DirureRa", L"FirmwarePath", folder.Path().wstring());
    const test::Mutator mutator(
        {"JAM\0USERCODE\0"s + "00020005\0"s + std::string(64, '\x5A'),
         "NOTE \"USERCODE\" \"1FFFF\";\r\nACTION PROGRAM = DO_ERASE;\r\n" + std::string(2000, 'x'),
         std::string(1020, ' ') + "usercode 20005"});
    int read = 0;
    test::RunFuzzRounds(1, kRounds, [&](std::uint64_t seed) {
        folder.Write(L"DirureRA_Rev1.jbc", mutator.Make(seed));
        CError error;
        const std::uint32_t usercode = FirmwareUpdate::ReadImageUsercode(error, kRevision);
        EXPECT_TRUE(usercode == 0 || !error.HasError());
        read += usercode != 0;
        static_cast<void>(FirmwareUpdate::IsUpdateNeeded(usercode, kRevision));
    });
    EXPECT_GT(read, 0);
}

} // namespace
