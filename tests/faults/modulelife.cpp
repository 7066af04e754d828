// One whole life of the module, and the footprint it must leave as it found.

#include "tests/faults/modulelife.h"

#include "host/constants.h"
#include "sim/board/control.h"
#include "tests/support/handlecount.h"

#include <tlhelp32.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

namespace test {
namespace {

constexpr VYX_INT kGrabTimeoutMs = 5'000;
constexpr VYX_INT kChangedGrabTimeoutMs = 6'000;
constexpr const wchar_t* kTimeoutFeature = L"VdigControl:V_GRAB_TIMEOUT";
constexpr int kRingSize = 2;
constexpr int kWidth = 160;
constexpr int kHeight = 120;
/// Failing more lives than this on one kind of fault takes too long for a run of every test.
constexpr std::int64_t kMaxFailedLives = 20;
constexpr std::uint32_t kStrideSeed = 20261229;
constexpr ULONGLONG kSettlePatienceMs = 5'000;
/// A lock of the C++ runtime makes an event the first time that two threads meet at it, and keeps it as long as it
/// lives. The locks that live as long as the module do so at whatever life the threads first meet.
constexpr int kLockEvents = 3;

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
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    std::vector<std::string> modules;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            modules.push_back(StartModule(entry.th32ThreadID));
    }
    CloseHandle(snapshot);
    std::ranges::sort(modules);
    std::string text;
    for (const std::string& module : modules)
        text += (text.empty() ? "" : " ") + module;
    return text;
}

} // namespace

Footprint Footprint::Take() {
    return {CountHandles(), DescribeThreads(), sim::LiveHostObjects().size(), sim::DescribeLiveObjects()};
}

std::ostream& operator<<(std::ostream& out, const Footprint& footprint) {
    return out << footprint.handles << " handles, "
               << "threads \"" << footprint.threads << "\", " << footprint.hostObjects
               << " host objects, kernel objects \"" << footprint.kernelObjects << '"';
}

Outcome ModuleLife::Run() {
    Outcome outcome;
    for (const auto& [name, step] : Steps()) {
        const std::optional<bool> allocated = step();
        outcome.error = sim::PendingHostError();
        if (outcome.error.code != 0 || allocated == false) {
            outcome.failedStep = name;
            outcome.allocationMatchesError = allocated.value_or(false) == (outcome.error.code == 0);
            break;
        }
    }
    Free();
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
        {"browser open", call([this] { VdigControl(digitizer_, V_FEATURE_BROWSER, V_DEFAULT); })},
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

void ModuleLife::Free() {
    buffers_.clear();
    digitizer_.Reset();
    system_.Reset();
}

std::vector<std::int64_t> ChooseLives(std::int64_t count) {
    std::vector<std::int64_t> chosen;
    const std::int64_t stride = (count + kMaxFailedLives - 1) / kMaxFailedLives;
    std::mt19937 random(kStrideSeed);
    const std::int64_t offset = stride > 1 ? std::uniform_int_distribution<std::int64_t>(0, stride - 1)(random) : 0;
    for (std::int64_t k = 1 + offset; k <= count; k += stride)
        chosen.push_back(k);
    if (chosen.empty() || chosen.front() != 1)
        chosen.insert(chosen.begin(), 1); // The very first request or allocation always fails once.
    return chosen;
}

std::string Describe(const std::vector<std::int64_t>& lives) {
    std::ostringstream text;
    for (const std::int64_t k : lives)
        text << (text.tellp() > 0 ? "," : "") << k;
    return text.str();
}

Life::Life() : lockEventsLeft_(kLockEvents) {
    sim::SetClock(sim::Clock::Unpaced);
}

void Life::SetUp() {
    // Google Test watches each thread that keeps a trace from a thread of its own, which lives as long as the watched
    // one. This one's watcher comes before the baseline.
    SCOPED_TRACE("baseline");
    dcf_ = folder_.Write("input.dcf", kDcf).wstring();
    ASSERT_EQ(RunLife().failedStep, "") << Texts();
    baseline_ = Footprint::Take();
    std::cout << "Baseline: " << baseline_ << '\n';
}

std::string Life::Texts() {
    const std::wstring texts = ErrorTexts();
    return {texts.begin(), texts.end()};
}

bool Life::FailOnce(const std::string& fault, const std::function<void()>& arm, const std::function<bool()>& struck) {
    return FailOnce(fault, arm, [&struck](const Outcome&) { return struck() ? Strike::Told : Strike::Missed; });
}

bool Life::FailOnce(const std::string& fault, const std::function<void()>& arm,
                    const std::function<Strike(const Outcome&)>& strike) {
    SCOPED_TRACE(fault);
    arm();
    const Outcome outcome = RunLife();
    const Strike struck = strike(outcome);
    if (struck == Strike::Missed)
        return false;
    std::cout << fault << ": " << (outcome.failedStep.empty() ? "nothing" : outcome.failedStep) << " failed with "
              << outcome.error.code << '/' << outcome.error.subCodes[0] << '\n';
    if (struck == Strike::Told) {
        EXPECT_NE(outcome.failedStep, "") << "The failure was reported as success.";
        EXPECT_NE(outcome.error.code, 0) << "in " << outcome.failedStep;
    }
    EXPECT_TRUE(outcome.allocationMatchesError) << "in " << outcome.failedStep;
    EXPECT_EQ(Settle(), baseline_) << "after a failure in " << outcome.failedStep;
    const Outcome retry = RunLife();
    EXPECT_EQ(retry.failedStep, "") << "The retry failed: " << retry.error.code << " " << Texts();
    EXPECT_EQ(Settle(), baseline_) << "after the retry";
    return true;
}

Footprint Life::Settle() {
    Footprint footprint = Footprint::Take();
    for (const auto deadline = GetTickCount64() + kSettlePatienceMs;
         footprint != baseline_ && GetTickCount64() < deadline; footprint = Footprint::Take())
        std::this_thread::yield();
    Footprint withBaselineHandles = footprint;
    withBaselineHandles.handles = baseline_.handles;
    if (withBaselineHandles == baseline_ && footprint.handles > baseline_.handles &&
        footprint.handles - baseline_.handles <= lockEventsLeft_) {
        lockEventsLeft_ -= footprint.handles - baseline_.handles;
        std::cout << "A lock kept the event of its first contention; the baseline is now " << footprint << '\n';
        baseline_ = footprint;
    }
    return footprint;
}

} // namespace test
