/*
 * Wraps XML node fragments into a complete description and serves the resulting node map from
 * memory, so a test can compare feature values with raw register bytes. A FakeDevice creates its
 * map from a factory and connects itself as the port "Device"; register accesses then arrive in
 * Read and Write, which share `registers` and log what they transfer. Tests change device state
 * with Put and provoke port errors by filling `failing`.
 */
#pragma once

#include "genapi/cnodemapfactory.h"
#include "genapi/genapi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace test {

/// A whole description around the given nodes, with the port "Device".
inline std::string Description(const std::string& nodes) {
    return "<?xml version='1.0' encoding='utf-8'?>\n"
           "<RegisterDescription ModelName='Camera' VendorName='Maker' SchemaMajorVersion='1' MajorVersion='2' "
           "MinorVersion='3' SubMinorVersion='4'>\n" +
           nodes + "\n<Port Name='Device'/></RegisterDescription>";
}

/// A register node on that port.
inline std::string RegisterXml(const std::string& kind, const std::string& name, int address, int length,
                               const std::string& more = "<AccessMode>RW</AccessMode>") {
    // `more` replaces the default access mode rather than adding to it, so a caller passing other
    // elements must repeat AccessMode to keep the register writable.
    return "<" + kind + " Name='" + name + "'><Address>" + std::to_string(address) + "</Address><Length>" +
           std::to_string(length) + "</Length><pPort>Device</pPort>" + more + "</" + kind + ">";
}

/// A description with one node of each kind.
inline const std::string kEveryKindOfNode = Description(
    RegisterXml("IntReg", "R", 1, 8) + RegisterXml("StringReg", "T", 2, 16) + RegisterXml("FloatReg", "D", 3, 4) + R"(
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

/// The description of the exception that `action` must throw.
template <class Exception, class Action>
std::string Thrown(Action action) {
    // An exception of another type passes through to the test, while a missing one yields a text
    // that fails the caller's comparison.
    try {
        action();
    } catch (const Exception& exception) {
        return exception.GetDescription();
    }
    return "nothing was thrown";
}

/// A node map connected to a port whose every address is a register of its own.
class FakeDevice : public GenApi::IPort {
public:
    explicit FakeDevice(const GenApi::CNodeMapFactory& factory) : map(factory.CreateNodeMap()) {
        // The map gets this object's own address, so the device must stay in place while the map
        // can still call its port.
        map->Connect(this, "Device");
    }

    explicit FakeDevice(const std::string& nodes) : FakeDevice(Factory(Description(nodes))) {}

    static GenApi::CNodeMapFactory Factory(const std::string& xml) {
        return {GenApi::EContentType::Xml, xml.data(), xml.size()};
    }

    GenApi::EAccessMode GetAccessMode() const override { return GenApi::EAccessMode::RW; }

    void Read(void* buffer, std::int64_t address, std::int64_t length) override {
        // The check comes first so that a failed read is not logged.
        Check(address);
        reads.push_back(address);
        // An address not written before gains an empty entry here, and resizing pads it with zero
        // bytes, so untouched registers read as 0.
        std::string bytes = registers[address];
        bytes.resize(length);
        std::memcpy(buffer, bytes.data(), length);
    }

    void Write(const void* buffer, std::int64_t address, std::int64_t length) override {
        // Throwing before the assignment leaves both the register and the log of writes unchanged.
        Check(address);
        registers[address].assign(static_cast<const char*>(buffer), length);
        writes.emplace_back(address, registers[address]);
    }

    template <class T>
    static std::string Bytes(T value) {
        // The explicit size keeps zero bytes: a 64-bit 7 gives eight bytes in the machine's own
        // order.
        return {reinterpret_cast<const char*>(&value), sizeof value};
    }

    // This bypasses Write, so it neither appears in `writes` nor fails for an address in
    // `failing`.
    void Put(std::int64_t address, std::int64_t value) { registers[address] = Bytes(value); }

    GenApi::CNodePtr Node(std::string_view name) const { return map->GetNode(name); }
    GenApi::CValuePtr Value(std::string_view name) const { return Node(name); }
    GenApi::CIntegerPtr Integer(std::string_view name) const { return Node(name); }

    std::unique_ptr<GenApi::INodeMap> map;
    std::map<std::int64_t, std::string> registers;
    std::set<std::int64_t> failing;
    std::vector<std::int64_t> reads;
    std::vector<std::pair<std::int64_t, std::string>> writes;

private:
    void Check(std::int64_t address) const {
        if (failing.contains(address))
            throw GenICam::AccessException("The port failed.");
    }
};

} // namespace test
