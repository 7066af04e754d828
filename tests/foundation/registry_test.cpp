/*
 * Checks registry keys, the environment settings that draw on them, and the catalogue of declared
 * settings. Cases write values straight to the registry with the support functions and read them
 * back through the classes under test. The text helpers start from "(none)", so a query that
 * leaves its output alone can be told from one that gives an empty text. Some state outlives a
 * single call, such as the write permission, the install folder and the catalogue's instance, so
 * the order of steps within a case matters.
 */
#include "foundation/cregistrykey.h"

#include "foundation/cregistrycontrols.h"
#include "foundation/environment.h"
#include "tests/support/sandbox.h"

#include <gmock/gmock.h>

namespace {

using test::kRuntimeKey;
using test::WriteRegistry;

std::wstring FullPath(const CRegistryKey& key) {
    CVYXString path;
    key.GetFullPath(path);
    return path.c_str();
}

std::wstring Text(const CRegistryKey& key, const wchar_t* name) {
    CVYXString value(L"(none)");
    key.QueryString(name, value);
    return value.c_str();
}

std::wstring Setting(const wchar_t* name) {
    CVYXString value(L"(none)");
    GetEnvironmentSetting(value, name);
    return value.c_str();
}

TEST(RegistryKey, OpensBelowItsRoot) {
    const std::wstring services = L"SYSTEM\\CurrentControlSet\\Services\\";
    WriteRegistry(HKEY_LOCAL_MACHINE, services + L"TarvikTest\\Parameters\\Sub", L"Value", 1);
    // The root puts `Parameters` after the service's name, so `TarvikTest\Sub\` opens
    // `TarvikTest\Parameters\Sub`, without the trailing backslash.
    EXPECT_EQ(FullPath(CRegistryKey(RegistryRoot::ServiceParameters, L"TarvikTest\\Sub\\", false)),
              L"HKEY_LOCAL_MACHINE\\" + services + L"TarvikTest\\Parameters\\Sub");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (services + L"TarvikTest").c_str());

    // The hive's name is matched in either case and reported in capitals. A hive alone, with no
    // path below it, does not open.
    EXPECT_EQ(FullPath(CRegistryKey(RegistryRoot::FullPath, L"hkey_local_machine\\Software", false)),
              L"HKEY_LOCAL_MACHINE\\Software");
    EXPECT_FALSE(CRegistryKey(RegistryRoot::FullPath, L"HKEY_LOCAL_MACHINE", false).IsOpen());
    EXPECT_FALSE(CRegistryKey(RegistryRoot::FullPath, L"HKEY_OTHER\\Software", false).IsOpen());
    EXPECT_FALSE(CRegistryKey(RegistryRoot::Service, L"", false).IsOpen());
    EXPECT_FALSE(CRegistryKey(RegistryRoot::UserRuntime, L"Missing", false).IsOpen());
}

TEST(RegistryKey, MovesThroughTheTree) {
    CRegistryKey key(RegistryRoot::UserVendor, L"", true);
    ASSERT_TRUE(key.CreateSubKey(L"A\\B\\") && key.CreateSubKey(L"C"));
    CTable1D<CVYXString> names;
    ASSERT_TRUE(key.EnumSubKeys(names));
    EXPECT_THAT(std::vector(names.begin(), names.end()), testing::ElementsAre(L"A", L"C"));
    EXPECT_TRUE(key.SubKeyExists(L"A\\B"));
    EXPECT_FALSE(key.ChangeKey(L""));
    EXPECT_EQ(FullPath(key), L"HKEY_CURRENT_USER\\Software\\Brevan") << "an empty path leaves the key where it was";

    // The path is relative: two steps up from `A\B` reach `Brevan`, and `C` is opened from there.
    ASSERT_TRUE(key.ChangeKey(L"A\\B") && key.ChangeKey(L"..\\..\\C"));
    EXPECT_EQ(FullPath(key), L"HKEY_CURRENT_USER\\Software\\Brevan\\C");
    // A leading backslash starts from the hive instead of the current key. One step up from
    // `Software` is then the hive itself, and a further step fails and leaves the key closed.
    ASSERT_TRUE(key.ChangeKey(L"\\Software") && key.ChangeKey(L".."));
    EXPECT_EQ(FullPath(key), L"HKEY_CURRENT_USER");
    EXPECT_FALSE(key.ChangeKey(L".."));
    EXPECT_FALSE(key.IsOpen());
}

TEST(RegistryKey, CreatesVolatileKeysOnlyUnderAVolatileRoot) {
    EXPECT_FALSE(CRegistryKey(RegistryRoot::UserRuntime, L"VOLATILE\\A", true).IsOpen());
    EXPECT_FALSE(CRegistryKey(RegistryRoot::ServiceVolatile, L"TarvikTest", true).IsOpen());
    ASSERT_TRUE(CRegistryKey(RegistryRoot::UserVolatile, L"A", true).IsOpen());

    const CRegistryKey branch(RegistryRoot::UserVolatile, L"", false);
    EXPECT_TRUE(branch.ValueExists(L"Creation Time"));
    EXPECT_EQ(Text(branch, L"Process Name"), L"foundation_test.exe");
    EXPECT_EQ(Text(branch, L"PathCreator"), kRuntimeKey + L"\\Volatile");
    // Windows refuses a lasting key under a volatile one, so this creation succeeds only if making
    // the volatile branch left its parent lasting.
    EXPECT_TRUE(CRegistryKey(RegistryRoot::UserRuntime, L"Lasting", true).IsOpen()) << "the parent became volatile";
}

TEST(RegistryKey, WritesOutsideTheUserBranchOnlyWhenAllowed) {
    CRegistryKey machine(RegistryRoot::MachineRuntime, L"", true);
    EXPECT_FALSE(machine.SetDword(L"Value", 1));
    EnableRegistryWritesAnyRoot();
    // The value is stored in 32 bits and must be widened with its sign, so that -2 does not come
    // back as 4294967294.
    EXPECT_TRUE(machine.SetDwordFromInt64(L"Value", -2));
    DisableRegistryWritesAnyRoot();
    // Refused again once the permission is withdrawn, which is why the query below still finds -2.
    EXPECT_FALSE(machine.SetDword(L"Value", 3));
    std::int64_t value = 0;
    EXPECT_TRUE(machine.QueryDwordAsInt64(L"Value", value));
    EXPECT_EQ(value, -2);
    EXPECT_TRUE(CRegistryKey(RegistryRoot::UserRuntime, L"", true).SetDword(L"Value", 1));
}

TEST(RegistryKey, ReadsValuesByTheirType) {
    const std::wstring longText(3000, L'x');
    const std::uint64_t wide = 1ULL << 40;
    WriteRegistry(HKEY_CURRENT_USER, kRuntimeKey, L"Long", longText);
    WriteRegistry(HKEY_CURRENT_USER, kRuntimeKey, L"Wide", REG_QWORD, &wide, sizeof wide);
    // `sizeof` counts the literal's own terminator too, which supplies the second null that ends
    // the list: a, null, b, c, null, null.
    WriteRegistry(HKEY_CURRENT_USER, kRuntimeKey, L"List", REG_MULTI_SZ, L"a\0bc\0", sizeof L"a\0bc\0");
    // A single null is a list without entries, which reads as `<>` and not as a failed query.
    WriteRegistry(HKEY_CURRENT_USER, kRuntimeKey, L"NoList", REG_MULTI_SZ, L"", sizeof L"");

    const CRegistryKey key(RegistryRoot::UserRuntime, L"", false);
    EXPECT_EQ(Text(key, L"Long"), longText);
    EXPECT_EQ(Text(key, L"List"), L"<a> <bc>");
    EXPECT_EQ(Text(key, L"NoList"), L"<>");
    // A number is not turned into text, and the failed query leaves the output as it was.
    EXPECT_EQ(Text(key, L"Wide"), L"(none)");
    std::uint32_t dword = 0;
    std::uint64_t qword = 0;
    RegistryValueType type{};
    CTable1D<CVYXString> names;
    EXPECT_FALSE(key.QueryDword(L"Wide", dword));
    EXPECT_TRUE(key.QueryQword(L"Wide", qword) && qword == wide);
    EXPECT_TRUE(key.QueryValueType(L"List", type) && type == RegistryValueType::MultiString);
    EXPECT_TRUE(key.EnumValues(names) && names.Size() == 4);
}

TEST(Environment, FindsTheTraceFolderInItsOrder) {
    const test::TempFolder first, second;
    const std::wstring debugKey = kRuntimeKey + L"\\Settings\\Debug";
    const test::ScopedEnvironment temp(L"TEMP", L"T:\\temp"), noTrace(L"TRACEFOLDER", nullptr);
    WriteRegistry(HKEY_CURRENT_USER, debugKey, L"TraceFolder", L"T:\\missing");
    // The registry's folder is passed over here, and the answer falls through to `TEMP`.
    EXPECT_EQ(Setting(L"TraceFolder"), L"T:\\temp");
    WriteRegistry(HKEY_LOCAL_MACHINE, debugKey, L"TempFolder", first.Path());
    // The machine's `TempFolder` comes before the `TEMP` variable, and a `TRACEFOLDER` variable,
    // set next, comes before both.
    EXPECT_EQ(Setting(L"TRACEFOLDER"), first.Path());
    const test::ScopedEnvironment trace(L"TRACEFOLDER", L"T:\\trace");
    EXPECT_EQ(Setting(L"TRACEFOLDER"), L"T:\\trace");
    WriteRegistry(HKEY_LOCAL_MACHINE, debugKey, L"TraceFolder", first.Path());
    WriteRegistry(HKEY_CURRENT_USER, debugKey, L"TraceFolder", second.Path());
    // With all sources set, the user's existing folder wins over the machine's and over the
    // variable.
    EXPECT_EQ(Setting(L"TRACEFOLDER"), second.Path());
}

TEST(Environment, PrefersThe64BitLibraryPath) {
    const test::ScopedEnvironment plain(L"VYX_PATH", L"32"), unset(L"VYX_PATH64", nullptr);
    EXPECT_EQ(Setting(L"vyx_path"), L"32");
    // The preference works one way: asking for the 64-bit name does not fall back to the plain
    // one.
    EXPECT_EQ(Setting(L"VYX_PATH64"), L"(none)");
    const test::ScopedEnvironment wide(L"VYX_PATH64", L"64");
    EXPECT_EQ(Setting(L"vyx_path"), L"64");
}

TEST(Environment, KeepsTheInstallFolderOnceItIsFound) {
    // An empty answer is not kept, or the folder written next would go unseen.
    EXPECT_TRUE(GetInstallFolder().IsEmpty());
    WriteRegistry(HKEY_LOCAL_MACHINE, kRuntimeKey + L"\\Install", L"INSTALLDIR", L"C:\\Vyx\\");
    EXPECT_EQ(GetInstallFolder().View(), L"C:\\Vyx");
    test::WipeVendorRegistry();
    // The registry is empty by now, so the path can come only from the folder kept by the call
    // before.
    EXPECT_EQ(GetToolsFolder().View(), L"C:\\Vyx\\tools");
}

TEST(SettingsCatalogue, AnswersDeclaredDwordsAsTheyWereAtItsCreation) {
    using enum SettingsSection;
    test::WriteSetting(L"Driver", L"registerpowerrequest", 0);
    test::WriteSetting(L"Driver", L"Undeclared", 5);
    test::WriteSetting(L"Debug", L"TraceCategories_15", -1);
    test::WriteSetting(L"DirectX", L"AllowDalvoUndLargerThanResolution", 1);
    WriteRegistry(HKEY_LOCAL_MACHINE, kRuntimeKey + L"\\Controls\\GPU", L"Processing", L"5");

    const CRegistryControls& controls = CRegistryControls::Instance();
    // Written after the instance has taken its values, so the first query below still gives 0, and
    // 2 appears only once the instance is made anew.
    test::WriteSetting(L"Driver", L"RegisterPowerRequest", 2);
    EXPECT_EQ(controls.GetValue(Driver, L"REGISTERPowerRequest", 7), 0);
    // A name that is not declared gives the caller's default, even though the registry holds 5 for
    // it.
    EXPECT_EQ(controls.GetValue(Driver, L"Undeclared", 7), 7);
    EXPECT_EQ(controls.GetValue64(Debug, L"TraceCategories_15", 7), -1);
    EXPECT_EQ(controls.GetValue(Debug, L"TraceCategories_15", 7), -1);
    EXPECT_EQ(controls.GetValue(Debug, L"", 7), 7);
    EXPECT_EQ(controls.GetValue(DirectX, L"AllowDalvoUndLargerThanResolution", 7), 1);
    // The value was written as the text "5", not as a number, so the default stands.
    EXPECT_EQ(controls.GetValue(Gpu, L"Processing", 7), 7);
    // Section numbers outside the catalogue, above or below, give the default too.
    EXPECT_EQ(controls.GetValue(SettingsSection{26}, L"Debug", 7), 7);
    EXPECT_EQ(controls.GetValue(SettingsSection{-1}, L"Debug", 7), 7);

    CRegistryControls::DestroyInstance();
    EXPECT_EQ(CRegistryControls::Instance().GetValue(Driver, L"RegisterPowerRequest", 7), 2);
    CRegistryControls::DestroyInstance();
}

} // namespace
