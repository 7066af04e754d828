// Each host allocation of one whole life fails in turn.

#include "tests/faults/modulelife.h"

#include "foundation/errors.h"
#include "host/constants.h"
#include "sim/board/control.h"

#include <iostream>
#include <sstream>

namespace test {
namespace {

/// A life makes about twenty host allocations: each of them fails once.
constexpr std::int64_t kMostFailedLives = 40;

/// What the host reports itself when it has no resources for an object.
constexpr ErrorId kHostOutOfResources{V_ERROR_OUT_OF_RESOURCES, 0};

/// The error that a failed allocation of an object type gives the step during which it fails.
struct ExpectedFailure {
    const char* step;
    std::int64_t objectType;
    ErrorId error;
};

/// The host's own allocations report the host's error, and so do the module's where it passes the failure on.
constexpr ExpectedFailure kExpectedFailures[] = {
    {"system allocation", V_SYSTEM, kHostOutOfResources},
    {"system allocation", V_HOOK_EVENT, errors::HookObjectsUnavailable},
    {"system allocation", V_THREAD, errors::HookThreadUnavailable},
    {"digitizer allocation", V_DIGITIZER, kHostOutOfResources},
    {"digitizer allocation", V_IMAGE, errors::InternalGrabBufferAllocFailed},
    {"digitizer allocation", V_HOOK_EVENT, errors::HookObjectsUnavailable},
    {"digitizer allocation", V_THREAD, errors::HookThreadUnavailable},
    {"buffer allocation", V_IMAGE, kHostOutOfResources},
    {"process", V_THREAD, errors::WatchdogThreadFailed},
    {"browser open", V_THREAD, errors::WebSocketInitFailed},
};

void ExpectToldAs(const Outcome& outcome, std::int64_t objectType) {
    EXPECT_EQ(outcome.failedStep, outcome.struckStep) << "The failure was told in another step.";
    const auto* expected = std::ranges::find_if(kExpectedFailures, [&](const ExpectedFailure& failure) {
        return failure.step == outcome.struckStep && failure.objectType == objectType;
    });
    const ErrorId reported{static_cast<std::uint64_t>(outcome.error.code),
                           static_cast<std::uint64_t>(outcome.error.subCodes[0])};
    if (expected == std::end(kExpectedFailures))
        ADD_FAILURE() << "No error is expected of type 0x" << std::hex << objectType << " in " << outcome.struckStep;
    else
        EXPECT_EQ(reported, expected->error) << "reported " << reported.code << '/' << reported.subCode;
}

std::string DescribeStruck(DWORD applicationThread) {
    const sim::StruckHostAllocation struck = sim::LastStruckHostAllocation();
    std::ostringstream text;
    text << "type 0x" << std::hex << struck.objectType
         << (struck.threadId == applicationThread ? "" : " on another thread");
    return text.str();
}

/// The allocations whose failure the module rides out, because nobody asked for what they would make.
std::string WhyItMaySucceed(const Outcome& outcome, DWORD applicationThread) {
    const sim::StruckHostAllocation struck = sim::LastStruckHostAllocation();
    const bool onApplicationThread = struck.threadId == applicationThread;
    if (onApplicationThread && struck.objectType == V_SYSTEM && outcome.struckStep == "system allocation")
        return "the board system does without its host-memory system, and asks for it again when it needs one";
    if (!onApplicationThread && struck.objectType == V_THREAD &&
        (outcome.struckStep == "browser open" || outcome.struckStep == "browser snapshots"))
        return "the node-map snapshot that publishing starts reports its failed nodes to the browser client";
    return {};
}

TEST_F(Life, EachHostAllocationFailsInTurn) {
    // The host counts no allocations, so a life's number of them is the last one whose failure strikes.
    const auto strikes = [this](std::int64_t n) {
        sim::FailHostAllocation(n);
        RunLife("the life that counts the allocations");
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
    const LifeChoice choice = ChooseLives(allocations, kMostFailedLives);
    std::cout << "A life makes " << allocations << " host allocations; failed: " << choice.Describe() << '\n';
    const DWORD applicationThread = GetCurrentThreadId();
    for (const std::int64_t k : choice.lives) {
        const auto struck = [applicationThread]() -> std::optional<std::string> {
            if (sim::IsHostAllocationFailureArmed())
                return std::nullopt;
            return DescribeStruck(applicationThread);
        };
        const auto judge = [&](const Outcome& outcome) {
            if (sim::IsHostAllocationFailureArmed())
                return Strike::Missed;
            const std::string why = outcome.failedStep.empty() ? WhyItMaySucceed(outcome, applicationThread) : "";
            if (why.empty()) {
                ExpectToldAs(outcome, sim::LastStruckHostAllocation().objectType);
                return Strike::Told;
            }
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
