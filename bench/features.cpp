// What it costs to reach a setting by its name, and to build and export a digitizer's node map.

#include "bench/benchmark.h"
#include "bench/hostcheck.h"
#include "bench/kernelreplay.h"
#include "bench/moduleentry.h"
#include "driver/kernel/digitizerrecords.h"
#include "host/calls.h"
#include "sim/board/control.h"
#include "tests/support/browserclient.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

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

/// Each part of a read is measured over batches of this many calls.
constexpr std::int64_t kCallsPerBatch = 4000;

/// The calls that one read sends: the availability of the feature's register and then its value, each an inquiry of
/// the same type that the host hands back to the module; and for each of those the board's own inquiry, which knows
/// no such type, and then the request for the value.
constexpr std::size_t kInquiriesPerRead = 2;
constexpr std::size_t kRequestsPerRead = 4;

VYX_INT64 ReadBoardFeature(VYX_ID digitizer) {
    VYX_INT64 value = -1;
    VdigInquireFeature(digitizer, V_FEATURE_VALUE, kBoardFeature, V_TYPE_INT64, &value);
    return value;
}

/// The kernel requests of one read, as the module sent them. They show that the read reaches the board, and that
/// its inquiries are all that sends them.
std::vector<sim::LoggedRequest> RequestsOfOneRead(const Camera& camera) {
    sim::ClearRequestLog();
    ReadBoardFeature(camera.digitizer);
    Check();
    std::vector<sim::LoggedRequest> requests = sim::RequestLog();
    if (requests.size() != kRequestsPerRead)
        throw std::runtime_error("A feature read has sent " + std::to_string(requests.size()) +
                                 " kernel requests, not the ones that its figures are made of.");
    sim::ClearRequestLog();
    HostDigitizerInquire(camera.digitizer, V_PROCESS_PENDING_GRAB_NUM, nullptr);
    Check();
    if (sim::RequestCount() * kInquiriesPerRead != kRequestsPerRead)
        throw std::runtime_error("An inquiry of the read does not send its share of the read's kernel requests.");
    return requests;
}

/// One run's times of a read and of the calls that it is made of, each sent alone, in nanoseconds.
struct ReadRun {
    double read = 0;           ///< Through the host, as the application reads.
    double readAtEntry = 0;    ///< The same command, handed straight to the module.
    double inquiry = 0;        ///< One inquiry that the read sends, through the host as the module sends it.
    double inquiryAtEntry = 0; ///< The same inquiry, handed straight to the module.
    double requests = 0;       ///< The read's kernel requests, each sent again alone.

    double HostPart() const { return inquiry - inquiryAtEntry; }
    /// The module's own share of one inquiry, which is part of its share of the read.
    double InquiryOwn() const { return inquiryAtEntry - requests / kInquiriesPerRead; }
    /// What is left of the read at the module's entry without the host's part of its inquiries and the kernel driver's
    /// requests.
    double Own() const { return readAtEntry - kInquiriesPerRead * HostPart() - requests; }
    double OwnShare() const { return Own() / readAtEntry; }
};

/// Sends a read and each call that it is made of alone, over batches of kCallsPerBatch. Used on one thread.
class ReadParts {
public:
    explicit ReadParts(const Camera& camera) : camera_(camera) {
        for (const sim::LoggedRequest& request : RequestsOfOneRead(camera))
            requests_.emplace_back(request);
    }

    ReadRun Measure() {
        ReadRun run;
        run.read = bench::BatchNanoseconds(kCallsPerBatch, [&] { ReadBoardFeature(camera_.digitizer); });
        Check();
        run.readAtEntry = bench::EntryBatchNanoseconds(readBlock_, kCallsPerBatch);
        run.inquiry = bench::BatchNanoseconds(
            kCallsPerBatch, [&] { HostDigitizerInquire(camera_.digitizer, V_PROCESS_PENDING_GRAB_NUM, &value_); });
        Check();
        run.inquiryAtEntry = bench::EntryBatchNanoseconds(inquiryBlock_, kCallsPerBatch);
        for (bench::RequestReplay& request : requests_)
            run.requests += request.BatchNanoseconds(kCallsPerBatch);
        return run;
    }

private:
    const Camera& camera_;
    VYX_INT64 value_ = -1;
    CommandBlock readBlock_ =
        bench::ObjectCommand(CommandCode::DigitizerInquireFeature, camera_.system, camera_.digitizer)
            .Integers(V_FEATURE_VALUE)
            .Text(kBoardFeature)
            .Integers(V_TYPE_INT64)
            .Pointer(&value_)
            .Block();
    CommandBlock inquiryBlock_ = bench::ObjectCommand(CommandCode::DigitizerInquire, camera_.system, camera_.digitizer)
                                     .Integers(V_PROCESS_PENDING_GRAB_NUM)
                                     .Pointer(&value_)
                                     .Block();
    std::vector<bench::RequestReplay> requests_;
};

/// A read by name, the calls that it is made of, and what the node map that serves it costs to build.
void MeasureFeatureGet() {
    const Camera camera;
    ReadParts parts(camera);
    const auto runs = bench::Runs([&] { return parts.Measure(); });
    bench::Report("feature_get_ns", bench::Median(runs, &ReadRun::read));
    bench::Report("feature_get_entry_ns", bench::Median(runs, &ReadRun::readAtEntry));
    bench::Report("feature_inquiry_ns", bench::Median(runs, &ReadRun::inquiry));
    bench::Report("feature_inquiry_host_ns", bench::Median(runs, &ReadRun::HostPart));
    bench::Report("feature_requests_ns", bench::Median(runs, &ReadRun::requests));
    bench::Report("feature_inquiry_own_ns", bench::Median(runs, &ReadRun::InquiryOwn));
    bench::Report("feature_get_own_ns", bench::Median(runs, &ReadRun::Own));
    bench::Report("feature_get_own_share", bench::Median(runs, &ReadRun::OwnShare));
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
