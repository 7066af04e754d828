#pragma once

// One whole life of the module, from the system's allocation to its free, for tests that make each kernel request or
// host allocation fail in turn. Each failed life must report its failure, leave nothing behind and let the next work.

#include "tests/support/simulation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace test {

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
    sim::HostError error;
    bool allocationMatchesError = true; ///< An allocation gave an id exactly when it reported no error.
};

/// The objects of one life. Each step is one application call, and the life stops at the first that reports an error.
class ModuleLife {
public:
    /// `struck` tells whether the fault of the life has struck by now.
    ModuleLife(std::wstring dcf, std::function<bool()> struck) : dcf_(std::move(dcf)), struck_(std::move(struck)) {}

    Outcome Run();

private:
    /// An allocation tells whether it gave an id.
    using Step = std::pair<const char*, std::function<std::optional<bool>()>>;

    std::vector<Step> Steps();
    bool AllocBuffer();
    std::optional<bool> ReadTimeoutFeature();
    void Free();

    const std::wstring dcf_;
    const std::function<bool()> struck_;
    VyxSystem system_;
    VyxDigitizer digitizer_;
    std::vector<VyxBuffer> buffers_;
};

/// The lives of one kind of fault, 1 to `count`: at most `most` of them, by a stride with a seeded offset.
std::vector<std::int64_t> ChooseLives(std::int64_t count, std::int64_t most);

/// The chosen lives as a list for the log.
std::string Describe(const std::vector<std::int64_t>& lives);

/// Runs a clean life first: it loads the module and makes what the module keeps until it is unloaded. Its footprint is
/// the baseline every later life must return to.
class Life : public Simulation {
protected:
    Life();

    void SetUp() override;

    Outcome RunLife(const std::function<bool()>& struck = [] { return false; }) const {
        return ModuleLife(dcf_, struck).Run();
    }

    static std::string Texts();

    /// How a fault struck a life.
    enum class Strike {
        Missed,
        Told,   ///< A step must report it.
        Untold, ///< Where no step hears of it; the life must still leave nothing behind.
    };

    /// Runs one life under a fault that `arm` sets, and then a clean one. `struck` tells whether the fault has struck
    /// by now, and `judge` how the failed life must have ended. False when the fault did not strike.
    bool FailOnce(const std::string& fault, const std::function<void()>& arm, const std::function<bool()>& struck,
                  const std::function<Strike(const Outcome&)>& judge);

    /// The footprint once it is back at the baseline, or at the end of the patience. Host threads that have been freed
    /// end on their own, and nothing tells when.
    Footprint Settle();

    TempFolder folder_;
    std::wstring dcf_;
    Footprint baseline_;
    /// Each of our modules links a thread runtime of its own, whose lock of the thread list makes an event the first
    /// time two threads meet on it, and keeps it to the end of the process. The baseline takes in one per module.
    int lateRuntimeEvents_ = 0;
};

} // namespace test
