/*
 * Checks node behaviour from the text or number a caller sees down to the bytes at the port, and
 * the integer formulas that compute values. Each test builds a small description, runs it on a
 * FakeDevice, and then alternates between node calls and direct register changes through Put.
 * Because Put does not go through the node map, those tests also show that nodes pick up the
 * device's current state. The formula tests share FormulaXml, which binds X to register 1.
 */
#include "tests/genapi/fakedevice.h"

#include <gmock/gmock.h>

namespace {

using namespace GenApi;
using namespace GenICam;
using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

using namespace std::string_literals;

// The text must come back unchanged, so the cases use the exact form that ToString produces, such
// as "-1.50" for a fixed notation with two decimals.
TEST(Nodes, TextsReachThePortInTheFormatOfTheirRegister) {
    const std::string rw = "<AccessMode>RW</AccessMode>";
    const struct {
        const char* kind;
        int length;
        std::string elements;
        const char* text;
        // Cases with zero bytes need the `s` suffix, as a plain literal would end at the first
        // zero. The two-byte value -2 is 0xFFFE, stored low byte first as FE FF, and the same
        // bytes read as 65534 without a sign. BigEndian turns 0x1A2B in three bytes into 00 1A 2B.
        std::string bytes;
    } cases[] = {
        {"IntReg", 2, "<Sign>Signed</Sign>", "-2", "\xFE\xFF"},
        {"IntReg", 2, "", "65534", "\xFE\xFF"},
        {"IntReg", 3, "<Endianess>BigEndian</Endianess><Representation>HexNumber</Representation>", "0x1A2B",
         "\0\x1A\x2B"s},
        {"IntReg", 4, "<Representation>IPV4Address</Representation>", "192.168.1.2", "\2\1\xA8\xC0"},
        {"IntReg", 6, "<Representation>MACAddress</Representation>", "00:01:02:03:04:FA", "\xFA\4\3\2\1\0"s},
        {"FloatReg", 8, "", "29.97", FakeDevice::Bytes(29.97)},
        {"FloatReg", 4, "<DisplayNotation>Fixed</DisplayNotation><DisplayPrecision>2</DisplayPrecision>", "-1.50",
         FakeDevice::Bytes(-1.5F)},
        {"StringReg", 4, "", "\xC3\xA9", "\xC3\xA9\0\0"s},
        {"StringReg", 4, "", "full", "full"},
        {"Register", 2, "", "0x0AFF", "\x0A\xFF"},
    };
    for (const auto& c : cases) {
        // A new device for each case keeps bytes of the previous case out of register 16.
        FakeDevice device(RegisterXml(c.kind, "R", 16, c.length, rw + c.elements));
        device.Value("R")->FromString(c.text);
        EXPECT_EQ(device.registers[16], c.bytes) << c.text;
        EXPECT_EQ(device.Value("R")->ToString(), c.text);
    }
}

// The nodes share few registers, but each refusal must come from the feature's own rule, and the
// message must name the feature addressed, not the register behind it.
TEST(Nodes, ARefusedValueNamesTheNodeAndWritesNothing) {
    FakeDevice device(RegisterXml("IntReg", "Byte", 1, 1) + RegisterXml("StringReg", "Text", 2, 3) +
                      RegisterXml("Register", "Raw", 3, 2) + RegisterXml("FloatReg", "Real", 4, 8) + R"(
        <Integer Name="Limit"><Value>20</Value></Integer>
        <Integer Name="Stepped"><pValue>Byte</pValue><Min>2</Min><pMax>Limit</pMax><Inc>4</Inc></Integer>
        <Integer Name="Plain"><pValue>Byte</pValue></Integer>
        <Integer Name="Listed"><pValue>Byte</pValue><ValidValueSet>8;1;4</ValidValueSet></Integer>
        <Float Name="Level"><pValue>Real</pValue><Min>0</Min><Max>1.5</Max></Float>
        <Boolean Name="Flag"><pValue>Byte</pValue></Boolean>
        <Command Name="Go"><pValue>Byte</pValue><CommandValue>1</CommandValue></Command>
        <Integer Name="Never"><Value>0</Value></Integer>
        <Enumeration Name="Mode">
            <EnumEntry Name="Absent"><pIsAvailable>Never</pIsAvailable><Value>1</Value></EnumEntry>
            <pValue>Byte</pValue>
        </Enumeration>)");
    // Stepped takes 2, 6, 10, 14 and 18. Of its refused values, -2 and 22 lie on that grid but
    // outside 2 to 20, whereas 8 is in range but off the grid. 256 does not fit Plain's single
    // byte, "four" is longer than three characters, "0x123" has an odd number of digits and
    // "010203" is three bytes for a two-byte register. A NaN needs care because it compares false
    // with both limits. Absent is a listed entry, but unavailable since Never is 0.
    const std::pair<const char*, const char*> cases[] = {
        {"Stepped", "-2"}, {"Stepped", "22"},  {"Stepped", "8"},  {"Plain", "256"}, {"Plain", "1x"},   {"Plain", ""},
        {"Listed", "2"},   {"Level", "1.6"},   {"Level", "nan"},  {"Text", "four"}, {"Raw", "0x123"},  {"Raw", "1G"},
        {"Flag", "maybe"}, {"Mode", "Absent"}, {"Mode", "Other"}, {"Go", "0"},      {"Raw", "010203"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(Thrown<InvalidValueException>([&] { device.Value(c.first)->FromString(c.second); }),
                    HasSubstr("'"s + c.first + "'"))
            << c.second;
    }
    // Checked after all cases, this shows that validation comes before the port is touched.
    EXPECT_TRUE(device.writes.empty());

    // Raising Limit makes the 22 refused above acceptable, because the maximum is taken from the
    // other node at the time of the call.
    device.Integer("Limit")->SetValue(22);
    device.Integer("Stepped")->SetValue(22);
    EXPECT_EQ(device.Integer("Plain")->GetValue(), 22);
    // Plain declares no maximum, so it reports that of its unsigned one-byte register.
    EXPECT_EQ(device.Integer("Plain")->GetMax(), 255);
}

// The set is given out of order as 8;1;4 and comes back sorted. By default the node's limits also
// apply, so Max 4 drops the 8, and passing false keeps it. For the float, Min 1 drops 0.5.
TEST(Nodes, ValidValuesAreSortedAndBounded) {
    FakeDevice device(R"(
        <Integer Name="I"><Value>1</Value><Max>4</Max><ValidValueSet>8;1;4</ValidValueSet></Integer>
        <Float Name="F"><Value>1</Value><Min>1</Min><ValidValueSet>0.5;2.5</ValidValueSet></Float>)");
    EXPECT_EQ(device.Integer("I")->GetIncMode(), EIncMode::List);
    EXPECT_THAT(device.Integer("I")->GetListOfValidValues(), ElementsAre(1, 4));
    EXPECT_THAT(device.Integer("I")->GetListOfValidValues(false), ElementsAre(1, 4, 8));
    EXPECT_THAT(CFloatPtr(device.Node("F"))->GetListOfValidValues(), ElementsAre(2.5));
    EXPECT_THROW(CFloatPtr(device.Node("F"))->GetInc(), LogicalErrorException);
}

TEST(Nodes, AccessFollowsTheDeviceFromCallToCall) {
    FakeDevice device(RegisterXml("IntReg", "Implemented", 1, 8) + RegisterXml("IntReg", "Available", 2, 8) +
                      RegisterXml("IntReg", "Locked", 3, 8) + RegisterXml("IntReg", "R", 4, 8) +
                      RegisterXml("IntReg", "ReadOnly", 5, 8, "") + R"(
        <Integer Name="F"><pIsImplemented>Implemented</pIsImplemented><pIsAvailable>Available</pIsAvailable>
            <pIsLocked>Locked</pIsLocked><pValue>R</pValue></Integer>
        <Integer Name="Clash"><ImposedAccessMode>WO</ImposedAccessMode><pValue>ReadOnly</pValue></Integer>)");
    const CIntegerPtr feature = device.Node("F");
    // Registers start as zero, so the feature is not implemented; setting register 1 moves it on
    // to not available, as register 2 is still zero.
    EXPECT_EQ(feature->GetAccessMode(), EAccessMode::NI);
    device.Put(1, 1);
    EXPECT_EQ(feature->GetAccessMode(), EAccessMode::NA);
    EXPECT_EQ(Thrown<AccessException>([&] { feature->GetValue(); }), "Node 'F' is not readable.");
    device.Put(2, 1);
    // The lock register is still zero, so this write goes through; locking afterwards takes away
    // writing only, and the 7 stays readable.
    feature->SetValue(7);
    device.Put(3, 1);
    EXPECT_EQ(Thrown<AccessException>([&] { feature->SetValue(8); }), "Node 'F' is not writable.");
    EXPECT_EQ(feature->GetValue(), 7);
    // A write-only mode imposed on a read-only source leaves neither direction, which gives NA.
    EXPECT_EQ(device.Node("Clash")->GetAccessMode(), EAccessMode::NA);

    // Only the value register fails, so the registers that decide the access mode still answer and
    // the port's own message reaches the caller.
    device.failing = {4};
    EXPECT_EQ(Thrown<AccessException>([&] { feature->GetValue(); }), "The port failed.");
    // Connecting a null port detaches the device, after which its registers are not available.
    device.map->Connect(nullptr, "Device");
    EXPECT_EQ(device.Node("R")->GetAccessMode(), EAccessMode::NA);
}

// The device may hold a value without an entry, here 9. Reading the number works and the current
// entry is null, but converting to text throws, and so does setting 9 through the node.
TEST(Nodes, AnUnlistedEnumerationValueReadsAsANumberOnly) {
    FakeDevice device(RegisterXml("IntReg", "R", 1, 8) + R"(
        <Enumeration Name="Mode"><EnumEntry Name="On"><Value>3</Value></EnumEntry><pValue>R</pValue></Enumeration>)");
    const CEnumerationPtr mode = device.Node("Mode");
    device.Put(1, 9);
    EXPECT_EQ(mode->GetIntValue(), 9);
    EXPECT_EQ(mode->GetCurrentEntry(), nullptr);
    EXPECT_THROW(mode->ToString(), InvalidValueException);
    EXPECT_THROW(mode->SetIntValue(9), InvalidValueException);

    mode->FromString("On");
    EXPECT_EQ(mode->GetIntValue(), 3);
    // The entry's node name joins the enumeration's name and the entry's own, so equal entry names
    // in two enumerations do not clash.
    EXPECT_EQ(mode->GetCurrentEntry()->GetNode()->GetName(), "EnumEntry_Mode_On");
}

// Slow counts as running while the register still holds the command value 5. Blind uses the same
// register, which holds 5 at that moment too, yet reports done because a write-only command cannot
// be read back.
TEST(Nodes, ACommandRunsUntilTheDeviceClearsItUnlessItIsWriteOnly) {
    FakeDevice device(RegisterXml("IntReg", "R", 1, 8) + R"(
        <Command Name="Slow"><pValue>R</pValue><CommandValue>5</CommandValue></Command>
        <Command Name="Blind"><ImposedAccessMode>WO</ImposedAccessMode><pValue>R</pValue>
            <CommandValue>5</CommandValue></Command>)");
    const CCommandPtr slow = device.Node("Slow");
    slow->Execute();
    EXPECT_FALSE(slow->IsDone());
    EXPECT_TRUE(CCommandPtr(device.Node("Blind"))->IsDone());
    device.Put(1, 0);
    EXPECT_TRUE(slow->IsDone());
}

TEST(Nodes, BooleansAndStringsMapOntoTheirSources) {
    // The values 7 and 9 are both nonzero, so a plain test against zero would take the off value
    // for true.
    FakeDevice device(RegisterXml("IntReg", "R", 1, 8) + RegisterXml("StringReg", "T", 2, 4) + R"(
        <Boolean Name="B"><pValue>R</pValue><OnValue>7</OnValue><OffValue>9</OffValue></Boolean>
        <String Name="S"><pValue>T</pValue></String>)");
    device.Value("B")->FromString("true");
    EXPECT_EQ(device.Integer("R")->GetValue(), 7);
    device.Put(1, 9);
    EXPECT_FALSE(CBooleanPtr(device.Node("B"))->GetValue());

    device.Value("S")->FromString("abc");
    std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF};
    // Reading two bytes of a four-byte register must leave the third byte of the buffer at its
    // 0xFF.
    CRegisterPtr(device.Node("T"))->Get(bytes, 2);
    EXPECT_THAT(bytes, ElementsAre('a', 'b', 0xFF));
}

// Mode states most properties itself, while Go and the entries without a DisplayName show the
// defaults.
TEST(Nodes, DescribeThemselvesAsTheDescriptionSays) {
    FakeDevice device(RegisterXml("IntReg", "R", 1, 8, "<AccessMode>RW</AccessMode><Cachable>NoCache</Cachable>") +
                      R"(
        <Category Name="Root"><pFeature>Mode</pFeature><pFeature>Go</pFeature></Category>
        <Integer Name="Never"><Value>0</Value></Integer>
        <Enumeration Name="Mode" NameSpace="Standard">
            <ToolTip>How it runs.</ToolTip><DocuURL>https://example.com/mode</DocuURL>
            <Visibility>Expert</Visibility><IsDeprecated>Yes</IsDeprecated><Streamable>Yes</Streamable>
            <PollingTime>250</PollingTime>
            <EnumEntry Name="Fast"><DisplayName>Quick</DisplayName><Value>1</Value>
                <IsSelfClearing>Yes</IsSelfClearing></EnumEntry>
            <EnumEntry Name="Gone"><pIsAvailable>Never</pIsAvailable><Value>2</Value></EnumEntry>
            <EnumEntry Name="Slow"><Value>3</Value></EnumEntry>
            <pValue>R</pValue>
        </Enumeration>
        <Command Name="Go"><Value>0</Value><CommandValue>268435456</CommandValue></Command>)");
    const CNodePtr mode = device.Node("Mode");
    EXPECT_EQ(mode->GetToolTip(), "How it runs.");
    EXPECT_EQ(mode->GetDocuURL(), "https://example.com/mode");
    EXPECT_EQ(mode->GetDisplayName(), "Mode");
    EXPECT_EQ(mode->GetNamespace(), ENameSpace::Standard);
    EXPECT_EQ(mode->GetVisibility(), EVisibility::Expert);
    EXPECT_TRUE(mode->IsDeprecated());
    EXPECT_TRUE(mode->IsStreamable());
    EXPECT_EQ(mode->GetPollingTime(), 250);
    // Mode has no Cachable element; the mode comes from the register it points to through pValue.
    EXPECT_EQ(mode->GetCachingMode(), ECachingMode::NoCache);
    EXPECT_FALSE(mode->IsCachable());
    EXPECT_EQ(mode->GetDeviceName(), "Device");
    EXPECT_EQ(device.Node("Go")->GetNamespace(), ENameSpace::Custom);
    EXPECT_EQ(device.Node("Go")->GetPollingTime(), kNoPollingTime);
    EXPECT_TRUE(device.Node("Go")->IsCachable());

    const CEnumerationPtr enumeration = mode;
    // All three entries are returned here, whereas the symbolics leave out Gone, whose
    // availability node is 0.
    EXPECT_EQ(enumeration->GetEntries().size(), 3U);
    EXPECT_THAT(enumeration->GetSymbolics(), ElementsAre("Fast", "Slow"));
    const CEnumEntryPtr fast = enumeration->GetEntryByName("Fast");
    EXPECT_EQ(fast->GetNode()->GetName(), "EnumEntry_Mode_Fast");
    EXPECT_EQ(fast->GetNode()->GetDisplayName(), "Quick");
    EXPECT_EQ(CNodePtr(enumeration->GetEntryByName("Slow"))->GetDisplayName(), "Slow");
    EXPECT_TRUE(fast->IsSelfClearing());

    node_vector features;
    for (INode* child : device.Node("Root")->GetChildren(ELinkType::ctReadingChildren))
        features.push_back(child);
    // Children are compared by identity and in the order of the pFeature elements.
    EXPECT_THAT(features, ElementsAre(mode.Get(), device.Node("Go").Get()));
    gcstring value;
    gcstring attribute;
    EXPECT_TRUE(device.Node("Go")->GetProperty("CommandValue", value, attribute));
    EXPECT_EQ(value, "268435456");
}

TEST(Nodes, PointersConvertBetweenTheInterfacesThatANodeHas) {
    FakeDevice device(RegisterXml("IntReg", "R", 0x40, 8) + R"(
        <Category Name="Root"><pFeature>F</pFeature></Category><Integer Name="F"><pValue>R</pValue></Integer>)");
    EXPECT_EQ(CRegisterPtr(device.Integer("R"))->GetAddress(), 0x40);
    // A conversion to an interface that the node lacks gives an empty pointer instead of throwing.
    // An Integer reading from a register is not itself a register.
    EXPECT_FALSE(CRegisterPtr(device.Integer("F")));
    EXPECT_FALSE(device.Value("Root"));
    // The selector interface exists even on a node that selects nothing, so callers must ask
    // IsSelector.
    EXPECT_FALSE(CSelectorPtr(device.Integer("F"))->IsSelector());
    // F counts as a feature since the Root category lists it; R is reached only through F's
    // pValue.
    EXPECT_TRUE(device.Node("F")->IsFeature());
    EXPECT_FALSE(device.Node("R")->IsFeature());
    EXPECT_EQ(Thrown<LogicalErrorException>([&] { device.Integer("Missing")->GetValue(); }),
              "NULL pointer dereferenced");

    // Declared after `device`, the reference is destroyed first, while the port that its map was
    // connected to still exists.
    CNodeMapRef reference;
    EXPECT_EQ(Thrown<AccessException>([&] { reference._GetNode("F"); }), "Feature not present (reference not valid)");
    reference._Attach(std::move(device.map));
    // A second attach is refused even when it brings a null map.
    EXPECT_EQ(Thrown<RuntimeException>([&] { reference._Attach(nullptr); }), "Node map already created");
}

std::string FormulaXml(const std::string& formula) {
    // CDATA lets the formulas use `<` and `&` unescaped; a formula must not contain the sequence
    // that closes it.
    return RegisterXml("IntReg", "R", 1, 8) +
           "<IntSwissKnife Name='K'><pVariable Name='X'>R</pVariable><Constant Name='TEN'>10</Constant>"
           "<Formula><![CDATA[" +
           formula + "]]></Formula></IntSwissKnife>";
}

TEST(Formulas, FollowPrecedenceAndReadAVariableOnce) {
    // With X = 3, `2 ** X ** 2` groups from the right as 2 ** 9 = 512, and `-2 ** 2` is -4 because
    // the power binds tighter than the sign. In the shift case 1 << 4 is 16, 0x21 & 0xF is 1, 1 ^
    // 2 is 3, and 16 | 3 is 19. The `1 / 0` operands must not be evaluated, and `X && 5` gives 1,
    // not 5. The last case wraps to the minimum and adds a remainder of 0; a plain C++ division
    // would overflow there.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"1 + 2 * X - 8 / 4 % 3", 5},
        {"TEN - X - 1", 6},
        {"2 ** X ** 2", 512},
        {"-2 ** 2 + ~0", -5},
        {"1 << X + 1 | 0x21 & 0xF ^ 2", 19},
        {"-16 >> 2", -4},
        {"(X = 2) ? 1 : X >= 3 ? 7 : 8", 7},
        {"(X <> 3) + (X <= 3) + (X < 3) + (X > 2)", 2},
        {"(X || 1 / 0) + (0 && 1 / 0) + (X && 5)", 2},
        {"ABS(NEG(X)) * SGN(-7)", -3},
        {"0x8000000000000000 / -1 + 0x8000000000000000 % -1", INT64_MIN},
    };
    for (const auto& [formula, value] : cases) {
        FakeDevice device(FormulaXml(formula));
        device.Put(1, 3);
        EXPECT_EQ(device.Integer("K")->GetValue(), value) << formula;
        // At most one read, because several formulas name X more than once and others do not use
        // it at all.
        EXPECT_LE(device.reads.size(), 1U) << formula;
    }
}

TEST(Formulas, FaultsNameTheNode) {
    std::string longSum = "1";
    for (int i = 0; i < 10'000; ++i)
        longSum += "+1";
    // X is never set and reads as 0, so the first two divide by zero. The very long inputs must
    // end in an ordinary exception rather than exhaust the stack, and that includes the sum of
    // 10,001 ones, although its syntax is valid.
    for (const std::string& formula : {"1 / X"s, "1 % X"s, "1 << 64"s, "2 ** -1"s, ""s, "1 +"s, "(1"s, "1 2"s, "Y"s,
                                       "1 ? 2"s, std::string(100'000, '('), std::string(100'000, '-'), longSum}) {
        // Building the device inside the action accepts the fault either when the map is created
        // or when the value is read.
        EXPECT_THAT(Thrown<RuntimeException>([&] { FakeDevice(FormulaXml(formula)).Integer("K")->GetValue(); }),
                    HasSubstr("'K' has a formula that"))
            << formula.substr(0, 20);
    }
}

} // namespace
