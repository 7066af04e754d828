/*
 * Keeps a table of benchmarks by name, runs those asked for, or all of them, and turns the outcome
 * into an exit code. Benchmark objects at file scope fill the table before wmain reads it. Misses
 * counted by Report and exceptions caught by Run meet in one shared Verdict, so neither keeps the
 * next benchmark from running. Conclude reads those counts and so must come last.
 */
#include "bench/benchmark.h"

#include "bench/limits.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr std::int64_t kLockPairsPerRun = 1'000'000;

// The local static is built on first use, so a Benchmark object in another source file can
// register whatever the order in which globals are initialized.
std::map<std::string, void (*)()>& Benchmarks() {
    static std::map<std::string, void (*)()> benchmarks;
    return benchmarks;
}

/// The figures of this run that are outside their limits, and the benchmarks that could not measure.
struct Verdict {
    int missed = 0;
    int failed = 0;
};

Verdict& ThisRun() {
    static Verdict verdict;
    return verdict;
}

void Fail(const std::string& name, const char* reason) {
    // Figures still buffered in stdout would otherwise appear after this message when both streams
    // share a destination.
    std::fflush(stdout);
    std::fprintf(stderr, "%s failed: %s\n", name.c_str(), reason);
    ++ThisRun().failed;
}

void Run(const std::string& name) {
    try {
        Benchmarks().at(name)();
    } catch (const std::exception& error) {
        Fail(name, error.what());
    } catch (...) {
        Fail(name, "an unknown exception");
    }
}

/// Names that are not benchmarks are refused before anything runs: a run of several minutes should not end on a typo.
bool AreBenchmarks(const std::vector<std::string>& names) {
    bool known = true;
    for (const std::string& name : names) {
        if (!Benchmarks().contains(name)) {
            std::fprintf(stderr, "There is no benchmark %s.\n", name.c_str());
            known = false;
        }
    }
    if (!known) {
        std::fprintf(stderr, "Name benchmarks, not the figures that they print. There are:\n");
        for (const auto& [name, run] : Benchmarks())
            std::fprintf(stderr, "  %s\n", name.c_str());
    }
    return known;
}

/// Tells what went wrong, and gives the program's exit code.
int Conclude() {
    const auto [missed, failed] = ThisRun();
    if (missed == 0 && failed == 0)
        return 0;
    std::fflush(stdout);
    std::fprintf(stderr, "Figures outside their limits: %d. Benchmarks that failed: %d.\n", missed, failed);
    return 1;
}

} // namespace

Benchmark::Benchmark(std::string_view name, void (*run)()) {
    // An existing entry is kept: of two benchmarks with the same name, the first registered stays.
    Benchmarks().emplace(name, run);
}

void Report(std::string_view name, double value) {
    const std::string figure(name);
    std::printf("%s %.2f\n", figure.c_str(), value);
    // The unrounded value is compared: 0.902 against a limit of at most 0.9 prints as 0.90 and
    // still misses. A figure without a limit cannot miss.
    if (const std::optional<Limit> limit = FindLimit(name); limit && !limit->Holds(value)) {
        std::printf("MISS %s %.2f: must be %s\n", figure.c_str(), value, limit->Describe().c_str());
        ++ThisRun().missed;
    }
    std::fflush(stdout);
}

double Median(const std::function<double()>& measure) {
    measure();
    std::array<double, kRuns> values{};
    std::ranges::generate(values, measure);
    std::ranges::sort(values);
    // Index 4 of nine sorted values has four on either side, so a few disturbed runs hardly move
    // it.
    return values[kRuns / 2];
}

double LockPairBatchNanoseconds(std::int64_t pairs) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    const double time = BatchNanoseconds(pairs, [&] {
        EnterCriticalSection(&section);
        LeaveCriticalSection(&section);
    });
    DeleteCriticalSection(&section);
    return time;
}

double LockPairNanoseconds() {
    return Median([] { return LockPairBatchNanoseconds(kLockPairsPerRun); });
}

} // namespace bench

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> names;
    for (const std::wstring_view name : std::vector(argv + 1, argv + argc))
        names.emplace_back(name.begin(), name.end());
    if (names.empty()) {
        for (const auto& [name, run] : bench::Benchmarks())
            names.push_back(name);
    }
    // Exit code 2 tells that nothing ran; 1 stands for missed figures or failed benchmarks.
    if (!bench::AreBenchmarks(names))
        return 2;
    std::ranges::for_each(names, bench::Run);
    return bench::Conclude();
}
