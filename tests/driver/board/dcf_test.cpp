/*
 * Checks how register files are found, parsed and stored into a DcfRegisterImage. A test writes
 * text into a temporary folder, loads it through the fixture and looks at the registers, at raw
 * bytes or at the marks in present, which tell stored registers from untouched ones. Later tests
 * cover the search path, the stock names and the file names chosen for a detected input, using the
 * data files next to the program.
 */
#include "driver/board/dcf/dcf.h"

#include "foundation/errors.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr ErrorId kNoError{};

// Wraps the pairs in the least that a file needs: the DIRURERA marker, the section and the end
// mark.
std::string FileWith(const std::string& section) {
    return "DIRURERA\n[REG_DIGIT]\n" + section + "[EOF]\n";
}

class DcfFile : public testing::Test {
protected:
    // The image is cleared before each load, so a value from an earlier file cannot pass for a new
    // one.
    ErrorId Load(const std::wstring& name) { return Dcf::LoadRegisters(name, image = {}).Id(); }
    ErrorId LoadText(const std::string& text) { return Load(folder.Write(L"test.dcf", text)); }
    std::uint8_t ByteAt(std::size_t offset) const { return reinterpret_cast<const std::uint8_t*>(&image)[offset]; }

    test::TempFolder folder;
    DcfRegisterImage image;
};

TEST_F(DcfFile, StoresEachRegisterInItsPlaceAndWidth) {
    // Covers comments, a foreign section, two pairs on a line, and text beyond the length limit of
    // a line, which is dropped. The marker may come late. The second [REG_DIGIT] section is not
    // read, so ySize stays 0.
    ASSERT_EQ(LoadText("/ head\r\n[CAMERA]\r\nXmlFile /a/b\r\n[REG_DIGIT]\r\n/ note\r\n"
                       "INFO_XSIZE 0x780 GRAB_HRST_GEN 1234 / two on a line\r\n"
                       "DIG_CNTR_3 1FF\r\nADV7441_PORTB_CHKSUM 7" +
                       std::string(200, ' ') +
                       "dropped\r\n"
                       "[REG_DIGIT]\r\nINFO_YSIZE 1\r\nDIRURERA\r\n[EOF]"),
              kNoError);
    EXPECT_EQ(image.info.xSize, 1920U);
    EXPECT_EQ(image.info.ySize, 0U);
    // Values are hexadecimal with or without 0x. 1FF goes into one byte at 62 as FF and leaves 63
    // alone, while 1234 takes two bytes, low byte first.
    for (const auto& [offset, value] : {std::pair{62, 0xFF}, {63, 0}, {64, 0x34}, {65, 0x12}, {643, 7}, {752, 1}})
        EXPECT_EQ(ByteAt(offset), value) << offset;
    // A register gets one mark whatever its width, so the four stored here give four.
    EXPECT_EQ(std::ranges::count(image.present, 1), 4);
}

TEST_F(DcfFile, StopsStoringAtTheFirstBadPairAndMarksOnlyWhatItStored) {
    // After a harmless pair reading goes on to INFO_YSIZE, otherwise it stops there, yet the load
    // succeeds either way. A repeated INFO_XSIZE keeps its first value of 1 and does no harm, but
    // a repeated PSG_MODE stops the reading. Eight digits pass and nine do not, and leading zeros
    // count: the last value is just 1.
    const struct {
        const char* middle;
        bool goesOn;
    } cases[] = {
        {"INFO_UNKNOWN 1", true},       {"INFO_XSIZE 9", true},
        {"INFO_MODE ffffffff", true},   {"INFO_MODE zz", true},
        {"PSG_MODE 9", false},          {"psg_h_total 1", false},
        {"INFO_MODE 123456789", false}, {"INFO_MODE 0000000000000000001", false},
    };
    for (const auto& [middle, goesOn] : cases) {
        SCOPED_TRACE(middle);
        ASSERT_EQ(LoadText(FileWith(std::string("INFO_XSIZE 1\nPSG_MODE 2\n") + middle + "\nINFO_YSIZE 3\n")),
                  kNoError);
        EXPECT_EQ(image.info.xSize, 1U);
        EXPECT_EQ(image.info.ySize, goesOn ? 3U : 0U);
        EXPECT_EQ(image.present[offsetof(DcfInfoRegisters, ySize)], goesOn);
    }
}

TEST_F(DcfFile, RefusesBrokenFiles) {
    // Unknown INFO_ names are skipped, as the test above shows, so it is the size that gets this
    // file refused.
    std::string oversized;
    while (oversized.size() < 80'000)
        oversized += "INFO_UNKNOWN 1\n";
    // Apart from empty and oversized text, the list leaves out the marker, the section or the end
    // mark, or adds a blank line inside the section or before the marker.
    for (const std::string& text : std::vector<std::string>{"", "[EOF]\n", "[REG_DIGIT]\n[EOF]\n", "DIRURERA\n[EOF]\n",
                                                            "DIRURERA\n[REG_DIGIT]\nINFO_XSIZE 1\n", FileWith("\n"),
                                                            "\n" + FileWith(""), FileWith(oversized)})
        EXPECT_EQ(LoadText(text), errors::InvalidDcfFile) << text.substr(0, 60);
    EXPECT_EQ(Load(L"missing.dcf"), errors::InvalidDcfFile);
    EXPECT_EQ(Load(std::wstring(5000, L'x')), errors::InvalidDcfFile);
}

TEST_F(DcfFile, TakesASectionAsText) {
    // With kSectionText the first argument is the content itself, and the DIRURERA marker is not
    // required.
    EXPECT_FALSE(Dcf::LoadRegisters(L"[REG_DIGIT]\nINFO_BAND 3\n[EOF]\n", image, Dcf::kSectionText).HasError());
    EXPECT_EQ(image.info.band, 3U);
    EXPECT_TRUE(Dcf::LoadRegisters(L"[EOF] [REG_DIGIT]", image, Dcf::kSectionText).HasError());
}

TEST_F(DcfFile, SearchesTheRegistryPathAndThenTheVariable) {
    folder.Write(L"registry/a.dcf", FileWith("INFO_XSIZE 1\n"));
    folder.Write(L"home/a.dcf", FileWith("INFO_XSIZE 2\n"));
    folder.Write(L"home/b.dcf", FileWith("INFO_XSIZE 3\n"));
    folder.Write(L"late/c.dcf", FileWith(""));
    // The first element is far too long for a path and must not keep the search from the folder
    // behind it.
    test::WriteRegistry(HKEY_LOCAL_MACHINE, test::kBoardKey + L"\\DirureRa", L"DCFPATH",
                        std::wstring(2000, L'x') + L";" + (folder.Path() / L"registry").native());
    const test::ScopedEnvironment home(L"HOME", folder.Path().c_str());
    // A ~ stands for HOME, and a trailing backslash is allowed. The late folder lies behind the
    // empty element.
    const test::ScopedEnvironment path(L"DIRURERADCF", L"~\\home\\;;~\\late");

    // The file exists in both places. The value 1 comes from the registry's folder, 2 would come
    // from the variable's.
    EXPECT_EQ(Load(L"a.dcf"), kNoError);
    EXPECT_EQ(image.info.xSize, 1U);
    EXPECT_EQ(Load(L"b.dcf"), kNoError);
    EXPECT_EQ(image.info.xSize, 3U);
    EXPECT_EQ(Load(L"c.dcf"), errors::InvalidDcfFile) << "an empty element ends the search";

    folder.Write(L"a.dcf", FileWith("INFO_XSIZE 4\n"));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const ErrorId fromCurrentFolder = Load(L"a.dcf");
    // Restored before the checks, since Windows does not remove a folder that is the current one
    // of a process.
    std::filesystem::current_path(previous);
    EXPECT_EQ(fromCurrentFolder, kNoError);
    EXPECT_EQ(image.info.xSize, 4U) << "the current folder comes before the search path";
}

TEST_F(DcfFile, EveryStockNameAndDetectedInputHasAFileOfItsSize) {
    const test::ScopedEnvironment path(L"DIRURERADCF", (test::ProgramFolder() / L"data" / L"dcf").c_str());
    // The lower-case v_pal shows that stock names are matched without regard to case.
    for (const auto& [name, height] : {std::pair{L"V_DEFAULT", 1080U},
                                       {L"V_NTSC", 486U},
                                       {L"v_pal", 576U},
                                       {L"V_NTSC_YC", 486U},
                                       {L"V_PAL_YC", 576U},
                                       {L"V_NTSC_RGB", 480U},
                                       {L"V_PAL_RGB", 576U}}) {
        EXPECT_EQ(Load(name), kNoError) << name;
        EXPECT_EQ(image.info.ySize, height) << name;
    }

    // The third number separates DVI-A from DVI-D, and the fifth the p from the i in the name. The
    // rate of 25 goes with the PAL file.
    const struct {
        DetectedInputInfo input;
        const wchar_t* name;
    } cases[] = {
        {{1920, 1080, 0, kInputRgb, 1, 60}, L"DVI-D//DVI_D_1920x1080p.dcf"},
        {{1280, 720, 1, kInputRgb, 1, 60}, L"DVI-A//DVI_A_RGB_1280x720p_60hz.dcf"},
        {{720, 480, 1, kInputRgb, 0, 30}, L"SD//NTSC_RGB_720x480i.dcf"},
        {{1920, 1080, 0, kInputSdi, 0, 30}, L"SDI//SDI_1920x1080i.dcf"},
        {{720, 486, 1, kInputComposite, 0, 30}, L"SD//NTSC_720x486i.dcf"},
        {{720, 576, 1, kInputYc, 0, 25}, L"SD//PAL_YC_720x576i.dcf"},
    };
    std::wstring name;
    for (const auto& [input, expected] : cases) {
        EXPECT_FALSE(Dcf::AutoDetectFileName(input, name).HasError());
        EXPECT_EQ(name, expected);
        // Loading the chosen name proves that the file exists, and its height must agree with the
        // detected one.
        EXPECT_EQ(Load(name), kNoError) << name;
        EXPECT_EQ(image.info.ySize, input.height) << name;
    }
    EXPECT_EQ(Dcf::AutoDetectFileName({}, name).Id(), errors::AutoDetectFoundNoCamera);
}

} // namespace
