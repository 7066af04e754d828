#include "genapi/formats/xmlelement.h"
#include "genapi/formats/ziparchive.h"
#include "tests/genapi/fakedevice.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {

using namespace GenApi;
using namespace GenICam;
using namespace test;
using testing::ElementsAre;

using testing::Pair;

constexpr std::int64_t kAvailabilityBit = 0x400000000000;

std::string_view EmbeddedBytes(const wchar_t* name) {
    const HRSRC resource = FindResourceW(nullptr, name, L"GENICAM_XMLs");
    return {static_cast<const char*>(LockResource(LoadResource(nullptr, resource))), SizeofResource(nullptr, resource)};
}

CNodeMapFactory Embedded(const wchar_t* name) {
    const std::string_view bytes = EmbeddedBytes(name);
    return {EContentType::ZippedXml, bytes.data(), bytes.size()};
}

/// One place in the sequence that the schema prescribes for a kind of node: the elements that may stand there, as
/// alternatives, and whether they may repeat.
struct SchemaRank {
    std::vector<std::string_view> names;
    bool repeats = false;
};

using SchemaOrder = std::vector<SchemaRank>;

SchemaOrder Join(SchemaOrder first, const SchemaOrder& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// The order of the elements that GenApi schema 1.1 requires of the kinds of node that the descriptions use. The
/// elements that every node may have come first.
const std::map<std::string, SchemaOrder, std::less<>>& SchemaOrders() {
    static const auto orders = [] {
        const SchemaOrder node = {{{"Extension"}},         {{"ToolTip"}},      {{"Description"}},  {{"DisplayName"}},
                                  {{"Visibility"}},        {{"DocuURL"}},      {{"IsDeprecated"}}, {{"EventID"}},
                                  {{"pIsImplemented"}},    {{"pIsAvailable"}}, {{"pIsLocked"}},    {{"pBlockPolling"}},
                                  {{"ImposedAccessMode"}}, {{"pError"}, true}, {{"pAlias"}},       {{"pCastAlias"}}};
        const SchemaOrder value = Join(node, {{{"pInvalidator"}, true}, {{"Streamable"}}, {{"Value", "pValue"}}});
        const SchemaOrder limits = {{{"Min", "pMin"}}, {{"Max", "pMax"}}, {{"Inc", "pInc"}}};
        const SchemaOrder reg = Join(node, {{{"Address", "IntSwissKnife", "pAddress", "pIndex"}, true},
                                            {{"Length", "pLength"}},
                                            {{"AccessMode"}},
                                            {{"pPort"}},
                                            {{"Cachable"}},
                                            {{"PollingTime"}},
                                            {{"pInvalidator"}, true}});
        return std::map<std::string, SchemaOrder, std::less<>>{
            {"Category", Join(node, {{{"pFeature"}, true}})},
            {"Integer", Join(Join(value, limits), {{{"Unit"}}, {{"Representation"}}, {{"pSelected"}, true}})},
            {"Float", Join(Join(value, limits),
                           {{{"Representation"}}, {{"Unit"}}, {{"DisplayNotation"}}, {{"DisplayPrecision"}}})},
            {"String", value},
            {"Enumeration", Join(node, {{{"pInvalidator"}, true},
                                        {{"Streamable"}},
                                        {{"EnumEntry"}, true},
                                        {{"Value", "pValue"}},
                                        {{"pSelected"}, true},
                                        {{"PollingTime"}}})},
            {"EnumEntry", Join(node, {{{"pInvalidator"}, true},
                                      {{"Value"}},
                                      {{"NumericValue"}, true},
                                      {{"Symbolic"}},
                                      {{"IsSelfClearing"}}})},
            {"Command", Join(node, {{{"pInvalidator"}, true},
                                    {{"Value", "pValue"}},
                                    {{"CommandValue", "pCommandValue"}},
                                    {{"PollingTime"}}})},
            {"IntReg",
             Join(reg, {{{"Sign"}}, {{"Endianess"}}, {{"Unit"}}, {{"Representation"}}, {{"pSelected"}, true}})},
            {"FloatReg",
             Join(reg,
                  {{{"Endianess"}}, {{"Unit"}}, {{"Representation"}}, {{"DisplayNotation"}}, {{"DisplayPrecision"}}})},
            {"StringReg", reg},
            {"IntSwissKnife", Join(node, {{{"pInvalidator"}, true},
                                          {{"Streamable"}},
                                          {{"pVariable"}, true},
                                          {{"Constant"}, true},
                                          {{"Expression"}, true},
                                          {{"Formula"}},
                                          {{"Unit"}},
                                          {{"Representation"}}})},
            {"Port", Join(node, {{{"ChunkID"}}, {{"SwapEndianess"}}})},
        };
    }();
    return orders;
}

/// Whether the children of a node, and those of its entries, stand in the order that the schema requires.
void ExpectSchemaOrder(const XmlElement& node) {
    SCOPED_TRACE(node.name + " " + node.Attribute("Name"));
    const auto order = SchemaOrders().find(node.name);
    ASSERT_NE(order, SchemaOrders().end()) << "a kind of node that the descriptions do not use";
    EXPECT_THAT(node.Attribute("NameSpace"), testing::AnyOf("Standard", "Custom"));
    const SchemaOrder& ranks = order->second;
    std::size_t rank = 0;
    bool taken = false;
    for (const XmlElement& child : node.children) {
        const auto holds = [&](const SchemaRank& place) { return std::ranges::count(place.names, child.name) != 0; };
        const auto found = std::find_if(ranks.begin() + static_cast<std::ptrdiff_t>(rank), ranks.end(), holds);
        ASSERT_NE(found, ranks.end()) << child.name << " is unknown or out of order";
        const auto next = static_cast<std::size_t>(found - ranks.begin());
        EXPECT_FALSE(next == rank && taken && !found->repeats) << child.name << " stands twice";
        rank = next;
        taken = true;
        if (child.name == "EnumEntry") {
            ExpectSchemaOrder(child);
        }
    }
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

TEST(Descriptions, AreOneArchivedFileEachThatFollowsTheSchema) {
    for (const auto& [resource, model] :
         {std::pair(L"_SYS_VYXID", "VsysControl"), std::pair(L"_DIG_VYXID", "VdigControl")}) {
        SCOPED_TRACE(model);
        const ZipArchive archive(EmbeddedBytes(resource));
        ASSERT_EQ(archive.Members().size(), 1U);
        EXPECT_EQ(archive.Members()[0].name, std::string(model) + "_tarvik_hd.xml");
        const XmlElement root = ParseXml(archive.Extract(archive.Members()[0], kMaxXmlSize));

        const std::pair<const char*, std::string> attributes[] = {
            {"ModelName", model},         {"VendorName", "Brevan"},
            {"StandardNameSpace", "GEV"}, {"SchemaMajorVersion", "1"},
            {"SchemaMinorVersion", "1"},  {"SchemaSubMinorVersion", "0"},
            {"MajorVersion", "1"},        {"MinorVersion", "0"},
            {"SubMinorVersion", "0"},     {"xmlns", "http://www.genicam.org/GenApi/Version_1_1"}};
        EXPECT_EQ(root.name, "RegisterDescription");
        for (const auto& [key, expected] : attributes) {
            EXPECT_EQ(root.Attribute(key), expected) << key;
        }
        for (const char* key : {"ProductGuid", "VersionGuid"}) {
            const std::string& guid = root.Attribute(key);
            EXPECT_EQ(guid.size(), 36U) << key;
            for (std::size_t at = 0; at < guid.size(); ++at) {
                const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
                EXPECT_TRUE(dash ? guid[at] == '-' : std::isxdigit(guid[at]) && !std::islower(guid[at])) << key;
            }
        }

        std::set<std::string> names;
        for (const XmlElement& node : root.children) {
            ExpectSchemaOrder(node);
            EXPECT_TRUE(names.insert(node.Attribute("Name")).second) << node.Attribute("Name") << " stands twice";
            // What a user sees says what it is.
            const auto text = [&](std::string_view tag) {
                const auto found = std::ranges::find(node.children, tag, &XmlElement::name);
                return found != node.children.end() ? found->text : std::string();
            };
            if (text("Visibility") == "Beginner") {
                const std::string tip = text("ToolTip");
                EXPECT_TRUE(tip.size() > 10 && std::isupper(tip.front()) && tip.back() == '.')
                    << node.Attribute("Name");
            }
        }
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
