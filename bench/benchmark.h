#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

namespace bench {

/// Makes a benchmark known to `scripts/bench`: `const bench::Benchmark kName("name", Run);` at file scope. A benchmark
/// that cannot measure throws a standard exception.
struct Benchmark {
    Benchmark(std::string_view name, void (*run)());
};

/// Prints the line `name value`.
void Report(std::string_view name, double value);

/// The median of several runs of a measurement, after one run to warm up.
double Median(const std::function<double()>& measure);

/// The median time of one call in nanoseconds, taken over batches of `calls`.
template <typename Action>
double NanosecondsPerCall(std::int64_t calls, Action action) {
    return Median([&] {
        const auto start = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < calls; ++i)
            action();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        return elapsed.count() / static_cast<double>(calls);
    });
}

/// The baseline of the command path: entering and leaving an uncontended critical section.
double LockPairNanoseconds();

} // namespace bench
