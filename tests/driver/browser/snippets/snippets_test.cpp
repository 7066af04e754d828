// Each case leaves source files in the folder that compile.py names, which compiles them when the program has ended.

#include "driver/frameworkuser/genicam/featurebrowser/featurecodegenerator.h"
#include "tests/driver/browser/samplenodes.h"
#include "tests/support/browserclient.h"
#include "tests/support/simulation.h"

#include <cstdlib>
#include <fstream>

namespace test {
namespace {

using testing::HasSubstr;
using Snippets = SystemSimulation;

// Wraps the snippet in a function whose parameters have the names that the snippets use, VyxSystem
// and VyxDigitizer, so that these need no declaration of their own. A file of the same name is
// overwritten.
void HandToCompiler(const std::string& name, const std::string& snippet) {
    const char* folder = std::getenv("SNIPPET_FOLDER");
    // A failure here leaves only this helper, before a path is made from the null pointer; the
    // calling test goes on.
    ASSERT_NE(folder, nullptr) << "This program is run by compile.py.";
    // The stream is a temporary, so the file is flushed and closed by the end of this statement.
    std::ofstream(std::filesystem::path(folder) / (name + ".cpp"))
        << "#include \"sim/host/include/vyx.h\"\n\nvoid Use(VYX_ID VyxSystem, VYX_ID VyxDigitizer) {\n"
        << snippet << "}\n";
}

TEST_F(Snippets, OfBothNodeMapsCompile) {
    const VyxDigitizer digitizer = AllocDigitizer(system_, V_NTSC);
    VdigControl(digitizer, V_FEATURE_BROWSER, V_DEFAULT);
    const BrowserClient client(system_, 1);
    client.Connect();
    client.Flush();

    const std::string ofSystem = client.Ask(browser_tag::kCode, SystemMapName(system_) + ":Root").body;
    EXPECT_THAT(ofSystem, HasSubstr("VsysInquire(VyxSystem, V_SERIAL_NUMBER, SerialNumber);"));
    HandToCompiler("system", ofSystem);

    const std::string ofDigitizer = client.Ask(browser_tag::kCode, DigitizerMapName(digitizer) + ":Root").body;
    EXPECT_THAT(ofDigitizer, HasSubstr("VdigControl(VyxDigitizer, V_GRAB_INPUT_GAIN + V_NULL + V_NULL, "));
    EXPECT_THAT(ofDigitizer, HasSubstr("case V_MADI_METHOD + V_DITHERING:"));
    HandToCompiler("digitizer", ofDigitizer);
}

TEST_F(Snippets, ThatNameTheirFeaturesCompile) {
    // Calls the generator directly on the sample nodes, with no browser client in between.
    const SampleDevice device;
    const std::string code =
        FeatureCodeGenerator::Generate({{"VdigInquireFeature", "VdigControlFeature", "VyxDigitizer", "", "Camera:"},
                                        CollectFeatures(*device.Node("Root"))});
    // Each of the two sections declares its own variables.
    const std::size_t gap = code.find("\n\n");
    // With no blank line found, the second substr would start at npos and throw, so the test has
    // to stop here.
    ASSERT_NE(gap, code.npos);
    HandToCompiler("control", code.substr(0, gap));
    // This part starts with the blank line itself, which does no harm to the compiler. Two files
    // give each section a function body of its own.
    HandToCompiler("inquire", code.substr(gap));
}

} // namespace
} // namespace test
