/*
 * Exports nodes of a fake device as JSON and compares the text, for the flat data form, the nested
 * full form and the schema. Most tests go through one fixture helper that runs a new writer and
 * keeps its errors, and two shorter helpers cut a single record out of the result. The cut-out
 * text is compared with single quotes in place of JSON's double ones, and a path that leads
 * nowhere gives "absent". Tests that need other nodes build their own device and call the writer
 * directly.
 */
#include "driver/frameworkuser/genicam/featurebrowser/nodemapjsonwriter.h"

#include "tests/driver/browser/json.h"
#include "tests/driver/browser/samplenodes.h"

#include <limits>

namespace test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::Pair;
using Kind = NodeMapJsonWriter::Kind;

class JsonWriter : public testing::Test {
protected:
    // The document name is set here because the paths in Flat begin with "/Map". Each call
    // replaces errors_, so a test must look at the errors before its next export.
    std::string Export(NodeMapJsonWriter::Options options, std::initializer_list<const char*> names) {
        options.documentName = "Map";
        NodeMapJsonWriter writer(options);
        const std::string text = writer.Export(device_.List(names));
        errors_ = writer.Errors();
        return text;
    }

    std::string Flat(const char* name, bool valuesOnly = true) {
        return JsonAt(Export({.kind = Kind::Data, .valuesOnly = valuesOnly}, {name}),
                      "/Map/Nodes/" + std::string(name));
    }

    // With default options the document is an array whose first element is the map, so
    // "/0/Children/0" is the first exported node. A part must bring its own leading slash.
    std::string Full(const char* name, const std::string& part = {}) {
        return JsonAt(Export({}, {name}), "/0/Children/0" + part);
    }

    SampleDevice device_;
    NodeErrorMap errors_;
};

TEST_F(JsonWriter, FlatRecordsHaveTheKeysOfTheirType) {
    // Each text starts after the Name key, which the loop puts in front, and brings the record's
    // closing brace. Secret is write-only and still shows numbers here, all 0, while the
    // write-only Key shows null.
    const std::pair<const char*, const char*> kCases[] = {
        {"Level", "'Value':5,'AccessMode':'ReadWrite','Increment':1,'Max':6,'Min':0}"},
        {"Secret", "'Value':0,'AccessMode':'WriteOnly','Increment':1,'Max':0,'Min':0}"},
        {"Gain", "'Value':2.5,'AccessMode':'ReadWrite','Max':8.0,'Min':0.0}"},
        {"Mirror", "'AccessMode':'ReadWrite','Value':true}"},
        {"Table", "'AccessMode':'ReadWrite','Value':[1,2,255]}"},
        {"Key", "'AccessMode':'WriteOnly','Value':null}"},
        {"Label", R"('AccessMode':'ReadWrite','Value':'say \'a\\b\''})"},
        {"Reset", "'AccessMode':'ReadWrite','IsDone':true,'Value':null}"},
        {"Tap", "'AccessMode':'ReadWrite','IntValue':1,'Value':'Right','SymbolicValue':'EnumEntry_Tap_Right'}"},
        {"EnumEntry_Tap_Right", "'AccessMode':'ReadOnly','IntValue':1,'IsSelfClearing':false,'Value':'Right'}"},
    };
    for (const auto& [name, keys] : kCases)
        EXPECT_EQ(Flat(name), "{'Name':'" + std::string(name) + "'," + keys);

    // Without valuesOnly the same value keys stay in their order, with the descriptive keys before
    // and after them.
    EXPECT_EQ(Flat("Level", false),
              "{'Name':'Level','DisplayName':'Level','ToolTip':'','Description':'','InterfaceType':'Integer',"
              "'Visibility':'Beginner','DocuURL':'','Value':5,'AccessMode':'ReadWrite','Increment':1,'Max':6,'Min':0,"
              "'IncrementMode':'List','Representation':'PureNumber','Unit':'','ValidValuesList':[3,5]}");
    // These nodes are handed to the writer by name, and the flat form still leaves them out.
    for (const char* unlisted : {"Hidden", "Root", "Resets"})
        EXPECT_EQ(Flat(unlisted), "absent");
}

TEST_F(JsonWriter, FullRecordsNestAndShowWhatCannotBeReadAsNull) {
    EXPECT_EQ(Full("Gain", "/Properties"),
              "{'IsStreamable':false,'PollingTime':-1,'Namespace':'Custom','IsCachable':true,"
              "'CachingMode':'WriteThrough','DeviceName':'Device','IsDeprecated':false,'IsFeature':true}");
    EXPECT_THAT(Full("Gain"), EndsWith("},'Increment':null,'Max':8.0,'Min':0.0,'Value':2.5,'AccessMode':'ReadWrite',"
                                       "'DisplayNotation':'Automatic','DisplayPrecision':6,"
                                       "'Representation':'PureNumber','IncrementMode':'None','Unit':'dB'}"));
    // The nested form tells an unreadable number from a real 0: Value, Max and Min are null here,
    // where the flat record of the same node has 0.
    EXPECT_THAT(Full("Secret"), EndsWith("},'IncrementMode':'Fixed','Increment':null,'Max':null,'Min':null,"
                                         "'Value':null,'AccessMode':'WriteOnly','Representation':'PureNumber',"
                                         "'Unit':''}"));
    EXPECT_EQ(Full("Image", "/Children/1/ValidValuesList/1/Value"), "'Right'");
    // Child 1 is Tap, and its own child 1 is Level, with the valid values 3 and 5. A selected
    // feature is thus nested under its selector in this form too.
    EXPECT_EQ(Full("Image", "/Children/1/Children/1/ValidValuesList"), "[3,5]");
    EXPECT_EQ(Full("Image", "/Children/3"), "absent");

    // The byte FF cannot occur in UTF-8, so the writer puts the replacement character, EF BF BD,
    // in its place and the document stays valid JSON.
    const std::string followUp = Export({.errorText = "Bad \xFF."}, {"Image"});
    EXPECT_EQ(JsonAt(followUp, "/0/Children/0/Children/0/GenICamError"), "'Bad \xEF\xBF\xBD.'");
}

TEST_F(JsonWriter, AFailingNodeIsNotedAndLeavesTheDocumentWhole) {
    device_.failing = {SampleDevice::kGainAddress, SampleDevice::kTableAddress};
    // A failed read leaves 0.0 as the value, and the keys after it are still written.
    EXPECT_EQ(Flat("Gain"), "{'Name':'Gain','Value':0.0,'AccessMode':'ReadWrite','Max':8.0,'Min':0.0}");
    EXPECT_THAT(errors_, ElementsAre(Pair("Gain", "The port failed.")));
    EXPECT_THAT(Flat("Table"), EndsWith("'Value':[]}"));
    // The failing Table gives an empty list and no error. The entry for Gain is gone because this
    // export has its own writer.
    EXPECT_TRUE(errors_.empty());

    // In the nested form the record of Gain ends before its Value key, but its brace is closed, so
    // the sibling Level can still be read at child 2.
    EXPECT_THAT(Full("Image", "/Children/0"), EndsWith("'Max':8.0,'Min':0.0}"));
    EXPECT_EQ(Full("Image", "/Children/2/Value"), "5");
    EXPECT_THAT(errors_, ElementsAre(Pair("Gain", "The port failed.")));
}

TEST_F(JsonWriter, NumbersThatJsonLacksBecomeFinite) {
    using Limits = std::numeric_limits<double>;
    // JSON has no infinity or NaN. The infinities become the largest finite double with their
    // sign, and NaN becomes 0.0.
    for (const auto& [value, text] :
         {std::pair(Limits::infinity(), "1.7976931348623157e308"),
          std::pair(-Limits::infinity(), "-1.7976931348623157e308"), std::pair(Limits::quiet_NaN(), "0.0")}) {
        device_.registers[SampleDevice::kGainAddress] = FakeDevice::Bytes(value);
        // The raw text is searched, hence the double quotes. The comma after the number proves
        // that no further digits follow.
        EXPECT_THAT(Export({.kind = Kind::Data}, {"Gain"}), testing::HasSubstr("\"Value\":" + std::string(text) + ","));
    }
}

TEST_F(JsonWriter, TheSchemaPutsSelectedFeaturesUnderTheirSelector) {
    GenApi::CNodeMapRef nodeMap;
    // A node map reference with nothing attached is refused with an exception instead of giving an
    // empty document.
    EXPECT_THROW(NodeMapJsonWriter().ExportDataAndSchema("Map", "", nodeMap), GenICam::AccessException);

    // The map moves out of the fixture's device, so device_ must not be used for nodes after this
    // line.
    nodeMap._Attach(std::move(device_.map));
    const std::string text = NodeMapJsonWriter().ExportDataAndSchema("Map", "Mine", nodeMap);
    EXPECT_EQ(JsonAt(text, "/Data/Map/Nodes/Gain/Unit"), "'dB'");
    EXPECT_EQ(JsonAt(text, "/Schema/0/UserName"), "'Mine'");
    // Tap selects Gain and Level, so they appear only below Tap and not a second time directly
    // under Image.
    EXPECT_EQ(JsonAt(text, "/Schema/0/Children/0"),
              "{'Name':'Image','DisplayName':'Image','Children':[{'Name':'Tap','DisplayName':'Tap','ValidValuesList':["
              "{'Name':'EnumEntry_Tap_Left','DisplayName':'Left'},{'Name':'EnumEntry_Tap_Right','DisplayName':'Right'}"
              "],'Children':[{'Name':'Gain','DisplayName':'Gain (dB)'},{'Name':'Level','DisplayName':'Level'}]}]}");
}

TEST_F(JsonWriter, TheSchemaWritesANodeOnceUnderEachCategory) {
    // Mode and Index both select Size, A lists Shared twice, and B lists Size and Shared without
    // either selector. Shared therefore comes once in A and once more in B, while Index keeps an
    // empty Children list.
    FakeDevice device(
        "<Category Name='Root'><pFeature>A</pFeature><pFeature>B</pFeature></Category>"
        "<Category Name='A'><pFeature>Mode</pFeature><pFeature>Index</pFeature><pFeature>Size</pFeature>"
        "<pFeature>Shared</pFeature><pFeature>Shared</pFeature></Category>"
        "<Category Name='B'><pFeature>Size</pFeature><pFeature>Shared</pFeature></Category>"
        "<Enumeration Name='Mode'><EnumEntry Name='On'><Value>0</Value></EnumEntry><Value>0</Value>"
        "<pSelected>Size</pSelected></Enumeration>"
        "<Integer Name='Index'><Value>0</Value><pSelected>Size</pSelected></Integer>"
        "<Integer Name='Size'><Value>1</Value></Integer><Integer Name='Shared'><Value>2</Value></Integer>");
    GenApi::CNodeMapRef nodeMap;
    nodeMap._Attach(std::move(device.map));
    const std::string text = NodeMapJsonWriter().ExportDataAndSchema("Map", "", nodeMap);
    // Two selectors select Size: the first writes it. B lacks them, so it lacks Size too.
    EXPECT_EQ(JsonAt(text, "/Schema/0/Children"),
              "[{'Name':'A','DisplayName':'A','Children':[{'Name':'Mode','DisplayName':'Mode','ValidValuesList':["
              "{'Name':'EnumEntry_Mode_On','DisplayName':'On'}],'Children':[{'Name':'Size','DisplayName':'Size'}]},"
              "{'Name':'Index','DisplayName':'Index','Children':[]},{'Name':'Shared','DisplayName':'Shared'}]},"
              "{'Name':'B','DisplayName':'B','Children':[{'Name':'Shared','DisplayName':'Shared'}]}]");
}

TEST_F(JsonWriter, EnumerationsWithoutACurrentOrReadableValue) {
    // The value 7 of Loose matches no entry, since On is 0. Locked has a matching value that its
    // access mode WO keeps from being read.
    const FakeDevice device("<Category Name='Root'><pFeature>Loose</pFeature><pFeature>Locked</pFeature></Category>"
                            "<Enumeration Name='Loose'><EnumEntry Name='On'><Value>0</Value></EnumEntry>"
                            "<Value>7</Value></Enumeration>"
                            "<Enumeration Name='Locked'><ImposedAccessMode>WO</ImposedAccessMode>"
                            "<EnumEntry Name='On'><Value>0</Value></EnumEntry><Value>0</Value></Enumeration>");
    const auto exportOf = [&](const char* name, NodeMapJsonWriter::Options options) {
        options.documentName = "Map";
        return NodeMapJsonWriter(options).Export({&*device.Node(name)});
    };
    EXPECT_EQ(JsonAt(exportOf("Loose", {.kind = Kind::Data}), "/Map/Nodes/Loose/SymbolicValue"), "null");
    // The two forms differ when no entry is current: the flat one writes null, the nested one
    // omits the key.
    EXPECT_EQ(JsonAt(exportOf("Loose", {}), "/0/Children/0/SymbolicValue"), "absent");
    const std::string locked = exportOf("Locked", {});
    for (const char* key : {"IntValue", "Value", "SymbolicValue"})
        EXPECT_EQ(JsonAt(locked, "/0/Children/0/" + std::string(key)), "null") << key;
    // The list of entries does not depend on reading the current value, so it is complete even for
    // a write-only enumeration.
    EXPECT_EQ(JsonAt(locked, "/0/Children/0/ValidValuesList/0/Value"), "'On'");
}

TEST_F(JsonWriter, EmptyDocumentsKeepTheirFrame) {
    // Without nodes the Children key is left out, but the data form keeps its empty Nodes object.
    EXPECT_EQ(Export({}, {}), R"([{"Name":"Map"}])");
    EXPECT_EQ(Export({.kind = Kind::Data}, {}), R"({"Map":{"Nodes":{}}})");
    EXPECT_EQ(Export({.kind = Kind::Schema}, {}), R"([{"Name":"Map","UserName":""}])");
    // The pretty writer is called as the compact one is, so it writes the same text.
    const GenApi::node_vector some = device_.List({"Image", "Other"});
    EXPECT_EQ(NodeMapJsonWriter().Export(some, true), NodeMapJsonWriter().Export(some));
}

} // namespace
} // namespace test
