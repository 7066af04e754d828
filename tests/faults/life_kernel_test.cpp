// Each kernel request of one whole life fails in turn.

#include "tests/faults/modulelife.h"

#include "driver/kernel/threadrecords.h"
#include "foundation/errors.h"
#include "host/constants.h"
#include "sim/board/control.h"

#include <algorithm>
#include <iostream>

namespace test {
namespace {

/// A life sends about 130 kernel requests; failing more than this many of them takes too long for a run of every test.
constexpr std::int64_t kMostFailedLives = 20;

/// Hook threads, the process worker and the browser's threads send requests of their own, and no step hears of their
/// failures, unless the step waits for that thread. A hook thread that can no longer wait for its events tells the
/// host, though.
void ExpectToldElsewhere(const sim::StruckRequest& struck, const Outcome& outcome, std::size_t reportsBefore) {
    if (struck.request.code != IOCTL_EVENT_WAIT || !outcome.failedStep.empty())
        return;
    const std::vector<sim::HostError> reports = sim::HostErrorReports();
    EXPECT_TRUE(std::any_of(reports.begin() + static_cast<std::ptrdiff_t>(reportsBefore), reports.end(),
                            [](const sim::HostError& report) { return report.code == errors::DroppedInterrupt.code; }))
        << "A failed event wait was not reported.";
}

/// The application thread's own object for a new system is made when a command first names that system, before the
/// command starts; the start clears the error. The next command makes the object again.
bool IsThreadObjectOfNewSystem(const sim::LoggedRequest& request) {
    if (request.code == IOCTL_CONTEXT_ALLOC)
        return request.As<ContextAllocRecord>().level == kNormalContextLevel;
    return request.code == IOCTL_CONTEXT_CONTROL && request.As<ContextControlRecord>().type == V_TIMEOUT;
}

/// A failed call reaches the application as such; a failed version request as a kernel driver that does not fit.
void ExpectToldAs(const sim::StruckRequest& struck, const Outcome& outcome) {
    const ErrorId expected =
        struck.request.code == IOCTL_GET_DRIVER_VERSION ? errors::DriverVersionMismatch : errors::DeviceIoControlFailed;
    const ErrorId reported{static_cast<std::uint64_t>(outcome.error.code),
                           static_cast<std::uint64_t>(outcome.error.subCodes[0])};
    EXPECT_EQ(reported, expected) << "in " << outcome.failedStep << ": " << reported.code << '/' << reported.subCode;
}

TEST_F(Life, EachKernelRequestFailsInTurn) {
    sim::ClearRequestLog();
    ASSERT_EQ(RunLife().failedStep, "");
    const auto requests = static_cast<std::int64_t>(sim::RequestCount());
    const std::vector<std::int64_t> lives = ChooseLives(requests, kMostFailedLives);
    std::cout << "A life sends " << requests << " kernel requests; failed: " << Describe(lives) << '\n';
    const DWORD application = GetCurrentThreadId();
    for (const std::int64_t k : lives) {
        std::size_t reportsBefore = 0;
        const auto arm = [k, &reportsBefore] {
            reportsBefore = sim::HostErrorReports().size();
            sim::FailRequests({.skip = static_cast<int>(k - 1)});
        };
        const auto strike = [&](const Outcome& outcome) {
            const std::optional<sim::StruckRequest> struck = sim::LastStruckRequest();
            sim::ClearFault();
            if (!struck)
                return Strike::Missed;
            if (struck->threadId != application) {
                ExpectToldElsewhere(*struck, outcome, reportsBefore);
                return Strike::Untold;
            }
            if (IsThreadObjectOfNewSystem(struck->request))
                return Strike::Untold;
            ExpectToldAs(*struck, outcome);
            return Strike::Told;
        };
        const auto struck = [] { return sim::LastStruckRequest().has_value(); };
        EXPECT_TRUE(FailOnce("kernel request " + std::to_string(k), arm, struck, strike))
            << "Kernel request " << k << " was never sent.";
    }
}

} // namespace
} // namespace test
