/*
 * Checks the C++ text that `FeatureCodeGenerator` writes for a list of features, using devices
 * described in XML. `Code` runs the generator, and the object type it passes picks the style: 0
 * names a feature by a text such as "Cam:Gain", while a host object type writes its name as a
 * constant. The text first sets values and then, after a blank line, inquires them. The tests
 * compare exact text, so spacing, comments and order all count.
 */
#include "driver/frameworkuser/genicam/featurebrowser/featurecodegenerator.h"

#include "host/constants_object.h"
#include "tests/driver/browser/samplenodes.h"

namespace test {
namespace {

using testing::HasSubstr;

// "Get" and "Set" become the function names and "Dig" their first argument. "Cam:" goes before a
// feature's name only in the text style: Gain is "Cam:Gain" for type 0 and plain Gain for
// V_DIGITIZER.
std::string Code(const GenApi::node_vector& features, std::int64_t objectType) {
    return FeatureCodeGenerator::Generate({{"Get", "Set", "Dig", "", "Cam:"}, features, objectType});
}

// `texts` goes in as it stands, so it must be whole XML elements, or empty.
std::string Entry(const std::string& name, int value, const std::string& texts) {
    return "<EnumEntry Name='" + name + "'>" + texts + "<Value>" + std::to_string(value) + "</Value></EnumEntry>";
}

// The node that the search starts from is left out of its result. Gain lies under both Image and
// Tap, yet keeps only its first place in the list for Image.
TEST(FeatureCode, CollectsEachFeatureOnceDepthFirst) {
    const SampleDevice device;
    EXPECT_EQ(CollectFeatures(*device.Node("Image")), device.List({"Gain", "Tap", "Level", "Hidden"}));
    EXPECT_EQ(CollectFeatures(*device.Node("Tap")), device.List({"Gain", "Level"}));
    // The generator does not expand Image by itself, so its features have to be collected before
    // they are passed in.
    EXPECT_EQ(Code(device.List({"Image"}), 0), "");
}

// Tap selects what Gain and Level refer to, so both halves set it before them, and once for the
// two. The inquiring half asks for the size of Table first, because the array is allocated with
// it, and deletes the array at the end.
TEST(FeatureCode, NamesFeaturesByTextWithoutAnObject) {
    const SampleDevice device;
    EXPECT_EQ(Code(device.List({"Gain", "Level", "Table", "Label", "Reset", "Secret"}), 0),
              R"(// The following code can be used to control feature values.
VYX_DOUBLE GaindB = 2.5;
VYX_INT64 Level = 5;
VYX_UINT8 Table[] = { 1, 2, 255 };
VYX_INT64 Secret = 0;
Set(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Tap"), V_TYPE_STRING, VYX_TEXT("Right"));
Set(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Gain"), V_TYPE_DOUBLE, &GaindB);
Set(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Level"), V_TYPE_INT64, &Level);
Set(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Table"), V_TYPE_UINT8, Table);
Set(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Label"), V_TYPE_STRING, VYX_TEXT("say \"a\\b\""));
Set(Dig, V_FEATURE_EXECUTE, VYX_TEXT("Cam:Reset"), V_DEFAULT, V_NULL);
Set(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Secret"), V_TYPE_INT64, &Secret);

// The following code can be used to inquire feature values.
VYX_INT TableSize = 0;
Get(Dig, V_FEATURE_SIZE, VYX_TEXT("Cam:Table"), V_TYPE_VYX_INT, &TableSize);
VYX_DOUBLE GaindB = 0;
VYX_INT64 Level = 0;
VYX_UINT8* Table = new VYX_UINT8[TableSize];
VYX_STRING Label;
VYX_INT64 Secret = 0;
Set(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Tap"), V_TYPE_STRING, VYX_TEXT("Right"));
Get(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Gain"), V_TYPE_DOUBLE, &GaindB);
Get(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Level"), V_TYPE_INT64, &Level);
Get(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Table"), V_TYPE_UINT8 + V_FEATURE_USER_ARRAY_SIZE(TableSize), Table);
Get(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Label"), V_TYPE_STRING, Label);
Get(Dig, V_FEATURE_VALUE, VYX_TEXT("Cam:Secret"), V_TYPE_INT64, &Secret);
delete [] Table;
)");
    EXPECT_THAT(Code(device.List({"Address", "Mirror"}), 0),
                HasSubstr("VYX_INT64 Address = 0xa000001;\nVYX_BOOL Mirror = V_TRUE;\n"));
}

// Here the selector gets no line of its own: its current entry is added to the feature, as in Gain
// + Right. A comment shown in the setting half is not repeated in the inquiring one.
TEST(FeatureCode, UsesTheTypesOfAHostObject) {
    const SampleDevice device;
    EXPECT_EQ(Code(device.List({"Tap", "Gain", "Reset", "Label"}), V_DIGITIZER), R"(// First line
// second line
Set(Dig, Gain + Right, 2.5);
// 
Set(Dig, Reset, V_DEFAULT);
// 
Set(Dig, Label, VYX_TEXT("say \"a\\b\""));

VYX_DOUBLE GaindB;
Get(Dig, Gain + Right, &GaindB);
Get(Dig, Reset, &Reset);
Get(Dig, Label, Label);
)");

    // The declared type follows from the object type and the address of the register behind the
    // feature: under V_DIGITIZER, 1100 gives VYX_ID and 7800 gives VYX_STRING.
    const std::tuple<std::int64_t, int, std::string> kDeclarations[] = {
        {V_DIGITIZER, 6750, "VYX_INT64"}, {V_DIGITIZER, 1100, "VYX_ID"},     {V_DIGITIZER, 7800, "VYX_STRING"},
        {V_DIGITIZER, 2000, "VYX_INT"},   {V_SYSTEM, 5136, "VYX_DOUBLE"},    {V_DISPLAY, 7700, "VYX_INT"},
        {V_LUT, 9002, "VYX_INT8*"},       {V_SEQUENCE_CONTEXT, 1, "VYX_INT"}};
    for (const auto& [objectType, address, type] : kDeclarations) {
        const FakeDevice one("<Integer Name='X'><pValue>R</pValue></Integer>" + RegisterXml("IntReg", "R", address, 8));
        EXPECT_THAT(Code({&*one.Node("X")}, objectType), HasSubstr("\n" + type + " X;\n"));
    }
}

TEST(FeatureCode, ASectionThatCannotUseAFeatureStillShowsItsComment) {
    // A write-only feature can only be commented where it is written; a read-only one is commented where it is read.
    const FakeDevice device("<Integer Name='Out'><ToolTip>Out tip</ToolTip><ImposedAccessMode>WO</ImposedAccessMode>"
                            "<Value>1</Value></Integer>"
                            "<Integer Name='In'><ToolTip>In tip</ToolTip><ImposedAccessMode>RO</ImposedAccessMode>"
                            "<pValue>R</pValue></Integer>" +
                            RegisterXml("IntReg", "R", 6750, 8));
    // In has its register at 6750, hence the VYX_INT64 declaration.
    EXPECT_EQ(Code({&*device.Node("Out"), &*device.Node("In")}, V_DIGITIZER),
              "// Out tip\n\nVYX_INT64 In;\nGet(Dig, Out, &Out);\n// In tip\nGet(Dig, In, &In);\n");
}

TEST(FeatureCode, BranchesOverTheEntriesOfAnEnumeration) {
    const std::string same = "<ToolTip>Same</ToolTip>";
    const std::string two = Entry("V_A_V_B", 0, same) + Entry("V_C", 1, same);
    const std::string five = two + Entry("V_D", 2, "<Description>See Connector: pin 4\nmore</Description>") +
                             Entry("V_E", 3, same) + Entry("V_F", 4, same);
    // The enumeration's value is 1, so V_C is the current entry in both cases and the one that the
    // setting half writes.
    const auto codeOf = [](const std::string& entries) {
        const FakeDevice device("<Enumeration Name='E'><ToolTip>Tip</ToolTip>" + entries +
                                "<Value>1</Value></Enumeration>");
        return Code({&*device.Node("E")}, V_DIGITIZER);
    };
    // Two entries make an if chain. V_C has the same tip as the entry before it, so its branch
    // carries no comment.
    EXPECT_EQ(codeOf(two), "// Tip\n// Same\nSet(Dig, E, V_C);\n\nGet(Dig, E, &E);\n"
                           "if (E == V_A_V_B)// Same\n   {}\nelse if (E == V_C)\n   {}\n\n");
    // Five entries make a switch, where V_A_V_B is split into V_A + V_B. V_E shows "Same" again
    // because V_D's text came between. Of V_D's description, only what stands between "Connector:"
    // and the line break is kept.
    EXPECT_THAT(codeOf(five), testing::EndsWith("switch (E)\n   {\n   case V_A + V_B:  break; // Same\n"
                                                "   case V_C:  break; \n   case V_D:  break; // Pin info: pin 4\n"
                                                "   case V_E:  break; // Same\n   case V_F:  break; \n   }\n\n"));
}

TEST(FeatureCode, ShowsAnErrorAndGoesOnWithTheNextLines) {
    SampleDevice device;
    // Reading Gain now fails. In the text style the error takes the place of the value, and the
    // declaration stays.
    device.failing = {SampleDevice::kGainAddress};
    EXPECT_THAT(Code(device.List({"Gain"}), 0), HasSubstr("VYX_DOUBLE GaindB = ERROR;\n"));

    const std::string stars = "// " + std::string(49, '*') + "\n";
    // With a host object, the message stands between two rows of stars where the Set line would
    // be, and the inquiring half still follows.
    EXPECT_THAT(Code(device.List({"Gain", "Level"}), V_DIGITIZER),
                HasSubstr("second line\n\n" + stars + "Error: The port failed.\n" + stars + "\nVYX_DOUBLE GaindB;\n"));
}

} // namespace
} // namespace test
