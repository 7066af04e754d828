// What it costs to reach a setting by its name, and to build and export a digitizer's node map.

#include "bench/benchmark.h"
#include "sim/host/include/vyx.h"
#include "tests/support/browserclient.h"

#include <windows.h>

#include <stdexcept>

namespace {

void RequireNoError() {
    if (const VYX_INT code = VappGetError(V_DEFAULT, V_ERROR_CODE); code != 0)
        throw std::runtime_error("error " + std::to_string(code));
}

struct Camera {
    const VyxApplication application{VappAlloc(nullptr, V_DEFAULT)};
    const VyxSystem system{VsysAlloc(application, V_SYSTEM_TARVIK_HD, V_DEV0, V_DEFAULT)};
    const VyxDigitizer digitizer{VdigAlloc(system, V_DEV0, L"V_DEFAULT", V_DEFAULT)};
};

void MeasureNodeMapLoad(const Camera& camera) {
    bench::Report("nodemap_load_us", bench::Median([&] {
                      VsysControl(camera.system, V_RELEASE_HOST_OBJECT, camera.digitizer.Get());
                      const auto start = std::chrono::steady_clock::now();
                      VsysControl(camera.system, V_CREATE_NODE_MAPS, camera.digitizer.Get());
                      const std::chrono::duration<double, std::micro> elapsed =
                          std::chrono::steady_clock::now() - start;
                      RequireNoError();
                      return elapsed.count();
                  }));
}

/// A read by name, and beside it what the node map that serves it costs to build.
void MeasureFeatureGet() {
    const Camera camera;
    const double nanoseconds = bench::NanosecondsPerCall(20'000, [&] {
        VYX_INT64 width = 0;
        VdigInquireFeature(camera.digitizer, V_FEATURE_VALUE, L"VdigControl:V_SIZE_X", V_TYPE_INT64, &width);
    });
    RequireNoError();
    bench::Report("feature_get_ns", nanoseconds);
    bench::Report("feature_get_vs_lock", nanoseconds / bench::LockPairNanoseconds());
    MeasureNodeMapLoad(camera);
}

/// Tests that run in this prefix may have left the board's parameters asking for the old feature browser, which serves
/// no client.
void UseThePublisher() {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Brevan\\Imaging Board\\DirureRa\\Parameters",
                       L"UseNewFeatureBrowser");
}

/// From a browser client's request until it has the document.
void MeasureSnapshot() {
    UseThePublisher();
    const Camera camera;
    VdigControl(camera.digitizer, V_FEATURE_BROWSER, V_DEFAULT);
    RequireNoError();
    const test::BrowserClient client(camera.system, 1);
    client.Connect();
    client.Flush();
    const std::string name = test::DigitizerMapName(camera.digitizer);
    const double nanoseconds = bench::NanosecondsPerCall(10, [&] {
        if (client.Ask(test::browser_tag::kSnapshot, name).tag != test::browser_tag::kSnapshot)
            throw std::runtime_error("no snapshot");
    });
    bench::Report("snapshot_us", nanoseconds / 1000);
}

const bench::Benchmark kFeatureGet("feature_get", MeasureFeatureGet);
const bench::Benchmark kSnapshot("snapshot", MeasureSnapshot);

} // namespace
