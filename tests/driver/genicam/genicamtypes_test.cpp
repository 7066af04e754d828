// The installation check, the control and inquire types that the GenICam layer serves itself, and the types of the
// application's variables and of the host's objects.

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/command/vddriverthreadcontext.h"
#include "driver/frameworkuser/genicam/hostobjectclasstable.h"
#include "driver/frameworkuser/genicam/uservalue.h"
#include "tests/driver/genicam/camerafixture.h"
#include "tests/faults/boundedrun.h"
#include "tests/support/latch.h"
#include "tests/support/sandbox.h"

#include <cmath>
#include <cstring>
#include <thread>
#include <type_traits>

namespace test {
namespace {

using testing::EndsWith;

// The module's parameters are read from this registry key; the tests write the browser setting and
// the stream times here.
const std::wstring kParametersKey = kBoardKey + L"\\DirureRa\\Parameters";

std::wstring Variable(const wchar_t* name) {
    // Asked with no buffer, Windows returns the size with the terminator, and 0 for a variable
    // that is not set. A value of 5 characters gives 6 here.
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    // The second call returns the length without the terminator, so this resize drops the extra
    // character: 6 becomes 5. An unset variable gives an empty string.
    value.resize(GetEnvironmentVariableW(name, value.data(), value.size()));
    return value;
}

using Installation = Simulation;

TEST_F(Installation, NoSystemIsAllocatedWithoutIt) {
    // The folder exists but holds no installation. It must live as long as the table, which keeps
    // a pointer to its path.
    const TempFolder empty;
    const struct {
        const wchar_t* variable;
        const wchar_t* value;
        ErrorId error;
        const wchar_t* text;
    } cases[] = {
        {L"VYX_GENICAM_PATH", nullptr, errors::GenICamEnvironmentError, L"VYX_GENICAM_PATH environment variable"},
        {L"VYX_GENICAM_PATH", empty.Path().c_str(), errors::GenICamEnvironmentError, L"not properly installed."},
        {L"VYX_XML_REPOSITORY", nullptr, errors::GenICamInitFailed, L"VYX_XML_REPOSITORY environment variable"},
    };
    for (const auto& [variable, value, error, text] : cases) {
        // The change lasts for one pass, so each row breaks a single variable while the others
        // keep their values.
        const ScopedEnvironment changed(variable, value);
        EXPECT_FALSE(AllocSystem());
        EXPECT_TRUE(FailedWith(error));
        // The first two rows share an error, and only the text tells a missing variable from a
        // folder without an installation.
        EXPECT_TRUE(FailedSaying(error.code, text));
    }
    // With the variables restored the allocation works, so an earlier failure is not remembered.
    EXPECT_TRUE(AllocSystem());
}

TEST_F(Installation, TheEnvironmentIsPreparedOnce) {
    const TempFolder repository;
    const ScopedEnvironment xml(L"VYX_XML_REPOSITORY", repository.Path().c_str());
    const std::wstring root = Variable(L"VYX_GENICAM_PATH") + L"\\v3_1";
    const std::wstring programs = root + L"\\bin\\Win64_x64\\";
    std::wstring upperCase = programs;
    // CharUpperW changes the text in place, so it works on a copy.
    CharUpperW(upperCase.data());
    // The module is loaded anew after the repository variable has changed, so that it prepares its
    // environment from this folder.
    sim::LoadModule();

    // The first path gets a semicolon before the added folder. The second already ends in one and
    // gets no other. The third holds the folder in capitals and stays as it is, because the search
    // ignores case.
    const std::pair<std::wstring, std::wstring> paths[] = {
        {L"C:\\windows\\", L"C:\\windows\\;" + programs},
        {L"C:\\windows;", L"C:\\windows;" + programs},
        {upperCase + L";C:\\windows", upperCase + L";C:\\windows"},
    };
    for (const auto& [before, after] : paths) {
        const ScopedEnvironment path(L"PATH", before.c_str());
        // The system is a temporary and is freed at once, so each pass allocates a new one and
        // meets its own PATH.
        ASSERT_TRUE(AllocSystem());
        EXPECT_EQ(Variable(L"PATH"), after);
    }
    EXPECT_EQ(Variable(L"GENICAM_ROOT"), root);
    // The mixed slashes are part of the expected text, which is compared character by character.
    EXPECT_EQ(Variable(L"GENICAM_LOG_CONFIG_V3_1"), root + L"\\log/config/DebugLogging.properties");
    EXPECT_EQ(Variable(L"GENICAM_CACHE_V3_1"), repository.Path() / L"Cache");
    // The test does not create this folder itself; allocating a system does.
    EXPECT_TRUE(is_directory(repository.Path() / L"Cache"));
}

TEST_F(Installation, ADescriptionThatCannotBeLoadedFailsTheDigitizer) {
    // An opening tag without its end is not well-formed XML, so no node map can be built from it.
    // The failure shows when the digitizer is allocated.
    ReplaceDigitizerDescription("<RegisterDescription>");
    const VyxSystem system = AllocSystem();
    EXPECT_FALSE(AllocDigitizer(system));
    EXPECT_TRUE(FailedSaying(2933, L"GenICam exception occurred while allocating XMLs."));
}

TEST_F(Installation, TheNewBrowserNeedsBothItsProgramAndItsSetting) {
    const TempFolder library;
    WriteRegistry(HKEY_LOCAL_MACHINE, kRuntimeKey + L"\\Install", L"InstallDir", library.Path().wstring());
    // The order of the rows matters: once the program file is written it stays in the folder, so
    // the row without it must come first. The 7 shows that a setting other than 1 also switches
    // the browser on.
    const struct {
        bool installed;
        std::uint32_t setting;
        VYX_INT inUse;
    } cases[] = {{false, 1, V_FALSE}, {true, 0, V_FALSE}, {true, 7, V_TRUE}};
    for (const auto& [installed, setting, inUse] : cases) {
        if (installed)
            library.Write(L"tools/featurebrowser/featurebrowser.exe", "");
        WriteRegistry(HKEY_LOCAL_MACHINE, kParametersKey, L"UseNewFeatureBrowser", setting);
        // The module finds the tools folder once.
        sim::LoadModule();
        VyxSystem system = AllocSystem();
        EXPECT_EQ(VsysInquire(system, V_NEW_FEATURE_BROWSER), inUse) << installed << setting;
        // The system is freed before the module is unloaded, because freeing it still needs the
        // module's code.
        system.Reset();
        sim::UnloadModule();
    }
}

/// Objects are hooked only where the browser's program is installed.
void InstallBrowser(const TempFolder& library) {
    // An empty file is enough, since only its presence counts.
    library.Write(L"tools/featurebrowser/featurebrowser.exe", "");
    WriteRegistry(HKEY_LOCAL_MACHINE, kRuntimeKey + L"\\Install", L"InstallDir", library.Path().wstring());
}

TEST_F(Installation, AFreeEventNeverReachesASystemThatHasGone) {
    const TempFolder library;
    InstallBrowser(library);
    VyxSystem system = AllocSystem();
    // Without the browser no hook would be installed, and the rest of the test would pass without
    // showing anything.
    ASSERT_EQ(VsysInquire(system, V_NEW_FEATURE_BROWSER), V_TRUE);
    VyxSystem other(VsysAlloc(V_DEFAULT, V_SYSTEM_HOST, V_DEV0, V_DEFAULT));
    // Creating node maps for the other system makes the module follow that system's free event,
    // although the application owns the object.
    VsysControl(system, V_CREATE_NODE_MAPS, other.Get());
    ASSERT_TRUE(NoError());

    // A hook that was left behind would now call into code that is no longer there.
    system.Reset();
    sim::UnloadModule();
    other.Reset();
}

TEST_F(Installation, AFreeEventThatHasBegunDoesNotReachASystemFreedMeanwhile) {
    const TempFolder library;
    InstallBrowser(library);
    VyxSystem system = AllocSystem();
    VyxSystem other(VsysAlloc(V_DEFAULT, V_SYSTEM_HOST, V_DEV0, V_DEFAULT));

    // The application's hook comes first, and holds the free event until the module's system has gone.
    struct Gate {
        // The first latch tells the main thread that the free event has begun, and the second lets
        // the event go on.
        Latch entered{1};
        Latch released{1};
    } gate;
    // The hook must be a plain function, so the lambda captures nothing and gets the gate through
    // its data pointer.
    const auto hold = [](std::int64_t, HostId, void* data) -> std::int64_t {
        auto& held = *static_cast<Gate*>(data);
        held.entered.count_down();
        held.released.wait();
        return 0;
    };
    // This hook must be installed before the node maps are created. In the other order the
    // module's own hook would be done before the gate closed.
    HostObjectHookFunction(other.Get(), V_OBJECT_FREE, hold, &gate);
    VsysControl(system, V_CREATE_NODE_MAPS, other.Get());
    ASSERT_TRUE(NoError());

    RunOrEnd("Freeing both systems", [&] {
        // The other system is freed on a second thread, which stops inside the hook. The main
        // thread waits for that, frees the module's system and then opens the gate. Freeing must
        // therefore not wait for the running event, because the gate opens only afterwards.
        std::thread freeing([&] { other.Reset(); });
        gate.entered.wait();
        system.Reset();
        gate.released.count_down();
        freeing.join();
    });
}

using GenICamTypes = CameraSimulation;

TEST_F(GenICamTypes, TheSystemDescribesItsGenICamSupport) {
    EXPECT_EQ(VsysInquire(system_, V_GENICAM_AVAILABLE), V_TRUE);
    EXPECT_EQ(InquireDouble(VsysInquire, system_, V_GENICAM_VERSION), 3.1);
    // The size form counts the terminator, so 1 means an empty text.
    EXPECT_EQ(VsysInquire(system_, V_SYS_INQUIRE_7707 + V_STRING_SIZE), 1);
    EXPECT_NE(VsysInquire(system_, V_OBJECT_NODE_MAP), 0);

    // The type with 0x10000 added reaches the same setting: the inquiry below reads V_AUTOMATIC,
    // which also shows that the refused value 2 changed nothing.
    VsysControl(system_, V_COMMAND_WAIT_MODE + 0x10000, V_AUTOMATIC);
    EXPECT_TRUE(NoError());
    VsysControl(system_, V_COMMAND_WAIT_MODE, 2);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    EXPECT_EQ(VsysInquire(system_, V_COMMAND_WAIT_MODE), V_AUTOMATIC);
    // The default is the manual mode, not the mode that was set last.
    VsysControl(system_, V_COMMAND_WAIT_MODE, V_DEFAULT);
    EXPECT_EQ(VsysInquire(system_, V_COMMAND_WAIT_MODE), V_MANUAL);
}

TEST_F(GenICamTypes, ReloadedParametersReachOnlyNewNodeMaps) {
    // The registry holds an unsigned number, so -4 is stored as its 32-bit pattern. It does not
    // come back as the period: the new digitizer reports 10.
    WriteRegistry(HKEY_LOCAL_MACHINE, kParametersKey, L"StreamStopCheckPeriodInMS", static_cast<std::uint32_t>(-4));
    WriteRegistry(HKEY_LOCAL_MACHINE, kParametersKey, L"StreamStopDelayInMS", 3U);
    // Only V_DEFAULT is accepted as the value of this control, so 0 is refused.
    VsysControl(system_, V_RELOAD_PARAMETERS, 0);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    VsysControl(system_, V_RELOAD_PARAMETERS, V_DEFAULT);
    EXPECT_TRUE(NoError());

    // This digitizer gets its node map after the reload and takes the delay of 3. The fixture's
    // digitizer had its node map before and keeps 1000.
    const VyxDigitizer second = AllocDigitizer(system_, V_NTSC, V_DEV1);
    EXPECT_EQ(VdigInquire(second, V_STREAM_STOP_CHECK_PERIOD), 10);
    EXPECT_EQ(VdigInquire(second, V_STREAM_STOP_DELAY), 3);
    EXPECT_EQ(VdigInquire(digitizer_, V_STREAM_STOP_DELAY), 1000);
}

TEST_F(GenICamTypes, ADigitizerKeepsItsStreamSettings) {
    // Each row holds a type, the value set and the value read back. A negative period becomes 0.
    // V_DEFAULT stands for a fixed value of each type, such as 1000 for the period and 0 for the
    // delay.
    const std::array<std::int64_t, 3> cases[] = {
        {V_STREAM_WATCHDOG_MODE, V_MANUAL, V_MANUAL},
        {V_STREAM_WATCHDOG_MODE, V_DEFAULT, V_AUTOMATIC},
        {V_STREAM_STOP_CHECK_PERIOD, -5, 0},
        {V_STREAM_STOP_CHECK_PERIOD, V_DEFAULT, 1000},
        {V_STREAM_STOP_DELAY, 250, 250},
        {V_STREAM_STOP_DELAY, V_DEFAULT, 0},
    };
    for (const auto& [type, value, expected] : cases) {
        VdigControl(digitizer_, type, value);
        EXPECT_TRUE(NoError()) << type;
        EXPECT_EQ(VdigInquire(digitizer_, type), expected) << type;
    }
    for (const std::int64_t type :
         {V_STREAM_WATCHDOG_MODE, V_ACQUISITION_MODE, V_ACQUISITION_START, V_ACQUISITION_STOP, V_FEATURE_POLLING}) {
        // The value 2 is outside what these five types accept, whereas the control after the loop
        // takes it without an error.
        VdigControl(digitizer_, type, 2);
        EXPECT_TRUE(FailedWith(errors::InvalidControlValue)) << type;
    }
    VdigControl(digitizer_, V_DIG_CONTROL_6935, 2);
    EXPECT_TRUE(NoError());
}

TEST_F(GenICamTypes, WithoutANodeMapOnlyTheDigitizerHearsOfAStart) {
    // Releasing the host object takes the digitizer's node map away, but the digitizer itself
    // stays usable.
    VsysControl(system_, V_RELEASE_HOST_OBJECT, digitizer_.Get());
    VdigControl(digitizer_, V_ACQUISITION_START, V_DEFAULT);
    EXPECT_TRUE(NoError());
    // A start on the device has to go through the node map, so it fails here, while the default
    // start above needs none.
    VdigControl(digitizer_, V_ACQUISITION_START, V_ON_DEVICE);
    EXPECT_TRUE(FailedWith(errors::NodeMapNotInitialized));
}

TEST_F(GenICamTypes, ADigitizerNamesItsDeviceAndHasNoManifest) {
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_DEVICE_DISPLAY_NAME), L"Maker Model 7");
    for (const std::int64_t type : {V_MANIFEST_ENTRY_NUM, V_STREAM_COUNTER + 4}) {
        // Starting from -1 shows that the inquiry really wrote the 0.
        std::int64_t count = -1;
        VdigInquire(digitizer_, type, &count);
        EXPECT_EQ(count, 0);
    }
    // The manifest is empty, so index 0 is refused as well as index 79, and so is the size form of
    // the location.
    for (const std::int64_t type : {V_MANIFEST_NUMBER + 79, V_MANIFEST_DIGEST, V_MANIFEST_LOCATION + V_STRING_SIZE}) {
        VdigInquire(digitizer_, type);
        EXPECT_TRUE(FailedWith(errors::InvalidManifestEntry)) << type;
    }
}

TEST_F(GenICamTypes, SingleFrameModeIsTriedUntilTheGrabTimeout) {
    // Setting the mode is tried again until this time is over, so a short timeout keeps the
    // failing case below quick.
    VdigControl(digitizer_, V_GRAB_TIMEOUT, 20);
    // While this is 1, the acquisition mode cannot be written.
    Set(L"TLParamsLocked", 1);
    VdigControl(digitizer_, V_ACQUISITION_MODE, 1);
    EXPECT_TRUE(FailedSaying(2930, L"\"AcquisitionMode\" feature. It cannot be written."));
    // After the failed attempt the mode reads as -1, which is neither the 1 of single frame nor
    // the 0 given for another mode.
    EXPECT_EQ(VdigInquire(digitizer_, V_ACQUISITION_MODE), -1);

    Set(L"TLParamsLocked", 0);
    VdigControl(digitizer_, V_ACQUISITION_MODE, 1);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(VdigInquire(digitizer_, V_ACQUISITION_MODE), 1);
    // The camera is now in a mode that is not single frame, and the inquiry reports that as 0.
    SetText(L"AcquisitionMode", L"MultiFrame");
    EXPECT_EQ(VdigInquire(digitizer_, V_ACQUISITION_MODE), 0);
    VdigControl(digitizer_, V_ACQUISITION_MODE, V_DEFAULT);
    EXPECT_EQ(GetText(L"AcquisitionMode"), L"Continuous");
}

TEST_F(GenICamTypes, StoppingWaitsForTheCameraAndRestoresItsSelector) {
    VdigControl(digitizer_, V_ACQUISITION_START, V_ON_DEVICE);
    EXPECT_EQ(Get(L"Started"), 1);

    // The fixture's acquisition status is the digitizer's V_GRAB_IN_PROGRESS.
    int reads = 0;
    // The status reads 1, 1 and then 0, so the stop has to ask three times before the camera
    // counts as idle.
    sim::OverrideHostInquire(digitizer_, V_GRAB_IN_PROGRESS,
                             [&](void* result) { return *static_cast<std::int64_t*>(result) = ++reads < 3; });
    VdigControl(digitizer_, V_ACQUISITION_STOP, V_DEFAULT);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(reads, 3);
    // Asking for the status goes through the selector, which must afterwards stand where it stood
    // before the stop.
    EXPECT_EQ(GetText(L"AcquisitionStatusSelector"), L"FrameActive");
    // The replacement refers to the local counter, so it is removed before the test ends.
    sim::OverrideHostInquire(digitizer_, V_GRAB_IN_PROGRESS, nullptr);
}

TEST_F(GenICamTypes, TheFeatureListNamesTheTypeOfEachSetting) {
    SetText(L"Gain", L"0.1");
    SetText(L"Label", L"");
    // The control builds the list, and the inquiry returns the text built last.
    VdigControl(digitizer_, V_FEATURE_LIST, V_DEFAULT);
    // The prefix of each name gives the type. Channel selects Level, so Level follows once for
    // channel 0 and once for channel 1. The last line names the selector again, so that running
    // the list in order leaves it at 1.
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_FEATURE_LIST), L"INT_Width      \"640\"\n"
                                                                    L"FLOAT_Gain      \"0.1\"\n"
                                                                    L"BOOL_Mirror      \"0\"\n"
                                                                    L"ENUM_Pattern      \"Off\"\n"
                                                                    L"STR_Label      \"\"\n"
                                                                    L"INT_Channel      \"0\"\n"
                                                                    L"INT_Level      \"5\"\n"
                                                                    L"INT_Channel      \"1\"\n"
                                                                    L"INT_Level      \"5\"\n"
                                                                    L"INT_Channel      \"1\"\n");
}

using BoardFeatureList = FeatureSimulation;

TEST_F(BoardFeatureList, AFailedReadKeepsThePreviousTextAndTheSelectors) {
    VdigControl(digitizer_, V_FEATURE_LIST, V_DEFAULT);
    const std::wstring before = InquireText(VdigInquire, digitizer_, V_FEATURE_LIST);
    // The later comparison would mean little if the first list were empty.
    EXPECT_THAT(before, EndsWith(L"\"\n"));

    // A value that the enumeration has no name for, met while the selector is turned.
    sim::OverrideHostInquire(digitizer_, V_GRAB_AUTOMATIC_INPUT_GAIN + V_LUMINANCE,
                             [](void* result) { return *static_cast<std::int64_t*>(result) = 5; });
    VdigControl(digitizer_, V_FEATURE_LIST, V_DEFAULT);
    EXPECT_TRUE(FailedSaying(2933, L"GenICam exception occurred while storing streamable features to bag."));
    // The new text replaces the old one only when the whole list has been read, so the failure
    // leaves the earlier text in place.
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_FEATURE_LIST), before);
    // The failure comes while a selector is turned, and both selectors must still be back at
    // V_NULL.
    EXPECT_EQ(Get(L"f_analogControlsVGrabInputGainCombination_Selector"), V_NULL);
    EXPECT_EQ(Get(L"f_ImageFormatAdjustmentVGrabInputGainCombination_Selector"), V_NULL);
}

/// The application's variables of each type, converted to and from the engines' numbers.
class UserValues : public Simulation {
protected:
    void SetUp() override {
        Simulation::SetUp();
        thread_ = GetCallingThreadContext(0);
        ASSERT_NE(thread_, nullptr);
        thread_->ClearError();
    }

    /// The variable's bytes after a converter wrote `value` into it; they start all set.
    template <typename T, typename Value>
    T Written(std::int64_t type, void (*write)(const UserValue&, Value, VDDriverThreadContext&),
              std::type_identity_t<Value> value) {
        // All bits start set, so bytes that a converter leaves alone still read FF.
        std::uint64_t bytes = ~0ULL;
        write({type, &bytes}, value, *thread_);
        T stored;
        // The copy takes the first bytes of the variable, which are the low ones on this platform,
        // and avoids reading an integer through a pointer of another type.
        std::memcpy(&stored, &bytes, sizeof stored);
        return stored;
    }

    VDDriverThreadContext* thread_ = nullptr;
};

TEST_F(UserValues, AreReadAsTheirOwnTypeAndCutTowardZero) {
    double real = -2.7;
    float single = 3.9F;
    std::uint8_t byte = 0xFF;
    std::int16_t shortWord = -1;
    std::int32_t boolean = -1;
    std::int64_t word = INT64_MIN;
    // The fractions are cut toward zero, -2.7 to -2 and 3.9 to 3. A byte of FF is unsigned and
    // gives 255, while the 16-bit -1 keeps its sign. A boolean is read as a 32-bit number and is
    // not reduced to 1, and V_DEFAULT is read as 64 bits.
    const std::tuple<std::int64_t, void*, std::int64_t> cases[] = {
        {V_TYPE_DOUBLE, &real, -2},     {V_TYPE_FLOAT, &single, 3},       {V_TYPE_UINT8, &byte, 255},
        {V_TYPE_INT16, &shortWord, -1}, {V_TYPE_BOOLEAN, &boolean, -1},   {V_TYPE_INT32, &boolean, -1},
        {V_DEFAULT, &word, INT64_MIN},  {V_TYPE_INT64, &word, INT64_MIN},
    };
    for (const auto& [type, variable, expected] : cases) {
        EXPECT_EQ(ReadUserValueAsInt64({type, variable}, *thread_), expected) << type;
        EXPECT_FALSE(thread_->HasError()) << type;
    }
}

TEST_F(UserValues, AreWrittenInTheirOwnWidthOnly) {
    // 300.7 is cut to 300, which is 12C in hexadecimal, and the low byte 2C is stored. The seven
    // bytes beside it stay set.
    EXPECT_EQ(Written<std::uint64_t>(V_TYPE_UINT8, WriteUserValueFromDouble, 300.7), 0xFFFFFFFFFFFFFF2CULL);
    EXPECT_EQ(Written<std::uint64_t>(V_TYPE_INT16, WriteUserValueFromInt32, 0x12345), 0xFFFFFFFFFFFF2345ULL);
    // A boolean is 32 bits wide, so false clears four bytes and leaves the upper four.
    EXPECT_EQ(Written<std::uint64_t>(V_TYPE_BOOLEAN, WriteUserValueFromDouble, 0.0), 0xFFFFFFFF00000000ULL);
    // The value is compared with 0 and not cut first, or 0.1 would become false. NaN differs from
    // 0 as well, so it counts as true.
    EXPECT_EQ(Written<std::int32_t>(V_TYPE_BOOLEAN, WriteUserValueFromDouble, 0.1), 1);
    EXPECT_EQ(Written<std::int32_t>(V_TYPE_BOOLEAN, WriteUserValueFromDouble, std::nan("")), 1);
    EXPECT_EQ(Written<std::int64_t>(V_TYPE_INT64, WriteUserValueFromInt32, -1), -1);
    // A double cannot hold the largest unsigned 64-bit number exactly, so the result is rounded up
    // to two to the power of 64.
    EXPECT_EQ(Written<double>(V_TYPE_DOUBLE, WriteUserValueFromUInt64, ~0ULL), 0x1p64);
    EXPECT_EQ(Written<float>(V_TYPE_FLOAT, WriteUserValueFromDouble, 0.1), 0.1F);
    EXPECT_FALSE(thread_->HasError());

    // The engines choose a type before they write; one left open is refused like any unknown one.
    for (const std::int64_t type : {V_DEFAULT, V_TYPE_STRING, V_TYPE_COMMAND}) {
        // The bytes stay all set, so a refused type writes nothing. V_DEFAULT is accepted for
        // reading, as the test above shows, but not for writing.
        EXPECT_EQ(Written<std::uint64_t>(type, WriteUserValueFromInt32, -1), ~0ULL) << type;
        EXPECT_EQ(thread_->Error().code, errors::InvalidUserVarType.code) << type;
        EXPECT_EQ(thread_->Error().subCodes[0], errors::InvalidUserVarType.subCode) << type;
        thread_->ClearError();
    }
    EXPECT_TRUE(IsNumericDataType(V_TYPE_BOOLEAN));
    EXPECT_FALSE(IsNumericDataType(V_DEFAULT));
}

TEST(HostObjectClasses, NameTheObjectsThatCanOwnANodeMap) {
    const HostObjectClassInfo* digitizer = FindHostObjectClass(V_DIGITIZER);
    ASSERT_NE(digitizer, nullptr);
    EXPECT_EQ(digitizer->shortName, "Digitizer");
    EXPECT_EQ(digitizer->kind, NodeMapKind::Digitizer);
    EXPECT_EQ(FindHostObjectClass(V_SYSTEM)->kind, NodeMapKind::System);
    EXPECT_EQ(FindHostObjectClass(V_SEQUENCE_CONTEXT)->controlFunction, "VseqControl");
    // A class that is not in the table gives null, so callers must check the result before they
    // use it.
    EXPECT_EQ(FindHostObjectClass(0x1000), nullptr);

    EXPECT_EQ(ControlFunctionNameSet().size(), 7U);
    // The name must match in case, and inquire functions do not belong to the set.
    EXPECT_TRUE(IsControlFunctionName(L"VdigControl"));
    EXPECT_FALSE(IsControlFunctionName(L"vdigcontrol"));
    EXPECT_FALSE(IsControlFunctionName(L"VdigInquire"));
}

} // namespace
} // namespace test
