// What it costs to reach a setting by its name, and to build and export a digitizer's node map.

#include "bench/benchmark.h"
#include "bench/hostcheck.h"
#include "driver/kernel/digitizerrecords.h"
#include "sim/board/control.h"
#include "tests/support/browserclient.h"

#include <windows.h>

#include <stdexcept>

namespace {

using bench::Check;
using bench::Checked;

struct Camera {
    const VyxApplication application{Checked(VappAlloc(nullptr, V_DEFAULT))};
    const VyxSystem system{Checked(VsysAlloc(application, V_SYSTEM_TARVIK_HD, V_DEV0, V_DEFAULT))};
    const VyxDigitizer digitizer{Checked(VdigAlloc(system, V_DEV0, L"V_DEFAULT", V_DEFAULT))};
};

void MeasureNodeMapLoad(const Camera& camera) {
    bench::Report("nodemap_load_us", bench::Median([&] {
                      VsysControl(camera.system, V_RELEASE_HOST_OBJECT, camera.digitizer.Get());
                      Check();
                      const auto start = std::chrono::steady_clock::now();
                      VsysControl(camera.system, V_CREATE_NODE_MAPS, camera.digitizer.Get());
                      const std::chrono::duration<double, std::micro> elapsed =
                          std::chrono::steady_clock::now() - start;
                      Check();
                      return elapsed.count();
                  }));
}

/// A digitizer feature whose value only the board knows, so that every read goes through host, module and board.
constexpr const wchar_t* kBoardFeature = L"VdigControl:V_PROCESS_PENDING_GRAB_NUM";

VYX_INT64 ReadBoardFeature(VYX_ID digitizer) {
    VYX_INT64 value = -1;
    VdigInquireFeature(digitizer, V_FEATURE_VALUE, kBoardFeature, V_TYPE_INT64, &value);
    return value;
}

/// A read by name, and beside it what the node map that serves it costs to build.
void MeasureFeatureGet() {
    constexpr std::int64_t kReads = 20'000;
    const Camera camera;
    ReadBoardFeature(camera.digitizer);
    Check();
    sim::ClearRequestLog();
    const double nanoseconds = bench::NanosecondsPerCall(kReads, [&] { ReadBoardFeature(camera.digitizer); });
    Check();
    // One warm-up and the median's runs: a read that the module answered by itself would not count here.
    if (sim::RequestCount(DigitizerInquireValueRecord::kCode) < kReads * (bench::kRuns + 1))
        throw std::runtime_error("A feature read has not reached the board.");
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
    Check();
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
