// The fixed cost of a command: the cheapest one, through the export, in uncontended lock pairs.

#include <stdexcept>

#include "bench/benchmark.h"
#include "bench/hostcheck.h"
#include "foundation/uniquehandle.h"
#include "sim/host/hostcontrol.h"

namespace {

void Run() {
    const VyxApplication application(bench::Checked(VappAlloc(nullptr, V_DEFAULT)));
    // The export is looked up once, outside the timed calls, so that they hold the command alone.
    const auto decode =
        FindExport<std::remove_pointer_t<CommandDecoderFunction>>(sim::LoadModule(), "VDDirureRaCommandDecoder");
    if (decode == nullptr) {
        throw std::runtime_error("The module cannot be loaded.");
    }

    double version = 0;
    CommandBlock block =
        sim::Command(CommandCode::DriverInquire).Integers(V_DRIVER_VERSION, 0).Pointer(&version).Block();
    // One block serves every call, so the status checked below is the one that stands after the
    // last of them.
    const double nanoseconds = bench::NanosecondsPerCall(1'000'000, [&] { decode(&block); });
    if (block.status != command_status::kSuccess || version == 0) {
        throw std::runtime_error("The command has failed.");
    }
    bench::Report("command_ns", nanoseconds);
    // The quotient takes out the machine's speed: 90 ns beside a lock pair of 30 ns gives 3. The
    // lock is measured after the command, in batches of its own.
    bench::Report("command_vs_lock", nanoseconds / bench::LockPairNanoseconds());
}

const bench::Benchmark kCommandVsLock("command_vs_lock", Run);

} // namespace
