// What no command of this board reaches, on a GenICam layer of the test's own.

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/frameworkuser/genicam/genicamcontrol.h"
#include "driver/frameworkuser/genicam/nodemapresources.h"
#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"
#include "driver/frameworkuser/genicam/vyxgenicamfeaturebag.h"
#include "foundation/process.h"
#include "tests/driver/framework/withoutboard.h"
#include "tests/driver/genicam/camerafixture.h"
#include "tests/genapi/fakedevice.h"
#include "tests/support/sandbox.h"

#include <future>
#include <sstream>

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

/// The GenICam layer without a board above it.
class BareSystem : public WithoutBoard<VDGeniCamDeviceSystem> {
public:
    // The layer is built with no board behind it, so these tests call its methods directly instead
    // of going through a command.
    BareSystem() : WithoutBoard(L"", 0, 0, nullptr) {}

    // Nothing is read here; the manifest test enters its entries itself through AddManifestEntry.
    void ReadManifestTable(std::int64_t, VDDriverThreadContext&) override {}

    // Returns the layer's own number for the record. The layer's digitizer calls take this number,
    // which is not the host identifier held in digitizer_.
    std::int64_t AddDigitizer(std::shared_ptr<VDDigitizerInfo> record) { return digitizers_.Insert(std::move(record)); }
    void SetHostId(HostId id) { hostSystemId_ = id; }
};

// Runs a second GenICam layer next to the fixture's simulated system and digitizer. The host
// objects come from the fixture, while the layer under test is layer_, whose errors are read from
// thread_.
class GenICamLayer : public FeatureSimulation {
protected:
    void SetUp() override {
        // The base goes first, because system_ and the calling thread's context are used further
        // down.
        FeatureSimulation::SetUp();
        // This program carries the module's descriptions.
        SetModuleHandle(GetModuleHandleW(nullptr));
        thread_ = GetCallingThreadContext(0);
        ASSERT_NE(thread_, nullptr);
        // Several tests assert that no error is set, so anything left over from the set-up must be
        // gone before they start.
        thread_->ClearError();
        // The layer is held in an optional, so that a test can destroy it and build it again under
        // another environment.
        layer_.emplace().SetHostId(system_);
    }

    // The module handle is shared by the whole program. The resource test further down expects an
    // empty list while no handle is set, so the handle must not outlive this fixture.
    void TearDown() override { SetModuleHandle(nullptr); }

    /// A control over the fixture's description, whose registers all read 0 at first.
    std::shared_ptr<GenICamControl> MakeCamera(HostId object, NodeMapKind kind = NodeMapKind::Digitizer,
                                               const std::string& description = kCameraDescription) {
        // This device serves as the port alone and has no description of its own. The node map
        // comes from a second factory, built from the description argument.
        const auto port = std::make_shared<FakeDevice>("");
        auto nodeMap = std::make_shared<GenApi::CNodeMapRef>();
        nodeMap->_Attach(FakeDevice::Factory(description).CreateNodeMap());
        // The control is not entered in the layer's registry here. FindControl and ListNodeMaps
        // see it only after a test calls RegisterControl.
        auto control = std::make_shared<GenICamControl>(*layer_, object, 0, kind);
        control->ConnectNodeMap(std::move(nodeMap), port, "Device", false);
        return control;
    }

    /// Enters a digitizer that has these feature lines, and returns its number.
    std::int64_t AddDigitizer(const std::vector<std::wstring>& lines) {
        const auto record =
            std::make_shared<VDDigitizerInfo>(0, L"", 0, std::make_shared<DigitizerRequest>(), DcfRegisterImage{});
        // These are the lines that the layer runs when Bind gives the record a host identifier.
        record->SetNameList(lines);
        return layer_->AddDigitizer(record);
    }

    // Ties the layer's record to the fixture's host digitizer. This runs the record's feature
    // lines and creates the node map that FindControl then returns for digitizer_.
    std::int64_t Bind(std::int64_t digitizer) {
        return layer_->DigitizerControl(digitizer, V_HOST_ID, TypedValue::FromInt64(digitizer_), *thread_);
    }

    VDDriverThreadContext* thread_ = nullptr;
    std::optional<BareSystem> layer_;
};

TEST_F(GenICamLayer, FeatureLinesAllRunAndOnlyTheLastOnesErrorStands) {
    // The first line shows that quotes around name and value are accepted. The second names an
    // unknown feature, the third is refused for its value, and the fourth sets 700. The last three
    // have a value in two parts, a second colon and no module name. They neither change the
    // timeout nor raise an error, so 700 and a clear error state remain.
    const std::int64_t digitizer = AddDigitizer({
        L"\"VdigControl:V_GRAB_MODE\"   \"V_ASYNCHRONOUS\"",
        L"VdigControl:Nothing 1",
        L"VdigControl:V_GRAB_TIMEOUT 0",
        L"VdigControl:V_GRAB_TIMEOUT 700",
        L"VdigControl:V_GRAB_TIMEOUT 8 00",
        L"VdigControl:V_GRAB_TIMEOUT:More 900",
        L"V_GRAB_TIMEOUT 1000",
    });
    // The refusals of the second and third lines go with the fourth, and binding succeeds whatever the lines do.
    EXPECT_EQ(Bind(digitizer), kSuccess);
    EXPECT_FALSE(thread_->HasError());
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_MODE), V_ASYNCHRONOUS);
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_TIMEOUT), 700);

    // The second line would raise an error if it ran, which shows whether a filter let it through.
    const std::wstring lines[] = {L"VdigControl:V_GRAB_TIMEOUT 50", L"VdigControl:Nothing 1"};
    // None of these filters selects a line: one names another module, one another feature, and one
    // is longer than the names in the lines. The timeout therefore stays at 700.
    for (const wchar_t* filter : {L"VsysControl", L"VdigControl:V_GRAB_MODE", L"VdigControl:V_GRAB_TIMEOUT:More"})
        layer_->ApplyFeatureStrings(lines, filter, digitizer_, *thread_);
    EXPECT_FALSE(thread_->HasError());
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_TIMEOUT), 700);
    // A filter with the full feature name runs the first line alone. The timeout becomes 50 and
    // the unknown feature raises nothing.
    layer_->ApplyFeatureStrings(lines, L"VdigControl:V_GRAB_TIMEOUT", digitizer_, *thread_);
    EXPECT_FALSE(thread_->HasError());
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_TIMEOUT), 50);
    // With the module name alone both lines run, and the error of the last one stays.
    layer_->ApplyFeatureStrings(lines, L"VdigControl", digitizer_, *thread_);
    EXPECT_EQ(thread_->ErrorCode(), errors::FeatureNotFound.code);
}

TEST_F(GenICamLayer, WithoutAnInstallationOnlyItsOwnTypesSayThatGenICamIsMissing) {
    // The layer must be rebuilt while the variable is missing. It looks for the installation when
    // it is constructed and keeps the result, so the calls after the block still fail although the
    // variable is back by then.
    layer_.reset();
    {
        const ScopedEnvironment missing(L"VYX_GENICAM_PATH", nullptr);
        layer_.emplace().SetHostId(system_);
    }
    const std::int64_t digitizer = AddDigitizer({});
    // Code and subcode are compared together, so that another error with the same code does not
    // pass for this one.
    const auto failure = [&] { return std::pair(thread_->ErrorCode(), thread_->Error().subCodes[0]); };
    const std::pair<std::int64_t, std::int64_t> missing(errors::GenICamNotInstalled.code,
                                                        errors::GenICamNotInstalled.subCode);

    std::int64_t value = 0;
    for (const std::int64_t inquiry : {V_FEATURE_VALUE, V_FEATURE_PRESENT}) {
        // An error left by the previous pass would satisfy the check even if this inquiry raised
        // none.
        thread_->ClearError();
        layer_->DigitizerInquireFeature(digitizer, inquiry, L"VdigControl:Width", V_TYPE_INT64, &value, 0, *thread_);
        EXPECT_EQ(failure(), missing) << inquiry;
    }
    thread_->ClearError();
    layer_->DigitizerControlFeature(digitizer, V_FEATURE_VALUE, L"VdigControl:Width", V_TYPE_INT64, &value, 0,
                                    *thread_);
    EXPECT_EQ(failure(), missing);

    // The classes below refuse both, and only the first is on the list of types that no other class serves.
    thread_->ClearError();
    EXPECT_EQ(layer_->DigitizerControl(digitizer, V_NODE_MAP_FILTER, TypedValue::FromInt64(0), *thread_), 0);
    EXPECT_EQ(failure(), missing);
    thread_->ClearError();
    // The watchdog mode is not on the list of GenICam types, so it ends as an ordinary unknown
    // control type instead of reporting the missing installation.
    layer_->DigitizerControl(digitizer, V_STREAM_WATCHDOG_MODE, TypedValue::FromInt64(V_MANUAL), *thread_);
    EXPECT_EQ(thread_->ErrorCode(), errors::InvalidControlType.code);
}

TEST_F(GenICamLayer, ManifestEntriesAreReadByIndex) {
    const std::int64_t digitizer = AddDigitizer({});
    ASSERT_EQ(Bind(digitizer), kSuccess);
    const auto control = layer_->FindControl(digitizer_, kDigitizerNodeMap);
    // The empty entry takes index 0, so the filled one has index 1. That is why the inquiries
    // below add 1 to their base type.
    control->AddManifestEntry({});
    control->AddManifestEntry({L"local:camera.zip", {10, 20, 30, 40, 50}, {1, 2, 3}});

    // The type of the second argument decides how large a variable the inquiry fills: a number, a
    // byte array or a character array. The filled variable is returned by value.
    const auto inquire = [&]<typename T>(std::int64_t type, T result) {
        EXPECT_EQ(layer_->DigitizerInquire(digitizer, type, &result, *thread_), kSuccess);
        return result;
    };
    EXPECT_EQ(inquire(V_MANIFEST_ENTRY_NUM, 0LL), 2);
    // The answer 20 is the second of the five numbers in entry 1.
    EXPECT_EQ(inquire(5473, 0LL), 20);
    // The digest was given as 1, 2, 3, so the byte at position 2 is 3.
    EXPECT_EQ(inquire(V_MANIFEST_DIGEST + 1, std::array<std::uint8_t, 20>{})[2], 3);
    // Adding V_STRING_SIZE asks for the length in characters with the terminator: 16 for the text
    // and 1 for the end make 17, which is the size of the array in the next inquiry.
    EXPECT_EQ(inquire(V_MANIFEST_LOCATION + 1 + V_STRING_SIZE, 0LL), 17);
    EXPECT_STREQ(inquire(V_MANIFEST_LOCATION + 1, std::array<wchar_t, 17>{}).data(), L"local:camera.zip");
}

TEST_F(GenICamLayer, TheRegistryKeepsTheFirstControlAndListsByFilter) {
    const auto system = MakeCamera(0, NodeMapKind::System);
    const auto first = MakeCamera(0);
    const auto other = MakeCamera(0);
    const auto shared = MakeCamera(0);
    layer_->RegisterControl(3, kSystemNodeMap, system);
    layer_->RegisterControl(5, kDigitizerNodeMap, first);
    // The key is number and name together. Number 5 already has a control under this name, so this
    // call changes nothing, while the same control is accepted under number 6 on the next line.
    layer_->RegisterControl(5, kDigitizerNodeMap, other);
    layer_->RegisterControl(6, kDigitizerNodeMap, other);
    // An entry under -1 belongs to no single object: looking up DCFInfo for number 7 finds it,
    // although nothing was registered under 7.
    layer_->RegisterControl(-1, L"DCFInfo", shared);

    EXPECT_EQ(layer_->FindControl(5, kDigitizerNodeMap), first);
    EXPECT_EQ(layer_->FindControl(7, L"DCFInfo"), shared);
    EXPECT_EQ(layer_->FindControl(7, kDigitizerNodeMap), nullptr);
    // The star lists everything in the order of the numbers: -1, 3, 5, 6.
    EXPECT_THAT(layer_->ListNodeMaps(L"*", 0, -1), ElementsAre(shared, system, first, other));
    // An empty filter gives the system's node map and the one of object 5. It leaves out DCFInfo,
    // which the star does list.
    EXPECT_THAT(layer_->ListNodeMaps(L"", 5, -1), ElementsAre(system, first));
    // The parts between semicolons match anywhere within a name. Info finds DCFInfo, and a control
    // that matches two parts is listed once. The last argument picks object 6, so the control of
    // object 5 is absent.
    EXPECT_THAT(layer_->ListNodeMaps(L"Info;dig;Vdig", 9, 6), ElementsAre(shared, other));
    // Matching respects case, so the lower-case spelling finds nothing.
    EXPECT_THAT(layer_->ListNodeMaps(L"vdig", 0, -1), IsEmpty());
}

TEST_F(GenICamLayer, EachFreeEventTakesTheObjectsFirstEntryOnly) {
    GenICamControlRegistry registry;
    const auto digitizer = MakeCamera(0);
    const auto info = MakeCamera(0);
    const auto other = MakeCamera(0);
    // The digitizer's entry goes in before DCFInfo but comes out after it, because the entries of
    // one object are ordered by name and not by insertion.
    registry.Insert(5, kDigitizerNodeMap, digitizer);
    registry.Insert(5, L"DCFInfo", info);
    registry.Insert(-7, L"VdigControlX", other);
    registry.Insert(-7, kDigitizerNodeMap, other);

    // Each call takes one entry. Object 5 has two, so the third call returns null, and the entries
    // of object -7 are not touched.
    EXPECT_EQ(registry.RemoveFirst(5), info);
    EXPECT_EQ(registry.RemoveFirst(5), digitizer);
    EXPECT_EQ(registry.RemoveFirst(5), nullptr);
    const auto entries = registry.Entries();
    ASSERT_EQ(entries.size(), 2U);
    // The shorter name sorts before the one with the added X, although it was inserted second.
    EXPECT_EQ(entries[0].name, kDigitizerNodeMap);
    EXPECT_EQ(entries[1].name, L"VdigControlX");
}

TEST_F(GenICamLayer, AControlIsPublishedUnderThePathOfItsObject) {
    VdigControl(digitizer_, V_OBJECT_NAME, L"Door");
    const auto control = MakeCamera(digitizer_);
    // The path puts the host identifier of each object in braces after its name, from the system
    // down to the digitizer.
    EXPECT_EQ(control->BuildDeviceKey(),
              "System DirureRA 0{" + std::to_string(system_) + "}\\Digitizer 0{" + std::to_string(digitizer_) + "}");
    EXPECT_EQ(control->GetDeviceUserName(), "Door");
    EXPECT_EQ(control->GetNodeMapDescription().inquireFunction, "VdigInquire");

    // ConnectNodeMap is not called on this control. Asking for its description throws, while
    // running a command returns false and leaves its message in the thread context.
    GenICamControl unconnected(*layer_, 0, 0, NodeMapKind::Digitizer);
    EXPECT_THROW(unconnected.GetNodeMapDescription(), GenICam::LogicalErrorException);
    EXPECT_FALSE(unconnected.ExecuteCommand("AcquisitionStart", thread_));
    EXPECT_EQ(thread_->Error().freeTexts[0], L"The camera's node map is not yet initialized.");
}

TEST_F(GenICamLayer, GeneratedCodeReachesANodeMapThroughTheFunctionsOfItsModel) {
    // The two exact module names have functions of their own. Any other model in the table goes
    // through the feature functions and has its name and a colon put before the feature. The
    // lower-case row shows that the comparison respects case.
    const struct {
        const char* model;
        NodeMapDescription expected;
    } cases[] = {
        {"VsysControl", {"VsysInquire", "VsysControl", "VyxSystem", "", ""}},
        {"VdigControl", {"VdigInquire", "VdigControl", "VyxDigitizer", "", ""}},
        {"DCFInfo", {"VdigInquireFeature", "VdigControlFeature", "VyxDigitizer", "", "DCFInfo:"}},
        {"vdigcontrol", {"VdigInquireFeature", "VdigControlFeature", "VyxDigitizer", "", "vdigcontrol:"}},
    };
    const std::string ownModel = "ModelName='VdigControl'";
    for (const auto& [model, expected] : cases) {
        SCOPED_TRACE(model);
        std::string description = kCameraDescription;
        // The model name is swapped inside the fixture's description. If that text were not in it,
        // find would return npos and replace would throw std::out_of_range.
        description.replace(description.find(ownModel), ownModel.size(), "ModelName='" + std::string(model) + "'");
        // The kind is Digitizer in each case, even for VsysControl, so the differing answers come
        // from the model name alone.
        const NodeMapDescription words = MakeCamera(0, NodeMapKind::Digitizer, description)->GetNodeMapDescription();
        EXPECT_EQ(words.inquireFunction, expected.inquireFunction);
        EXPECT_EQ(words.controlFunction, expected.controlFunction);
        EXPECT_EQ(words.objectVariable, expected.objectVariable);
        EXPECT_EQ(words.operationPrefix, "");
        EXPECT_EQ(words.featurePrefix, expected.featurePrefix);
        EXPECT_EQ(words.remoteDeviceModule, "V_GENTL_REMOTE_DEVICE");
    }
}

TEST_F(GenICamLayer, AProxyThatWaitsPollsACommandUntilItIsDone) {
    // A port whose command register keeps its value for two reads.
    struct SlowDevice : FakeDevice {
        using FakeDevice::FakeDevice;
        void Read(void* buffer, std::int64_t address, std::int64_t length) override {
            // Two reads have been made when this holds, so the third one finds 0. The command
            // counts as running while its register still holds the command value 1.
            if (reads.size() == 2)
                Put(address, 0);
            FakeDevice::Read(buffer, address, length);
        }
    };
    const auto device = std::make_shared<SlowDevice>(
        "<Command Name='Go'><pValue>Register</pValue><CommandValue>1</CommandValue></Command>" +
        RegisterXml("IntReg", "Register", 0, 8));
    auto nodeMap = std::make_shared<GenApi::CNodeMapRef>();
    // The node map is taken out of the device itself, so the command's register access ends in
    // SlowDevice::Read.
    nodeMap->_Attach(std::move(device->map));
    GenICamProxy proxy(0, false);
    proxy.ConnectNodeMap(nodeMap, device, "Device", true);

    sim::StepHostTimer(0);
    const double start = HostTimerRead(V_DEFAULT, V_TIMER_READ_GLOBAL, nullptr);
    EXPECT_TRUE(proxy.ExecuteCommand("Go", thread_));
    // The reads that still find 1 cost 0.1 seconds of host time in all before the command is seen
    // as done.
    EXPECT_NEAR(HostTimerRead(V_DEFAULT, V_TIMER_READ_GLOBAL, nullptr) - start, 0.1, 0.001);

    // Register is an integer node and not a command, so execution fails with a message that names
    // the feature.
    EXPECT_FALSE(proxy.ExecuteCommand("Register", thread_));
    EXPECT_EQ(thread_->Error().freeTexts[0], L"Error writing to feature <Register>.");
}

TEST_F(GenICamLayer, TheWatchdogStopsAStreamThatNobodyGrabsFrom) {
    const auto control = MakeCamera(digitizer_);
    ASSERT_TRUE(control->AcquisitionStart(thread_));
    std::promise<void> unlocked;
    // A promise can be set only once, and a second callback would throw. The callback is
    // registered after the start, so that it reports what the watchdog does.
    GenApi::Register(control->NodeMap()->_GetNode("TLParamsLocked"), [&](GenApi::INode*) { unlocked.set_value(); });

    // Both times are set before the watchdog starts. With a check each millisecond and no delay,
    // the stream is stopped almost at once, and the 20 seconds below are only an upper limit.
    control->streamStopCheckPeriodMs = 1;
    control->streamStopDelayMs = 0;
    control->StartWatchdog();
    ASSERT_EQ(unlocked.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The callback refers to the local promise, so the watchdog must be stopped before that goes
    // out of scope.
    control->StopWatchdog();
    std::int64_t lastCommand = 0;
    control->AccessFeature("Started", lastCommand, nullptr);
    // A start leaves 1 in this register, so 2 shows that the stop command was the last to arrive.
    EXPECT_EQ(lastCommand, 2);
}

TEST(FeatureBag, PrintsAsAPersistenceFile) {
    CVyxFeatureBag bag;
    bag.StoreToBag(*FakeDevice::Factory(kCameraDescription).CreateNodeMap());
    std::ostringstream text;
    text << bag;
    // Three header lines come first, and the device line is filled from the description. Then each
    // feature has a line with its name, a tab and its value.
    EXPECT_THAT(text.str(), testing::StartsWith("# {05D8C294-F295-4dfb-9D01-096BD04049F4}\n"
                                                "# GenApi persistence file (version 3.1.0)\n"
                                                "# Device = Maker::VdigControl -- A camera -- Device version = 2.3.4"
                                                " -- Product GUID = P -- Product version GUID = V\n"
                                                "Width\t640\nGain\t2.5\n"));
    // Whole values print without a decimal point, a third prints with sixteen digits, and a large
    // power of ten takes an exponent.
    EXPECT_EQ(FormatDoubleValue(123456789.0), "123456789");
    EXPECT_EQ(FormatDoubleValue(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(FormatDoubleValue(1e20), "1e+20");
}

TEST(GenICamTypeList, HoldsTheLayersOwnTypesWithTheirEnds) {
    // The range from 7730 to 7858 includes both ends. The size form of the feature list counts as
    // the layer's own, while the size form of the node map filter does not.
    const std::pair<std::int64_t, bool> cases[] = {
        {7729, false},
        {7730, true},
        {7858, true},
        {7859, false},
        {V_FEATURE_LIST + V_STRING_SIZE, true},
        {V_NODE_MAP_FILTER + V_STRING_SIZE, false},
        {V_NODE_MAP, true},
        {V_STREAM_WATCHDOG_MODE, false},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(IsGenICamDigitizerType(type), expected) << type;
}

TEST(GenICamTypeList, AnAddressPassedAsADoubleKeepsItsTopBit) {
    // Two to the power of 63 is one more than the largest signed 64-bit number, and a plain cast
    // of it is undefined. The expected result has the same bits as the address: the top bit set
    // and the rest 0.
    EXPECT_EQ(VariantToInt64(TypedValue::FromDouble(0x1p63)), std::numeric_limits<std::int64_t>::min());
    // Fractions are cut off, not rounded: 4096.9 gives 4096.
    EXPECT_EQ(VariantToInt64(TypedValue::FromDouble(4096.9)), 4096);
    EXPECT_EQ(VariantToInt64(TypedValue::FromInt64(-2)), -2);
}

TEST(NodeMapResources, AreListedFromTheModuleOnceItsHandleIsKnown) {
    // This program carries the same descriptions, and Windows would read a null handle as the program.
    EXPECT_THAT(LoadEmbeddedXmlResources(), IsEmpty());

    SetModuleHandle(GetModuleHandleW(nullptr));
    std::vector<std::wstring> names;
    for (const EmbeddedXmlResource& resource : LoadEmbeddedXmlResources())
        names.push_back(resource.name);
    // The handle is cleared again before the check, so that later tests find it unset.
    SetModuleHandle(nullptr);
    EXPECT_THAT(names, UnorderedElementsAre(L"_DIG_VYXID", L"_SYS_VYXID"));
}

TEST(NodeMapResources, TheFirstTagOfANameGivesItsKind) {
    // The order in which the tags are tried decides, not their place in the text: _DIG stands
    // first here, yet the answer is System.
    EXPECT_EQ(ParseNodeMapResourceName(L"_DIG_SYS_VYXID").kind, NodeMapKind::System);
    EXPECT_EQ(ParseNodeMapResourceName(L"_DIG").kind, NodeMapKind::UnboundDigitizer);
    EXPECT_EQ(ParseNodeMapResourceName(L"_BUF").kind, NodeMapKind::Buffer);
    // A name without a tag for a kind gives None.
    EXPECT_EQ(ParseNodeMapResourceName(L"_VYXID").kind, NodeMapKind::None);
}

} // namespace
} // namespace test
