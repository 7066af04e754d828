#include "tests/genapi/fakedevice.h"
#include "tests/genapi/zipwriter.h"
#include "tests/support/sandbox.h"

#include <gmock/gmock.h>

namespace {

using namespace GenApi;
using namespace GenICam;
using namespace test;
using testing::HasSubstr;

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
    FakeDevice device(Unzip(MakeZip({{"readme.txt", "Hello"}, {"camera.xml", "\xEF\xBB\xBF" + kEveryKindOfNode}})));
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

    for (const std::string& xml :
         {std::string("<Other/>"), std::string("<a>\xC3</a>"),
          "<!DOCTYPE a [<!ENTITY e 'x'>]>" + kEveryKindOfNode.substr(kEveryKindOfNode.find('\n'))})
        EXPECT_THAT(Thrown<RuntimeException>([&] { FakeDevice::Factory(xml).CreateNodeMap(); }), HasSubstr("XML line"));
    for (std::size_t size = 0; size < kEveryKindOfNode.size(); ++size)
        EXPECT_THROW(FakeDevice::Factory(kEveryKindOfNode.substr(0, size)).CreateNodeMap(), RuntimeException) << size;
}

TEST(NodeMapFactory, NamesTheFaultOfAnArchive) {
    const std::string intact = MakeZip({{"a.xml", kEveryKindOfNode}});
    const auto withDirectoryField = [&](std::size_t offset, std::uint32_t value) {
        return std::string(intact).replace(intact.find("PK\1\2") + offset, sizeof value, FakeDevice::Bytes(value));
    };
    constexpr std::size_t kChecksum = 16, kPackedSize = 20, kSize = 24, kHeaderOffset = 42;
    const std::pair<std::string, const char*> cases[] = {
        {intact.substr(0, intact.size() - 1), "the end record is missing"},
        {MakeZip({{"a.txt", kEveryKindOfNode}}), "no member is an XML file"},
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

TEST(NodeMapFactory, AppliesAStyleSheet) {
    const TempFolder folder;
    const auto sheet = folder.Write("names.xsl", R"(
        <xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:output method="text"/>
        <xsl:template match="/">class <xsl:value-of select="*/@ModelName"/>;</xsl:template></xsl:stylesheet>)");
    const auto factory = FakeDevice::Factory(kEveryKindOfNode);
    EXPECT_EQ(factory.ApplyStyleSheet(sheet.string()), "class Camera;");

    for (const auto& path :
         {folder.Path() / "missing.xsl", folder.Write("broken.xsl", "<a>"), folder.Write("plain.xsl", "<a/>")})
        EXPECT_THAT(Thrown<RuntimeException>([&] { factory.ApplyStyleSheet(path.string()); }),
                    HasSubstr(path.string()));
}

} // namespace
