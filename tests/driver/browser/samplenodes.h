/*
 * Builds a GenICam node map from XML held in the class and fills two of the registers behind it,
 * so that nodes of several kinds can be read without a device. The constructor first hands the XML
 * to FakeDevice and then writes the register contents. The addresses are constants because the XML
 * and the contents have to agree on them. Tests take the nodes by name, one at a time or as a
 * list.
 */
#pragma once

#include "tests/genapi/fakedevice.h"

namespace test {

/// A node map with the kinds of node that the board's own descriptions lack.
class SampleDevice : public FakeDevice {
public:
    static constexpr int kGainAddress = 6100;
    static constexpr int kTableAddress = 16;

    SampleDevice() : FakeDevice(Nodes()) {
        // The XML declares GainRegister as 8 bytes long, which is what a double fills.
        registers[kGainAddress] = Bytes(2.5);
        registers[kTableAddress] = "\x01\x02\xFF";
    }

    // Keeps the order of the names and any repeats. The pointers refer to nodes of this device's
    // map, so the list must not outlive the device.
    GenApi::node_vector List(std::initializer_list<const char*> names) const {
        GenApi::node_vector nodes;
        for (const char* name : names)
            nodes.push_back(&*Node(name));
        return nodes;
    }

private:
    // Level lists 3, 5 and 8 as valid but has a maximum of 6, so 8 is in the set yet out of range.
    // Label and the tooltip of Gain hold quotes, backslashes or a line break, which matter once
    // they are copied into source code.
    static std::string Nodes() {
        return R"(
<Category Name='Root'><pFeature>Image</pFeature><pFeature>Other</pFeature></Category>
<Category Name='Image'>
  <pFeature>Gain</pFeature><pFeature>Tap</pFeature><pFeature>Level</pFeature><pFeature>Hidden</pFeature>
</Category>
<Category Name='Other'>
  <pFeature>Mirror</pFeature><pFeature>Label</pFeature><pFeature>Table</pFeature><pFeature>Reset</pFeature>
  <pFeature>Address</pFeature><pFeature>Secret</pFeature><pFeature>Key</pFeature>
</Category>
<Float Name='Gain'>
  <ToolTip>First line
second line\</ToolTip><DisplayName>Gain (dB)</DisplayName>
  <pValue>GainRegister</pValue><Min>0</Min><Max>8</Max><Unit>dB</Unit>
</Float>
<Enumeration Name='Tap'>
  <EnumEntry Name='Left'><Value>0</Value></EnumEntry><EnumEntry Name='Right'><Value>1</Value></EnumEntry>
  <Value>1</Value><pSelected>Gain</pSelected><pSelected>Level</pSelected>
</Enumeration>
<Integer Name='Level'><Value>5</Value><Min>0</Min><Max>6</Max><ValidValueSet>3;5;8</ValidValueSet></Integer>
<Integer Name='Hidden'><Visibility>Invisible</Visibility><Value>0</Value></Integer>
<Boolean Name='Mirror'><Value>1</Value></Boolean>
<String Name='Label'><Value>say "a\b"</Value></String>
<Command Name='Reset'><pValue>Resets</pValue><CommandValue>268435456</CommandValue></Command>
<Integer Name='Resets'><Value>0</Value></Integer>
<Integer Name='Address'><Value>167772161</Value><Representation>IPV4Address</Representation></Integer>
<Integer Name='Secret'><ImposedAccessMode>WO</ImposedAccessMode><Value>0</Value></Integer>)" +
               RegisterXml("FloatReg", "GainRegister", kGainAddress, 8) +
               RegisterXml("Register", "Table", kTableAddress, 3) +
               RegisterXml("Register", "Key", 32, 2, "<AccessMode>WO</AccessMode>");
    }
};

} // namespace test
