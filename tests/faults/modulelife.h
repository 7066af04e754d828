#pragma once

// One whole life of the module, from the system's allocation to its free, for tests that make each kernel request or
// host allocation fail in turn. Each failed life must report its failure, leave nothing behind and let the next work.

#include "tests/faults/boundedrun.h"
#include "tests/support/simulation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// `TARVIK_FAULT_LIVES=N` fails at most N of the requests or allocations of a life, for a longer run; "all", or an N
/// that is at least their number, fails every one of them in turn, a kernel request in each way it can fail.
/// `TARVIK_FAULT_SEED=N` moves the stride that chooses the lives of a shorter run.
inline constexpr const char* kFaultLivesVariable = "TARVIK_FAULT_LIVES";
inline constexpr const char* kFaultSeedVariable = "TARVIK_FAULT_SEED";

/// What the process holds between lives.
struct Footprint {
    int handles = 0; ///< Events apart.
    int events = 0;
    std::string threads;
    std::size_t hostObjects = 0;
    std::string kernelObjects;

    static Footprint Take();

    friend bool operator==(const Footprint&, const Footprint&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Footprint& footprint);
};

/// How a life ended.
struct Outcome {
    std::string failedStep; ///< Empty when every step succeeded.
    std::string struckStep; ///< The step during which the fault struck; empty when it did not.
    std::string struckWhat; ///< What the fault struck, as the life's `struck` described it.
    sim::HostError error;
    bool allocationMatchesError = true; ///< An allocation gave an id exactly when it reported no error.
};

/// The objects of one life. Each step is one application call, and the life stops at the first that reports an error.
class ModuleLife {
public:
    /// Describes what the fault of the life has struck by now; empty while it has not.
    using Struck = std::function<std::optional<std::string>()>;

    /// `watch` ends the process when a step hangs, and names the step and the life's `name`.
    ModuleLife(std::wstring dcf, Struck struck, StepWatch& watch, std::string name)
        : dcf_(std::move(dcf)), struck_(std::move(struck)), watch_(watch), name_(std::move(name)) {}

    Outcome Run();

private:
    /// An allocation tells whether it gave an id.
    using Step = std::pair<const char*, std::function<std::optional<bool>()>>;

    std::vector<Step> Steps();
    bool AllocBuffer();
    std::optional<bool> ReadTimeoutFeature();
    void WaitForSnapshots() const;
    void Free();

    const std::wstring dcf_;
    const Struck struck_;
    StepWatch& watch_;
    const std::string name_;
    VyxSystem system_;
    VyxDigitizer digitizer_;
    std::vector<VyxBuffer> buffers_;
    std::set<DWORD> threadsBeforeBrowser_;
    std::size_t hostThreadsBeforeBrowser_ = 0;
};

/// The lives of one kind of fault, each numbered by the request or allocation that fails in it.
struct LifeChoice {
    std::vector<std::int64_t> lives;
    bool every = false;     ///< Every life in turn, as the environment asked.
    std::uint32_t seed = 0; ///< Of the stride's offset.

    /// The chosen lives as a list for the log.
    std::string Describe() const;
};

/// Lives 1 to `count`: at most `most` of them by a stride with a seeded offset, unless the environment asks otherwise.
LifeChoice ChooseLives(std::int64_t count, std::int64_t most);

/// Runs a clean life first: it loads the module and makes what the module keeps until it is unloaded. Its footprint is
/// the baseline every later life must return to.
class Life : public Simulation {
protected:
    Life();

    void SetUp() override;

    Outcome RunLife(
        const std::string& name, const ModuleLife::Struck& struck = [] { return std::nullopt; }) {
        return ModuleLife(dcf_, struck, watch_, name).Run();
    }

    static std::string Texts();

    /// How a fault struck a life.
    enum class Strike {
        Missed,
        Told,   ///< A step must report it.
        Untold, ///< Where no step hears of it; the life must still leave nothing behind.
    };

    /// Runs one life under a fault that `arm` sets, and then a clean one. `struck` describes what the fault has struck
    /// by now, and `judge` how the failed life must have ended. False when the fault did not strike.
    bool FailOnce(const std::string& fault, const std::function<void()>& arm, const ModuleLife::Struck& struck,
                  const std::function<Strike(const Outcome&)>& judge);

    /// The footprint once it is back at the baseline, or at the end of the patience. Host threads that have been freed
    /// end on their own, so it waits for the end of each thread that the baseline does not hold.
    Footprint Settle();

    StepWatch watch_; ///< Runs from before the baseline to the end of the test.
    TempFolder folder_;
    std::wstring dcf_;
    Footprint baseline_;
    std::set<DWORD> baselineThreads_;
    /// Each of our modules links a thread runtime of its own, whose lock of the thread list makes an event the first
    /// time two threads meet on it, and keeps it to the end of the process. The baseline takes in one per module.
    int lateRuntimeEvents_ = 0;
};

} // namespace test
