#include "tests/genapi/fakedevice.h"

#include <gmock/gmock.h>

#include <windows.h>

namespace {

using namespace GenApi;
using namespace GenICam;
using namespace test;
using testing::ElementsAre;

using testing::Pair;

constexpr std::int64_t kAvailabilityBit = 0x400000000000;

CNodeMapFactory Embedded(const wchar_t* name) {
    const HRSRC resource = FindResourceW(nullptr, name, L"GENICAM_XMLs");
    return {EContentType::ZippedXml, LockResource(LoadResource(nullptr, resource)), SizeofResource(nullptr, resource)};
}

class DigitizerDescription : public testing::Test {
protected:
    void Offer(std::int64_t typeCode, std::int64_t value = 0) {
        device_.Put(kAvailabilityBit + typeCode, 1);
        device_.Put(typeCode, value);
    }

    FakeDevice device_{Embedded(L"_DIG_VYXID")};
};

TEST(Descriptions, EveryFeatureHasAnUncachedRegisterAndAProbeOfItsTypeCode) {
    const struct {
        const wchar_t* resource;
        std::string model;
        int features;
    } cases[] = {{L"_SYS_VYXID", "VsysControl", 33}, {L"_DIG_VYXID", "VdigControl", 62}};
    for (const auto& c : cases) {
        const FakeDevice device(Embedded(c.resource));
        EXPECT_EQ(device.map->GetModelName(), c.model);
        EXPECT_EQ(device.map->GetToolTip(), "Auto generated " + c.model + " tarvik_hd");
        EXPECT_EQ(CRegisterPtr(device.Node("ObjectTypeReg"))->GetAddress(), 0x800000000000);

        int features = 0;
        for (INode* node : device.map->GetNodes()) {
            if (!node->IsFeature() || !node->GetName().starts_with("V_"))
                continue;
            SCOPED_TRACE(node->GetName());
            ++features;
            const CRegisterPtr value = device.Node(node->GetName() + "_Register");
            const CRegisterPtr probe = device.Node(node->GetName() + "_IsAvailable");
            EXPECT_EQ(probe->GetAddress(), kAvailabilityBit + value->GetAddress());
            EXPECT_EQ(node->GetAccessMode(), EAccessMode::NA);
            EXPECT_EQ(node->IsStreamable(), value->GetAccessMode() == EAccessMode::RW);
            EXPECT_EQ(node->GetCachingMode(), ECachingMode::NoCache);
        }
        EXPECT_EQ(features, c.features);
    }
}

TEST(Descriptions, AnIntegerReadIsOneProbeAndOneInquiry) {
    FakeDevice device(Embedded(L"_SYS_VYXID"));
    device.Put(kAvailabilityBit + 2004, 1);
    device.Put(2004, 4);
    EXPECT_EQ(device.Integer("V_DIGITIZER_NUM")->GetValue(), 4);
    EXPECT_THAT(device.reads, ElementsAre(0x4000000007D4, 2004));
    EXPECT_EQ(device.Node("V_DIGITIZER_NUM")->GetDisplayName(), "Digitizer Num");
}

TEST_F(DigitizerDescription, EitherSelectorMovesTheGain) {
    Offer(135091);
    for (const char* name : {"f_ImageFormatAdjustmentVGrabInputGainCombination_Selector",
                             "f_analogControlsVGrabInputGainCombination_Selector"}) {
        EXPECT_EQ(CSelectorPtr(device_.Node(name))->GetSelectedFeatures().size(), 2U);
        device_.Value(name)->FromString("V_LUMINANCE");
        device_.Integer("V_GRAB_INPUT_GAIN")->SetValue(77);
        device_.Value(name)->FromString("V_NULL");
        EXPECT_THAT(std::exchange(device_.writes, {}), ElementsAre(Pair(135091, FakeDevice::Bytes(77LL))));
    }
}

TEST_F(DigitizerDescription, CommandsSendTheirValueInTheTypeThatTheHostTakes) {
    Offer(6643);
    Offer(4209);
    CCommandPtr(device_.Node("V_GRAB_ABORT"))->Execute();
    CCommandPtr(device_.Node("V_GRAB_TRIGGER_SOFTWARE"))->Execute();
    EXPECT_THAT(device_.writes,
                ElementsAre(Pair(6643, FakeDevice::Bytes(268435456.0)), Pair(4209, FakeDevice::Bytes(1LL))));
}

TEST_F(DigitizerDescription, TheWindowHeightIsLimitedByTheFrameExceptInScanMode2) {
    Offer(1537, 480);
    Offer(4021, 1);
    EXPECT_EQ(device_.Integer("V_SOURCE_SIZE_Y")->GetMax(), 480);
    Offer(4021, 2);
    EXPECT_EQ(device_.Integer("V_SOURCE_SIZE_Y")->GetMax(), 65535);
}

} // namespace
