// The board's own two node maps, from the application down to the kernel driver.

#include "driver/kernel/digitizerrecords.h"
#include "sim/board/control.h"
#include "tests/driver/genicam/camerafixture.h"

#include <thread>

namespace test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::int64_t kWriteOnly = 3;
constexpr std::int64_t kReadOnly = 4;
constexpr std::int64_t kReadWrite = 5;
constexpr wchar_t kGainSelector[] = L"f_analogControlsVGrabInputGainCombination_Selector";

class BoardFeatures : public FeatureSimulation {
protected:
    static DigitizerControlRecord LastKernelControl() { return sim::Requests<DigitizerControlRecord>().back(); }

    /// The full names of all features below a category.
    void Collect(const std::wstring& nodeMap, const std::wstring& category, std::vector<std::wstring>& names) const {
        for (std::int64_t index = Get(nodeMap + category, V_SELECTED_FEATURE + V_ELEMENT_COUNT); index-- > 0;) {
            const std::wstring name = GetText(nodeMap + category, V_SELECTED_FEATURE + index + V_FEATURE_NAME);
            if (Get(nodeMap + name, V_FEATURE_TYPE) == V_TYPE_CATEGORY)
                Collect(nodeMap, name, names);
            else
                names.push_back(nodeMap + name);
        }
    }
};

TEST_F(BoardFeatures, ReadAndSetWhatTheControlAndInquireTypesDo) {
    EXPECT_EQ(Get(L"VsysControl:V_DIGITIZER_NUM"), 4);
    EXPECT_EQ(GetText(L"VsysControl:V_SERIAL_NUMBER"), L"THD00042");
    EXPECT_EQ(Get(L"V_SIZE_X"), VdigInquire(digitizer_, V_SIZE_X));

    SetText(L"V_GRAB_MODE", L"V_ASYNCHRONOUS_QUEUED");
    EXPECT_TRUE(NoError());
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_MODE), 3);

    SetText(L"V_GRAB_SCALE", L"0.5");
    EXPECT_EQ(InquireDouble(VdigInquire, digitizer_, V_GRAB_SCALE_Y), 0.5);
    EXPECT_EQ(GetText(L"V_GRAB_SCALE_X"), L"0.5");
    Get(L"V_GRAB_SCALE");
    EXPECT_TRUE(FailedSaying(2935, L"accessing \"V_GRAB_SCALE\" feature."));

    Set(L"VsysControl:V_TIMEOUT", 7);
    EXPECT_EQ(VsysInquire(system_, V_TIMEOUT), 7);
}

TEST_F(BoardFeatures, EveryFeatureIsAvailableAndTakesBackTheValueItReads) {
    std::vector<std::wstring> names;
    Collect(L"VsysControl:", L"Root", names);
    Collect(L"VdigControl:", L"Root", names);
    ASSERT_GT(names.size(), 90U);

    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        const std::int64_t access = Get(name, V_FEATURE_ACCESS_MODE);
        EXPECT_GE(access, kWriteOnly);
        if (access >= kReadOnly) {
            const std::wstring value = GetText(name);
            EXPECT_TRUE(NoError());
            // The hook mode cannot change while a digitizer is allocated.
            if (access == kReadWrite && name != L"VsysControl:V_MODIFIED_BUFFER_HOOK_MODE") {
                SetText(name, value);
                EXPECT_TRUE(NoError());
            }
        }
    }
}

TEST_F(BoardFeatures, ASelectorIsAddedToTheTypeThatTheKernelSees) {
    SetText(kGainSelector, L"V_LUMINANCE");
    Set(L"V_GRAB_INPUT_GAIN", 77);
    ASSERT_TRUE(NoError());
    EXPECT_EQ(LastKernelControl().type, 135091);
    EXPECT_EQ(LastKernelControl().value, 77);

    SetText(kGainSelector, L"V_CHROMINANCE");
    EXPECT_NE(Get(L"V_GRAB_INPUT_GAIN"), 77);
}

TEST_F(BoardFeatures, CommandsSendTheirCommandValue) {
    Control(V_FEATURE_EXECUTE, L"V_GRAB_ABORT", V_DEFAULT, nullptr);
    ASSERT_TRUE(NoError());
    EXPECT_EQ(LastKernelControl().type, V_GRAB_ABORT);
    EXPECT_EQ(LastKernelControl().value, V_DEFAULT);
    EXPECT_EQ(Get(L"V_GRAB_ABORT", V_FEATURE_EXECUTE), V_TRUE);

    SetText(L"V_GRAB_TRIGGER_STATE", L"V_ENABLE");
    Control(V_FEATURE_EXECUTE, L"V_GRAB_TRIGGER_SOFTWARE", V_TYPE_COMMAND, nullptr);
    ASSERT_TRUE(NoError());
    EXPECT_EQ(LastKernelControl().type, V_GRAB_TRIGGER_STATE);
    EXPECT_EQ(LastKernelControl().value, 1);
}

TEST_F(BoardFeatures, ARefusedValueCarriesTheBoardsTextAndLeavesTheHostAsItWas) {
    VappControl(V_DEFAULT, V_ERROR_PRINT, V_TRUE);
    Set(L"V_GRAB_TIMEOUT", 0);
    EXPECT_TRUE(FailedSaying(2933, L"Invalid control value."));
    EXPECT_TRUE(FailedSaying(2933, L"GenICam exception occurred accessing \"V_GRAB_TIMEOUT\" feature."));
    EXPECT_EQ(VappInquire(V_DEFAULT, V_ERROR_PRINT), V_TRUE);
    EXPECT_EQ(VappInquire(V_DEFAULT, V_APP_SETTING_15022), V_ENABLE);

    Set(L"V_GRAB_TIMEOUT", 1500);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_TIMEOUT), 1500);
}

TEST_F(BoardFeatures, ANameThatDesignatesNothingFailsButIsSimplyNotPresent) {
    for (const wchar_t* name : {L"VdigControl:Nothing", L"V_SIZE_X", L":V_SIZE_X", L"VdigControl:", L"", L"::",
                                L"vdigcontrol:V_SIZE_X", L"VbufControl:V_SIZE_X", L"Other:V_SIZE_X"}) {
        SCOPED_TRACE(testing::PrintToString(name));
        std::int64_t value = -1;
        VdigControlFeature(digitizer_, V_FEATURE_VALUE, name, V_TYPE_INT64, &value);
        EXPECT_TRUE(FailedWith(errors::FeatureNotFound));
        VdigInquireFeature(digitizer_, V_FEATURE_VALUE, name, V_TYPE_INT64, &value);
        EXPECT_TRUE(FailedWith(errors::FeatureNotFound));
        VdigInquireFeature(digitizer_, V_FEATURE_PRESENT, name, V_TYPE_INT64, &value);
        EXPECT_TRUE(NoError());
        EXPECT_EQ(value, V_FALSE);
    }
    EXPECT_EQ(Get(L"::VdigControl::V_SIZE_BAND:Extra"), VdigInquire(digitizer_, V_SIZE_BAND));
}

TEST_F(BoardFeatures, ThePersistenceTextHoldsEverySelectionAndLeavesTheSelectors) {
    SetText(kGainSelector, L"V_LUMINANCE");
    Set(L"V_GRAB_INPUT_GAIN", 77);
    Set(L"V_BRIGHTNESS_REF", 100);

    VdigControl(digitizer_, V_FEATURE_LIST, V_DEFAULT);
    ASSERT_TRUE(NoError());
    const std::wstring text = InquireText(VdigInquire, digitizer_, V_FEATURE_LIST);
    EXPECT_THAT(text, HasSubstr(L"      \"V_LUMINANCE\"\nINT_V_GRAB_INPUT_GAIN      \"77\"\n"));
    EXPECT_THAT(text, HasSubstr(L"FLOAT_V_BRIGHTNESS_REF      \"100\"\n"));
    EXPECT_THAT(text, HasSubstr(L"ENUM_V_GRAB_MODE      \"V_SYNCHRONOUS\"\n"));
    EXPECT_THAT(text, Not(HasSubstr(L"INT_V_SIZE_X")));
    EXPECT_EQ(GetText(kGainSelector), L"V_LUMINANCE");
}

TEST_F(BoardFeatures, TheBoardsOwnDeviceGoesByItsModelNameAlone) {
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_DEVICE_DISPLAY_NAME), L"VdigControl");
}

TEST_F(BoardFeatures, EachDigitizerHasItsOwnNodeMapUntilItIsFreed) {
    VyxDigitizer second = AllocDigitizer(system_, V_PAL, V_DEV1);
    std::int64_t height = 0;
    VdigInquireFeature(second, V_FEATURE_VALUE, L"VdigControl:V_SIZE_Y", V_TYPE_INT64, &height);
    EXPECT_EQ(height, 576);
    EXPECT_NE(Get(L"V_SIZE_Y"), height);
    second.Reset();

    const std::int64_t nodeMap = VdigInquire(digitizer_, V_OBJECT_NODE_MAP);
    VsysControl(system_, V_CREATE_NODE_MAPS, digitizer_.Get());
    EXPECT_EQ(VdigInquire(digitizer_, V_OBJECT_NODE_MAP), nodeMap);

    VsysControl(system_, V_RELEASE_HOST_OBJECT, digitizer_.Get());
    EXPECT_EQ(Get(L"V_SIZE_X", V_FEATURE_PRESENT), V_FALSE);
    VdigControl(digitizer_, V_STREAM_STOP_DELAY, 5);
    EXPECT_TRUE(FailedWith(errors::NodeMapNotInitialized));
    VdigInquire(digitizer_, V_OBJECT_NODE_MAP);
    EXPECT_TRUE(FailedWith(errors::GenICamNotInstalled));

    VsysControl(system_, V_CREATE_NODE_MAPS, digitizer_.Get());
    EXPECT_EQ(Get(L"V_SIZE_X", V_FEATURE_PRESENT), V_TRUE);
}

TEST_F(BoardFeatures, CommandsOfSeveralThreadsSurviveTheReleaseOfTheirNodeMap) {
    VappControl(V_DEFAULT, V_ERROR_PRINT, V_TRUE);
    sim::RecordHostControls(false);
    {
        const auto work = [&](const std::stop_token& stop, const wchar_t* name) {
            while (!stop.stop_requested()) {
                Get(name);
                VdigControl(digitizer_, V_FEATURE_LIST, V_DEFAULT);
            }
        };
        const std::jthread first(work, L"V_SIZE_X");
        const std::jthread second(work, L"VsysControl:V_DIGITIZER_NUM");
        for (int round = 0; round < 30; ++round) {
            VsysControl(system_, V_RELEASE_HOST_OBJECT, digitizer_.Get());
            VsysControl(system_, V_CREATE_NODE_MAPS, digitizer_.Get());
            ASSERT_TRUE(NoError());
        }
    }
    EXPECT_EQ(Get(L"V_SIZE_X"), VdigInquire(digitizer_, V_SIZE_X));
    EXPECT_EQ(VappInquire(V_DEFAULT, V_ERROR_PRINT), V_TRUE);
}

} // namespace
} // namespace test
