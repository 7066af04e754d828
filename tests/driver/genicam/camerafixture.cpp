#include "tests/driver/genicam/camerafixture.h"

#include "sim/common/patch.h"
#include "tests/genapi/zipwriter.h"

namespace test {
namespace {

/// The archive's address serves as the handle of its resource.
std::string archive;

HRSRC WINAPI FindReplacement(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const bool replaced = !IS_INTRESOURCE(name) && std::wstring_view(name) == L"_DIG_VYXID";
    return replaced ? reinterpret_cast<HRSRC>(archive.data()) : FindResourceW(module, name, type);
}

HGLOBAL WINAPI LoadReplacement(HMODULE module, HRSRC resource) {
    return resource == static_cast<void*>(archive.data()) ? archive.data() : LoadResource(module, resource);
}

DWORD WINAPI SizeOfReplacement(HMODULE module, HRSRC resource) {
    return resource == static_cast<void*>(archive.data()) ? archive.size() : SizeofResource(module, resource);
}

} // namespace

const char kCameraDescription[] = R"(<?xml version='1.0' encoding='utf-8'?>
<RegisterDescription ModelName='VdigControl' VendorName='Maker' ToolTip='A camera' SchemaMajorVersion='1'
    MajorVersion='2' MinorVersion='3' SubMinorVersion='4' ProductGuid='P' VersionGuid='V'>
  <Integer Name='Zero'><Value>0</Value></Integer>
  <Category Name='Root'>
    <pFeature>Image</pFeature><pFeature>Absent</pFeature><pFeature>Mirror</pFeature><pFeature>Pattern</pFeature>
    <pFeature>Label</pFeature><pFeature>Channel</pFeature><pFeature>Level</pFeature><pFeature>Hidden</pFeature>
    <pFeature>Width</pFeature>
  </Category>
  <Category Name='Image'><pFeature>Width</pFeature><pFeature>Gain</pFeature></Category>
  <Integer Name='Width'>
    <ToolTip>Größe</ToolTip><Description>0123456789</Description><DisplayName>Image Width</DisplayName>
    <Visibility>Expert</Visibility><Streamable>Yes</Streamable>
    <Value>640</Value><Min>16</Min><Max>1024</Max><Inc>2</Inc><Unit>px</Unit><Representation>Linear</Representation>
  </Integer>
  <Float Name='Gain'><Streamable>Yes</Streamable><Value>2.5</Value><Min>-3</Min><Max>400.5</Max><Inc>0.5</Inc></Float>
  <Boolean Name='Mirror'><Streamable>Yes</Streamable><Value>0</Value></Boolean>
  <Enumeration Name='Pattern'>
    <Streamable>Yes</Streamable>
    <EnumEntry Name='Off'><Value>0</Value></EnumEntry>
    <EnumEntry Name='Noise'><pIsImplemented>Zero</pIsImplemented><Value>1</Value></EnumEntry>
    <EnumEntry Name='Bars'><ToolTip>Colours</ToolTip><DisplayName>Colour bars</DisplayName><Value>7</Value></EnumEntry>
    <EnumEntry Name='Ramp'><pIsAvailable>Zero</pIsAvailable><Value>9</Value></EnumEntry>
    <Value>0</Value>
  </Enumeration>
  <String Name='Label'><Streamable>Yes</Streamable><Value>hello</Value></String>
  <Integer Name='Channel'><Value>1</Value><Min>0</Min><Max>1</Max><pSelected>Level</pSelected></Integer>
  <Integer Name='Level'><Streamable>Yes</Streamable><Value>5</Value><ValidValueSet>3;5;8</ValidValueSet></Integer>
  <Integer Name='Hidden'><Visibility>Invisible</Visibility><IsDeprecated>Yes</IsDeprecated><Value>0</Value></Integer>
  <Integer Name='Absent'><pIsImplemented>Zero</pIsImplemented><Value>0</Value></Integer>
  <Register Name='Timeout'>
    <Address>4127</Address><Length>8</Length><AccessMode>RW</AccessMode><pPort>Device</pPort><Cachable>NoCache</Cachable>
  </Register>
  <IntReg Name='SizeX_Register'>
    <Address>1536</Address><Length>8</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
    <PollingTime>250</PollingTime><Sign>Signed</Sign><Endianess>LittleEndian</Endianess>
  </IntReg>
  <Integer Name='SizeX'><pValue>SizeX_Register</pValue></Integer>
  <String Name='DeviceModelName'><Value>Model 7</Value></String>

  <Integer Name='Started'><Value>0</Value></Integer>
  <Command Name='AcquisitionStart'><pValue>Started</pValue><CommandValue>1</CommandValue></Command>
  <Command Name='AcquisitionStop'><pValue>Started</pValue><CommandValue>2</CommandValue></Command>
  <Integer Name='TLParamsLocked'><Value>0</Value></Integer>
  <Enumeration Name='AcquisitionMode'>
    <pIsLocked>TLParamsLocked</pIsLocked>
    <EnumEntry Name='Continuous'><Value>0</Value></EnumEntry>
    <EnumEntry Name='SingleFrame'><Value>1</Value></EnumEntry>
    <EnumEntry Name='MultiFrame'><Value>2</Value></EnumEntry>
    <Value>0</Value>
  </Enumeration>
  <Enumeration Name='AcquisitionStatusSelector'>
    <EnumEntry Name='FrameActive'><Value>0</Value></EnumEntry>
    <EnumEntry Name='AcquisitionActive'><Value>1</Value></EnumEntry>
    <Value>0</Value>
  </Enumeration>
  <IntReg Name='AcquisitionStatus'>
    <Address>4128</Address><Length>8</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  </IntReg>
  <Integer Name='Resets'><Value>0</Value></Integer>
  <Command Name='DeviceReset'><pValue>Resets</pValue><CommandValue>1</CommandValue></Command>
  <Port Name='Device'/>
</RegisterDescription>)";

void ReplaceDigitizerDescription(const std::string& xml) {
    archive = MakeZip({{"camera.xml", xml}});
    const HMODULE module = sim::LoadModule();
    sim::RedirectImport(module, "FindResourceW", FindReplacement);
    sim::RedirectImport(module, "LoadResource", LoadReplacement);
    sim::RedirectImport(module, "SizeofResource", SizeOfReplacement);
}

testing::AssertionResult FailedSaying(std::int64_t code, const std::wstring& text) {
    if (sim::PendingHostError().code == code && ErrorTexts().find(text) != std::wstring::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "error " << sim::PendingHostError().code << ": " << ErrorTexts();
}

void FeatureSimulation::SetUp() {
    ASSERT_NO_FATAL_FAILURE(SystemSimulation::SetUp());
    digitizer_ = AllocDigitizer(system_, V_NTSC);
    ASSERT_TRUE(NoError());
}

std::wstring FeatureSimulation::FullName(const std::wstring& name) {
    return name.find(L':') == name.npos ? L"VdigControl:" + name : name;
}

void FeatureSimulation::Control(std::int64_t flag, const std::wstring& name, std::int64_t type,
                                const void* value) const {
    VdigControlFeature(digitizer_, flag, FullName(name).c_str(), type, value);
}

void FeatureSimulation::Inquire(std::int64_t inquiry, const std::wstring& name, std::int64_t type, void* result) const {
    VdigInquireFeature(digitizer_, inquiry, FullName(name).c_str(), type, result);
}

void FeatureSimulation::Set(const std::wstring& name, std::int64_t value) const {
    Control(V_FEATURE_VALUE, name, V_TYPE_INT64, &value);
}

void FeatureSimulation::SetText(const std::wstring& name, const std::wstring& text) const {
    Control(V_FEATURE_VALUE, name, V_TYPE_STRING, text.c_str());
}

std::int64_t FeatureSimulation::Get(const std::wstring& name, std::int64_t inquiry) const {
    std::int64_t value = -1;
    Inquire(inquiry, name, V_TYPE_INT64, &value);
    return value;
}

std::wstring FeatureSimulation::GetText(const std::wstring& name, std::int64_t inquiry, std::int64_t type) const {
    wchar_t text[300] = L"(untouched)";
    Inquire(inquiry, name, type, text);
    return text;
}

void CameraSimulation::SetUp() {
    ReplaceDigitizerDescription(kCameraDescription);
    FeatureSimulation::SetUp();
}

} // namespace test
