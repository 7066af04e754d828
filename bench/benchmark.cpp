#include "bench/benchmark.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr std::size_t kRuns = 9;
constexpr std::int64_t kLockPairsPerRun = 1'000'000;

std::map<std::string, void (*)()>& Benchmarks() {
    static std::map<std::string, void (*)()> benchmarks;
    return benchmarks;
}

bool Run(const std::string& name) {
    const auto found = Benchmarks().find(name);
    if (found == Benchmarks().end()) {
        std::fprintf(stderr, "There is no benchmark %s. There are:\n", name.c_str());
        for (const auto& [known, run] : Benchmarks())
            std::fprintf(stderr, "  %s\n", known.c_str());
        return false;
    }
    try {
        found->second();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s failed: %s\n", name.c_str(), error.what());
        return false;
    }
}

} // namespace

Benchmark::Benchmark(std::string_view name, void (*run)()) {
    Benchmarks().emplace(name, run);
}

void Report(std::string_view name, double value) {
    std::printf("%s %.2f\n", std::string(name).c_str(), value);
    std::fflush(stdout);
}

double Median(const std::function<double()>& measure) {
    measure();
    std::array<double, kRuns> values{};
    std::ranges::generate(values, measure);
    std::ranges::sort(values);
    return values[kRuns / 2];
}

double LockPairNanoseconds() {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    const double time = NanosecondsPerCall(kLockPairsPerRun, [&] {
        EnterCriticalSection(&section);
        LeaveCriticalSection(&section);
    });
    DeleteCriticalSection(&section);
    return time;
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
    return std::ranges::all_of(names, bench::Run) ? 0 : 1;
}
