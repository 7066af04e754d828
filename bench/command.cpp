// The fixed cost of a command: the cheapest one, through the export, and its share beside the lock that it must take.

#include "bench/benchmark.h"
#include "bench/hostcheck.h"
#include "bench/moduleentry.h"

#include <stdexcept>

namespace {

constexpr std::int64_t kCallsPerBatch = 200'000;

/// Every command finds the calling thread's context under the driver's global lock; the driver's own inquiries take
/// no other.
constexpr int kLockPairsPerCommand = 1;

struct CommandRun {
    double command = 0;
    double lockPair = 0;

    double Locks() const { return kLockPairsPerCommand * lockPair; }
    /// What is left of the command without its locks.
    double Own() const { return command - Locks(); }
    double OwnShare() const { return Own() / command; }
};

void Run() {
    const VyxApplication application(bench::Checked(VappAlloc(nullptr, V_DEFAULT)));
    double version = 0;
    CommandBlock block =
        sim::Command(CommandCode::DriverInquire).Integers(V_DRIVER_VERSION, 0).Pointer(&version).Block();
    const auto runs = bench::Runs([&] {
        return CommandRun{bench::EntryBatchNanoseconds(block, kCallsPerBatch),
                          bench::LockPairBatchNanoseconds(kCallsPerBatch)};
    });
    if (version == 0)
        throw std::runtime_error("The command has not answered.");
    bench::Report("command_ns", bench::Median(runs, &CommandRun::command));
    bench::Report("command_locks_ns", bench::Median(runs, &CommandRun::Locks));
    bench::Report("command_own_ns", bench::Median(runs, &CommandRun::Own));
    bench::Report("command_own_share", bench::Median(runs, &CommandRun::OwnShare));
}

const bench::Benchmark kCommand("command", Run);

} // namespace
