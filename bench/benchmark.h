#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace bench {

/// Makes a benchmark known to `scripts/bench`: `const bench::Benchmark kName("name", Run);` at file scope. A benchmark
/// that cannot measure throws a standard exception.
struct Benchmark {
    Benchmark(std::string_view name, void (*run)());
};

/// Prints the line `name value`, and after it the line `MISS name value: must be ...` when the figure is outside its
/// limit; the program then ends with a failure once every benchmark has run.
void Report(std::string_view name, double value);

/// How many runs a median is taken of, after one run to warm up.
inline constexpr std::size_t kRuns = 9;

/// The median of several runs of a measurement, after one run to warm up.
double Median(const std::function<double()>& measure);

/// The median of one field of several runs.
template <typename Run, typename Field>
double Median(std::array<Run, kRuns> runs, Field field) {
    std::ranges::sort(runs, {}, field);
    return std::invoke(field, runs[kRuns / 2]);
}

/// Several runs of a measurement, after one run to warm up. A figure that is one measurement less others takes all of
/// them in each run, one after the other, so that a change in the machine's load meets them alike.
template <typename Measure>
auto Runs(Measure measure) {
    measure();
    std::array<decltype(measure()), kRuns> runs{};
    std::ranges::generate(runs, measure);
    return runs;
}

/// The time of one call in nanoseconds, over one batch of `calls`.
template <typename Action>
double BatchNanoseconds(std::int64_t calls, Action action) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < calls; ++i)
        action();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(calls);
}

/// The median time of one call in nanoseconds, taken over batches of `calls`.
template <typename Action>
double NanosecondsPerCall(std::int64_t calls, Action action) {
    return Median([&] { return BatchNanoseconds(calls, action); });
}

/// The baseline of the command path: entering and leaving an uncontended critical section, over a batch of `pairs`.
double LockPairBatchNanoseconds(std::int64_t pairs);

/// The median of that over batches of a million.
double LockPairNanoseconds();

} // namespace bench
