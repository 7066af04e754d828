// Each host allocation of one whole life fails in turn.

#include "tests/faults/modulelife.h"

#include "host/constants.h"
#include "sim/board/control.h"

#include <iostream>

namespace test {
namespace {

/// A life makes about twenty host allocations: each of them fails once.
constexpr std::int64_t kMostFailedLives = 40;

/// The allocations whose failure the module rides out, because nobody asked for what they would make.
std::string WhyItMaySucceed(const Outcome& outcome, DWORD applicationThread) {
    const sim::StruckHostAllocation struck = sim::LastStruckHostAllocation();
    const bool onApplicationThread = struck.threadId == applicationThread;
    if (onApplicationThread && struck.objectType == V_SYSTEM && outcome.struckStep == "system allocation")
        return "the board system does without its host-memory system, and asks for it again when it needs one";
    if (!onApplicationThread && struck.objectType == V_THREAD &&
        (outcome.struckStep == "browser open" || outcome.struckStep == "browser close"))
        return "the node-map snapshot that publishing starts reports its failed nodes to the browser client";
    return {};
}

TEST_F(Life, EachHostAllocationFailsInTurn) {
    // The host counts no allocations, so a life's number of them is the last one whose failure strikes.
    const auto strikes = [this](std::int64_t n) {
        sim::FailHostAllocation(n);
        RunLife();
        const bool struck = !sim::IsHostAllocationFailureArmed();
        sim::FailHostAllocation(0);
        return struck;
    };
    std::int64_t above = 1;
    while (strikes(above))
        above *= 2;
    std::int64_t allocations = above / 2;
    while (above - allocations > 1) {
        const std::int64_t middle = (allocations + above) / 2;
        (strikes(middle) ? allocations : above) = middle;
    }
    ASSERT_EQ(Settle(), baseline_) << "after the count of allocations";
    const std::vector<std::int64_t> lives = ChooseLives(allocations, kMostFailedLives);
    std::cout << "A life makes " << allocations << " host allocations; failed: " << Describe(lives) << '\n';
    const DWORD applicationThread = GetCurrentThreadId();
    for (const std::int64_t k : lives) {
        const auto struck = [] { return !sim::IsHostAllocationFailureArmed(); };
        const auto judge = [&](const Outcome& outcome) {
            if (!struck())
                return Strike::Missed;
            const std::string why = outcome.failedStep.empty() ? WhyItMaySucceed(outcome, applicationThread) : "";
            if (why.empty())
                return Strike::Told;
            std::cout << "As meant: " << why << '\n';
            return Strike::Untold;
        };
        const bool hit = FailOnce(
            "host allocation " + std::to_string(k), [k] { sim::FailHostAllocation(k); }, struck, judge);
        EXPECT_TRUE(hit) << "Host allocation " << k << " was never made.";
        sim::FailHostAllocation(0);
    }
}

} // namespace
} // namespace test
