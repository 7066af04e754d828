// One whole life of the module, and the footprint it must leave as it found.

#include "tests/faults/modulelife.h"

#include "foundation/uniquehandle.h"
#include "host/constants.h"
#include "sim/board/control.h"
#include "tests/support/handlecount.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string_view>

namespace test {
namespace {

constexpr VYX_INT kGrabTimeoutMs = 5'000;
constexpr VYX_INT kChangedGrabTimeoutMs = 6'000;
constexpr const wchar_t* kTimeoutFeature = L"VdigControl:V_GRAB_TIMEOUT";
constexpr int kRingSize = 2;
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr std::uint32_t kStrideSeed = 20261229;
constexpr ULONGLONG kSettlePatienceMs = 5'000;
/// Shorter than the step watch's, so that a snapshot that does not end is named.
constexpr DWORD kSnapshotPatienceMs = 10'000;

/// A small progressive DVI input.
constexpr char kDcf[] = "DIRURERA\n[REG_DIGIT]\n"
                        "INFO_XSIZE a0\nINFO_YSIZE 78\nINFO_DEPTH 8\nINFO_BAND 3\nINFO_PIXCLK 119400\n"
                        "INFO_SIGNAL_TYPE 3\nADV7441_PRIMARY_MODE 5\n[EOF]\n";

/// Where a thread started, as the file name of that module.
std::string StartModule(DWORD threadId) {
    using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    constexpr int kStartAddressClass = 9;
    static const auto query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    void* start = nullptr;
    query(thread, kStartAddressClass, &start, sizeof start, nullptr);
    CloseHandle(thread);
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(start), &module);
    char name[MAX_PATH] = {};
    GetModuleFileNameA(module, name, MAX_PATH);
    const std::string path = name;
    return path.substr(path.find_last_of('\\') + 1);
}

/// The threads of this process, by the module each started in.
std::string DescribeThreads() {
    std::vector<std::string> modules;
    for (const DWORD id : ThreadIds())
        modules.push_back(StartModule(id));
    std::ranges::sort(modules);
    std::string text;
    for (const std::string& module : modules)
        text += (text.empty() ? "" : " ") + module;
    return text;
}

/// The threads that the host runs for the module: those of the module's own, apart from the objects that stand for the
/// threads that call it.
std::size_t CountModuleHostThreads() {
    return std::ranges::count_if(sim::LiveHostObjects(), [](const sim::LiveHostObject& object) {
        return object.type == V_THREAD && object.ownerSystem == V_INTERNAL_HOST;
    });
}

/// A count of lives, or "all", from the environment.
std::optional<std::int64_t> AskedLives(std::int64_t count) {
    const char* asked = std::getenv(kFaultLivesVariable);
    if (!asked)
        return std::nullopt;
    return std::string_view(asked) == "all" ? count : std::max(std::atoll(asked), 1LL);
}

} // namespace

Footprint Footprint::Take() {
    const int events = CountEvents();
    return {CountHandles() - events, events, DescribeThreads(), sim::LiveHostObjects().size(),
            sim::DescribeLiveObjects()};
}

std::ostream& operator<<(std::ostream& out, const Footprint& footprint) {
    return out << footprint.handles << " handles and " << footprint.events << " events, "
               << "threads \"" << footprint.threads << "\", " << footprint.hostObjects
               << " host objects, kernel objects \"" << footprint.kernelObjects << '"';
}

Outcome ModuleLife::Run() {
    Outcome outcome;
    for (const auto& [name, step] : Steps()) {
        const std::optional<bool> allocated = watch_.Run(name_ + ", step \"" + name + '"', step);
        if (outcome.struckStep.empty()) {
            if (std::optional<std::string> what = struck_()) {
                outcome.struckStep = name;
                outcome.struckWhat = std::move(*what);
            }
        }
        outcome.error = sim::PendingHostError();
        if (outcome.error.code != 0 || allocated == false) {
            outcome.failedStep = name;
            outcome.allocationMatchesError = allocated.value_or(false) == (outcome.error.code == 0);
            break;
        }
    }
    watch_.Run(name_ + ", the free at its end", [this] { Free(); });
    return outcome;
}

std::vector<ModuleLife::Step> ModuleLife::Steps() {
    const auto call = [](std::function<void()> body) {
        return [body] {
            body();
            return std::optional<bool>();
        };
    };
    return {
        {"system allocation",
         [this] {
             system_.Reset(VsysAlloc(V_DEFAULT, V_SYSTEM_TARVIK_HD, V_DEV0, V_DEFAULT));
             return system_.Get() != V_NULL;
         }},
        {"digitizer allocation",
         [this] {
             digitizer_.Reset(VdigAlloc(system_, V_DEV0, dcf_.c_str(), V_DEFAULT));
             return digitizer_.Get() != V_NULL;
         }},
        {"grab time-out", call([this] { VdigControl(digitizer_, V_GRAB_TIMEOUT, kGrabTimeoutMs); })},
        {"buffer allocation", [this] { return AllocBuffer(); }},
        {"buffer allocation", [this] { return AllocBuffer(); }},
        {"grab", call([this] { VdigGrab(digitizer_, buffers_.front()); })},
        {"grab wait", call([this] { VdigGrabWait(digitizer_, V_GRAB_END); })},
        {"process", call([this] {
             const std::vector<VYX_ID> ids(buffers_.begin(), buffers_.end());
             VdigProcess(digitizer_, ids.data(), std::ssize(ids), V_SEQUENCE | V_COUNT(kRingSize), V_DEFAULT, nullptr,
                         nullptr);
         })},
        {"feature read", [this] { return ReadTimeoutFeature(); }},
        {"feature set", call([this] {
             const std::int64_t value = kChangedGrabTimeoutMs;
             VdigControlFeature(digitizer_, V_FEATURE_VALUE, kTimeoutFeature, V_TYPE_INT64, &value);
         })},
        {"browser open", call([this] {
             threadsBeforeBrowser_ = ThreadIds();
             hostThreadsBeforeBrowser_ = CountModuleHostThreads();
             VdigControl(digitizer_, V_FEATURE_BROWSER, V_DEFAULT);
         })},
        {"browser snapshots", call([this] { WaitForSnapshots(); })},
        {"browser close", call([this] { VdigControl(digitizer_, V_FEATURE_BROWSER, V_BROWSER_CLOSE); })},
        {"buffer free", call([this] { buffers_.pop_back(); })},
        {"buffer free", call([this] { buffers_.pop_back(); })},
        {"digitizer free", call([this] { digitizer_.Reset(); })},
        {"system free", call([this] { system_.Reset(); })},
    };
}

bool ModuleLife::AllocBuffer() {
    buffers_.emplace_back(
        VbufAllocColor(system_, 3, kWidth, kHeight, 8 | V_UNSIGNED, V_IMAGE | V_GRAB | V_PACKED | V_BGR32));
    return buffers_.back().Get() != V_NULL;
}

/// A read that succeeds with a wrong value counts as no read.
std::optional<bool> ModuleLife::ReadTimeoutFeature() {
    std::int64_t value = -1;
    VdigInquireFeature(digitizer_, V_FEATURE_VALUE, kTimeoutFeature, V_TYPE_INT64, &value);
    EXPECT_TRUE(sim::PendingHostError().code != 0 || value == kGrabTimeoutMs) << "The feature read " << value;
    return {};
}

/// Publishing starts a snapshot of each node map on a thread of the module's own, which ends once the snapshot is
/// made. One that a close overtakes finds its node map gone and makes none, so without this wait whether the snapshots
/// call the board, and make the host objects of their threads, would be left to a race with the close. The threads that
/// the host starts for publishing run until the close, so the snapshots have ended once no other thread is left of
/// those that the open started. Where a thread starts is known only once it has run, so the kinds are counted, not told
/// apart.
void ModuleLife::WaitForSnapshots() const {
    const std::size_t hostThreads = CountModuleHostThreads() - hostThreadsBeforeBrowser_;
    const ULONGLONG deadline = GetTickCount64() + kSnapshotPatienceMs;
    for (;;) {
        std::vector<UniqueHandle> started;
        for (const DWORD id : ThreadIds()) {
            if (!threadsBeforeBrowser_.contains(id))
                started.emplace_back(OpenThread(SYNCHRONIZE, FALSE, id));
        }
        std::erase_if(started, [](const UniqueHandle& thread) { return !thread; });
        if (started.size() <= hostThreads)
            return;
        std::vector<HANDLE> handles;
        for (const UniqueHandle& thread : started)
            handles.push_back(thread.get());
        const ULONGLONG now = GetTickCount64();
        const auto left = static_cast<DWORD>(now < deadline ? deadline - now : 0);
        if (WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, left) == WAIT_TIMEOUT) {
            ADD_FAILURE() << started.size() - hostThreads << " thread(s) that the browser's open started run on.";
            return;
        }
    }
}

void ModuleLife::Free() {
    buffers_.clear();
    digitizer_.Reset();
    system_.Reset();
}

LifeChoice ChooseLives(std::int64_t count, std::int64_t most) {
    const char* seed = std::getenv(kFaultSeedVariable);
    LifeChoice choice;
    choice.seed = seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : kStrideSeed;
    if (const std::optional<std::int64_t> asked = AskedLives(count)) {
        most = *asked;
        choice.every = most >= count;
    }
    const std::int64_t stride = (count + most - 1) / most;
    std::mt19937 random(choice.seed);
    const std::int64_t offset = stride > 1 ? std::uniform_int_distribution<std::int64_t>(0, stride - 1)(random) : 0;
    for (std::int64_t k = 1 + offset; k <= count; k += stride)
        choice.lives.push_back(k);
    if (choice.lives.empty() || choice.lives.front() != 1)
        choice.lives.insert(choice.lives.begin(), 1); // The very first request or allocation always fails once.
    return choice;
}

std::string LifeChoice::Describe() const {
    std::ostringstream text;
    for (const std::int64_t k : lives)
        text << (text.tellp() > 0 ? "," : "") << k;
    text << " (" << (every ? "every one" : "seed " + std::to_string(seed)) << ')';
    return text.str();
}

Life::Life() {
    sim::SetClock(sim::Clock::Unpaced);
}

void Life::SetUp() {
    dcf_ = folder_.Write("input.dcf", kDcf).wstring();
    ASSERT_EQ(RunLife("the first life").failedStep, "") << Texts();
    {
        // The first trace that a thread keeps starts a thread of the test framework, which watches for the end of the
        // keeping thread and holds a handle to it until then.
        SCOPED_TRACE("baseline");
    }
    // The first failure of a test is also written to the debugger's output, whose lock stays open from then on; so
    // that one failure does not fail every later life as well, the lock is opened before the baseline.
    OutputDebugStringA("");
    baseline_ = Footprint::Take();
    baselineThreads_ = ThreadIds();
    std::cout << "Baseline: " << baseline_ << '\n';
}

std::string Life::Texts() {
    const std::wstring texts = ErrorTexts();
    return {texts.begin(), texts.end()};
}

bool Life::FailOnce(const std::string& fault, const std::function<void()>& arm, const ModuleLife::Struck& struck,
                    const std::function<Strike(const Outcome&)>& judge) {
    SCOPED_TRACE(fault);
    arm();
    const Outcome outcome = RunLife("the life of " + fault, struck);
    const Strike strike = judge(outcome);
    if (strike == Strike::Missed)
        return false;
    std::cout << fault << " (" << outcome.struckWhat << ") in " << outcome.struckStep << ": "
              << (outcome.failedStep.empty() ? "nothing" : outcome.failedStep) << " failed with " << outcome.error.code
              << '/' << outcome.error.subCodes[0] << (strike == Strike::Untold ? ", and no step is to hear of it" : "")
              << '\n';
    if (strike == Strike::Told) {
        EXPECT_NE(outcome.failedStep, "") << "The failure was reported as success.";
        EXPECT_NE(outcome.error.code, 0) << "in " << outcome.failedStep;
    }
    EXPECT_TRUE(outcome.allocationMatchesError) << "in " << outcome.failedStep;
    EXPECT_EQ(Settle(), baseline_) << "after a failure in " << outcome.failedStep;
    const Outcome retry = RunLife("the retry after " + fault);
    EXPECT_EQ(retry.failedStep, "") << "The retry failed: " << retry.error.code << " " << Texts();
    EXPECT_EQ(Settle(), baseline_) << "after the retry";
    return true;
}

Footprint Life::Settle() {
    const auto lateEvents = [this](const Footprint& footprint) {
        Footprint withBaselineEvents = footprint;
        withBaselineEvents.events = baseline_.events;
        const int late = footprint.events - baseline_.events;
        return withBaselineEvents == baseline_ && late > 0 && lateRuntimeEvents_ + late <= CountOwnModules() ? late : 0;
    };
    const ULONGLONG deadline = GetTickCount64() + kSettlePatienceMs;
    Footprint footprint = Footprint::Take();
    while (footprint != baseline_ && lateEvents(footprint) == 0) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline || WaitForThreadsToEnd(baselineThreads_, static_cast<DWORD>(deadline - now)) != 0)
            break;
        Footprint settled = Footprint::Take();
        if (settled == footprint)
            break; // No thread was left to end, and nothing else tells of what is still to go.
        footprint = std::move(settled);
    }
    if (const int late = lateEvents(footprint)) {
        lateRuntimeEvents_ += late;
        baseline_.events = footprint.events;
        std::cout << "The baseline takes in " << late << " late event(s) of the thread runtimes.\n";
    }
    return footprint;
}

} // namespace test
