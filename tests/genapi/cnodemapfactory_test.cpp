#include "tests/genapi/fakedevice.h"
#include "tests/genapi/zipwriter.h"
#include "tests/support/sandbox.h"

#include <gmock/gmock.h>

#include <random>

namespace {

using namespace GenApi;
using namespace GenICam;
using namespace test;
using testing::HasSubstr;

const std::string kSample = Description(RegisterXml("IntReg", "R", 1, 8) + RegisterXml("StringReg", "T", 2, 16) +
                                        RegisterXml("FloatReg", "D", 3, 4) + R"(
    <!-- One node of each kind. -->
    <Category Name="Root"><ToolTip>Caf&#xE9; &amp; <![CDATA[<more>]]></ToolTip>
        <pFeature>I</pFeature><pFeature>E</pFeature></Category>
    <Group Comment="Numbers">
        <Integer Name="I"><pIsAvailable>B</pIsAvailable><pValue>R</pValue><pMax>K</pMax><Inc>2</Inc></Integer>
        <Float Name="F"><pValue>D</pValue><Min>-1.5</Min></Float>
    </Group>
    <IntSwissKnife Name="K"><pVariable Name="V">E</pVariable><Formula>(V = 1) ? 8 / V : 2 ** 3</Formula></IntSwissKnife>
    <Enumeration Name="E"><EnumEntry Name="A"><Value>1</Value></EnumEntry><Value>1</Value><pSelected>I</pSelected></Enumeration>
    <Boolean Name="B"><Value>1</Value></Boolean>
    <String Name="S"><pValue>T</pValue></String>
    <Command Name="C"><pValue>R</pValue><CommandValue>1</CommandValue></Command>)");

CNodeMapFactory Unzip(const std::string& archive) {
    return {EContentType::ZippedXml, archive.data(), archive.size()};
}

/// Integers N0 to N<length>, each of which has `links` with every "#" standing for the next.
std::string Chain(int length, const std::string& links) {
    std::string nodes;
    for (int i = 0; i < length; ++i) {
        nodes += "<Integer Name='N" + std::to_string(i) + "'>";
        for (const char c : links)
            nodes += c == '#' ? "N" + std::to_string(i + 1) : std::string(1, c);
        nodes += "</Integer>";
    }
    return nodes + "<Integer Name='N" + std::to_string(length) + "'><Value>0</Value></Integer>";
}

TEST(NodeMapFactory, LoadsTheXmlMemberOfAnArchive) {
    FakeDevice device(Unzip(MakeZip({{"readme.txt", "Hello"}, {"camera.xml", "\xEF\xBB\xBF" + kSample}})));
    EXPECT_EQ(device.map->GetVendorName(), "Maker");
    EXPECT_EQ(device.map->GetDeviceVersion().minor, 3);
    EXPECT_EQ(device.Node("Root")->GetToolTip(), "Caf\xC3\xA9 & <more>");
    EXPECT_EQ(device.Integer("I")->GetMax(), 8);

    gcstring value;
    gcstring attribute;
    EXPECT_TRUE(device.Node("K")->GetProperty("pVariable", value, attribute));
    EXPECT_EQ(value + attribute, "EV");
    EXPECT_TRUE(device.Node("Root")->GetProperty("pFeature", value, attribute));
    EXPECT_EQ(value, "I\tE");
    EXPECT_FALSE(device.Node("Root")->GetProperty("pValue", value, attribute));
}

TEST(NodeMapFactory, NamesThePlaceOfAFaultInADescription) {
    std::string deep;
    for (int i = 0; i < 50'000; ++i)
        deep += "<Group>";
    const std::pair<std::string, const char*> cases[] = {
        {"<Integer Name='A'><Value>1</Integer>", "XML line 3: the document is malformed"},
        {"\n<Gadget Name='A'/>", "XML line 4: Gadget 'A' is of an unknown node kind"},
        {"<Integer><Value>1</Value></Integer>", "Integer has no Name"},
        {"<Integer Name='A'/>", "'A' has neither Value nor pValue"},
        {"<Integer Name='A'><Value>one</Value></Integer>", "'A' has the invalid Value 'one'"},
        {"<Integer Name='A'><Value>1</Value><pIndex>A</pIndex></Integer>",
         "'A' has the unknown or repeated element pIndex"},
        {"<Integer Name='A'><pValue>B</pValue></Integer>", "'A' names the missing node 'B' in pValue"},
        {"<Integer Name='A'><pValue>Device</pValue></Integer>",
         "'A' names 'Device' in pValue, which is the wrong kind"},
        {"<Port Name='Device'/>", "'Device' is defined twice"},
        {RegisterXml("StringReg", "A", 0, 2'000'000'000), "'A' has a length out of range"},
        {RegisterXml("IntReg", "A", 0, 9), "'A' is too long for a number"},
        {"<Integer Name='A'><pValue>B</pValue></Integer><Integer Name='B'><Value>1</Value><pMax>A</pMax></Integer>",
         "'A' is part of a cycle"},
        {"<Category Name='A'><pFeature>B</pFeature></Category>"
         "<Integer Name='B'><Value>1</Value><pSelected>A</pSelected></Integer>",
         "'A' is part of a cycle"},
        {Chain(5'000, "<pValue>#</pValue>"), "too long a chain"},
        {Chain(30, "<pIsAvailable>#</pIsAvailable><pValue>#</pValue>"), "too many references"},
        {deep, "nested too deeply"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(Thrown<RuntimeException>([&] { FakeDevice{c.first}; }), HasSubstr(c.second));

    for (const std::string& xml : {std::string("<Other/>"), std::string("<a>\xC3</a>"),
                                   "<!DOCTYPE a [<!ENTITY e 'x'>]>" + kSample.substr(kSample.find('\n'))})
        EXPECT_THAT(Thrown<RuntimeException>([&] { FakeDevice::Factory(xml).CreateNodeMap(); }), HasSubstr("XML line"));
    for (std::size_t size = 0; size < kSample.size(); ++size)
        EXPECT_THROW(FakeDevice::Factory(kSample.substr(0, size)).CreateNodeMap(), RuntimeException) << size;
}

TEST(NodeMapFactory, NamesTheFaultOfAnArchive) {
    const std::string intact = MakeZip({{"a.xml", kSample}});
    const auto withDirectoryField = [&](std::size_t offset, std::uint32_t value) {
        return std::string(intact).replace(intact.find("PK\1\2") + offset, sizeof value, FakeDevice::Bytes(value));
    };
    constexpr std::size_t kChecksum = 16, kPackedSize = 20, kSize = 24, kHeaderOffset = 42;
    const std::pair<std::string, const char*> cases[] = {
        {intact.substr(0, intact.size() - 1), "the end record is missing"},
        {MakeZip({{"a.txt", kSample}}), "no member is an XML file"},
        {withDirectoryField(kChecksum, 0), "'a.xml' does not match its checksum"},
        {withDirectoryField(kPackedSize, 0xFFFFFFFF), "is cut short"},
        {withDirectoryField(kSize, 100), "'a.xml' is damaged"},
        {withDirectoryField(kSize, 10'000'000), "'a.xml' claims an impossible size"},
        {withDirectoryField(kSize, 0xFFFFFFFF), "'a.xml' is too large"},
        {withDirectoryField(kHeaderOffset, 1), "no record starts at offset 1"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(Thrown<RuntimeException>([&] { Unzip(c.first); }), HasSubstr(c.second));
}

/// Changes a byte, or drops, repeats or cuts off a stretch, once or twice.
std::string Mutate(std::string bytes, std::mt19937& random) {
    for (int edits = 1 + random() % 2; edits > 0 && !bytes.empty(); --edits) {
        const std::size_t at = random() % bytes.size();
        const std::size_t kind = random() % 16;
        if (kind == 0)
            bytes.resize(at);
        else if (kind < 4)
            bytes.erase(at, random() % 40);
        else if (kind < 7)
            bytes.insert(at, bytes.substr(random() % bytes.size(), random() % 40));
        else
            bytes[at] = kind < 12 ? bytes[random() % bytes.size()] : static_cast<char>(random());
    }
    return bytes;
}

/// Whether the content loads. If so, each of its values is read and written.
bool LoadAndUse(EContentType type, const std::string& content) {
    try {
        FakeDevice device(CNodeMapFactory(type, content.data(), content.size()));
        for (const CValuePtr value : device.map->GetNodes()) {
            try {
                if (value && IsWritable(value->GetAccessMode()))
                    value->FromString(value->ToString());
            } catch (const GenericException&) {
                // A changed limit or formula may well refuse the value.
            }
        }
        return true;
    } catch (const RuntimeException&) {
        return false;
    }
}

TEST(NodeMapFactory, MutatedInputLoadsOrIsRefused) {
    constexpr int kRounds = 5'000;
    std::mt19937 random(1);
    // The checksum keeps a mutated archive from reaching the parser, so the XML is mutated as well.
    for (const auto& [type, intact] :
         {std::pair(EContentType::ZippedXml, MakeZip({{"a.xml", kSample}})), std::pair(EContentType::Xml, kSample)}) {
        int loaded = 0;
        for (int round = 0; round < kRounds; ++round)
            loaded += LoadAndUse(type, Mutate(intact, random));
        EXPECT_GT(loaded, 0);
        EXPECT_LT(loaded, kRounds / 2);
    }
}

TEST(NodeMapFactory, AppliesAStyleSheet) {
    const TempFolder folder;
    const auto sheet = folder.Write("names.xsl", R"(
        <xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:output method="text"/>
        <xsl:template match="/">class <xsl:value-of select="*/@ModelName"/>;</xsl:template></xsl:stylesheet>)");
    const auto factory = FakeDevice::Factory(kSample);
    EXPECT_EQ(factory.ApplyStyleSheet(sheet.string()), "class Camera;");

    for (const auto& path :
         {folder.Path() / "missing.xsl", folder.Write("broken.xsl", "<a>"), folder.Write("plain.xsl", "<a/>")})
        EXPECT_THAT(Thrown<RuntimeException>([&] { factory.ApplyStyleSheet(path.string()); }),
                    HasSubstr(path.string()));
}

} // namespace
