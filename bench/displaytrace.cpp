#include "bench/benchmark.h"
#include "display/vyxdx/head/displaytracer.h"

namespace {

/// What the entry and exit of a display-library operation cost while tracing is off.
void Run() {
    const double nanoseconds = bench::NanosecondsPerCall(10'000'000, [] {
        TracedCall trace("Bench::Operation");
        trace.Exit(DisplayStatus::Ok);
    });
    bench::Report("display_trace_off_ns", nanoseconds);
    bench::Report("display_trace_off_to_lock_pair", nanoseconds / bench::LockPairNanoseconds());
}

const bench::Benchmark kDisplayTrace("display_trace", Run);

} // namespace
