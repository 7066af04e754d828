// Each kernel request of one whole life fails in turn, in each of the ways that a kernel driver fails a request.

#include "tests/faults/modulelife.h"

#include "driver/kernel/threadrecords.h"
#include "foundation/errors.h"
#include "host/constants.h"
#include "sim/board/control.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace test {
namespace {

/// A life sends about 130 kernel requests; failing more than this many of them takes too long for a run of every test.
constexpr std::int64_t kMostFailedLives = 20;

/// What the kernel driver writes into a record that it refuses.
constexpr ErrorId kRefusal = errors::HardwareUnavailable;

/// The ways a request fails: the call itself, at once or through its completion, or the kernel driver's answer.
struct FailureKind {
    const char* name;
    sim::Fault fault;
};

constexpr FailureKind kKinds[] = {
    {"fails at once", {.windowsError = ERROR_GEN_FAILURE}},
    {"fails on completion", {.windowsError = ERROR_GEN_FAILURE, .pending = true}},
    {"is refused", {.error = kRefusal}},
};

/// Hook threads, the process worker and the browser's threads send requests of their own, and no step hears of their
/// failures, unless the step waits for that thread. A hook thread whose wait for its events fails tells the host,
/// though; one whose wait the kernel driver refuses serves the empty event, and waits again.
void ExpectToldElsewhere(const FailureKind& kind, const sim::StruckRequest& struck, const Outcome& outcome,
                         std::size_t reportsBefore) {
    if (struck.request.code != IOCTL_EVENT_WAIT || kind.fault.error.code != 0 || !outcome.failedStep.empty())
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

/// A failed call reaches the application as such, and a refusal as the kernel driver's error; a failed version request
/// as a kernel driver that does not fit. The answer to an event registration is its id alone, so a refused one leaves
/// the grab without the event that would tell it of its end.
ErrorId ExpectedError(const FailureKind& kind, const sim::LoggedRequest& request) {
    if (request.code == IOCTL_GET_DRIVER_VERSION)
        return errors::DriverVersionMismatch;
    if (kind.fault.error.code == 0)
        return errors::DeviceIoControlFailed;
    const bool registers = request.code == IOCTL_EVENT_REGISTER &&
                           request.As<EventRegisterRecord>().operation == EventRegisterRecord::Operation::Register;
    return registers ? errors::ThreadResourcesUnavailable : kRefusal;
}

void ExpectToldAs(const FailureKind& kind, const sim::StruckRequest& struck, const Outcome& outcome) {
    const ErrorId expected = ExpectedError(kind, struck.request);
    const ErrorId reported{static_cast<std::uint64_t>(outcome.error.code),
                           static_cast<std::uint64_t>(outcome.error.subCodes[0])};
    EXPECT_EQ(reported, expected) << "in " << outcome.failedStep << ": " << reported.code << '/' << reported.subCode;
}

std::string DescribeStruck(const sim::StruckRequest& struck, DWORD application) {
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << struck.request.code
         << (struck.threadId == application ? "" : " on another thread");
    return text.str();
}

/// The browser's threads read the nodes until the browser closes, so a life sends a few requests more or fewer each
/// time, and one of the last may not be sent at all.
TEST_F(Life, EachKernelRequestFailsInTurn) {
    sim::ClearRequestLog();
    ASSERT_EQ(RunLife("the life that counts the requests").failedStep, "");
    const auto requests = static_cast<std::int64_t>(sim::RequestCount());
    const LifeChoice choice = ChooseLives(requests, kMostFailedLives);
    std::cout << "A life sends " << requests << " kernel requests; failed: " << choice.Describe() << '\n';
    const DWORD application = GetCurrentThreadId();
    std::size_t turn = 0;
    for (const std::int64_t k : choice.lives) {
        // The kinds take turns, unless every request is to fail in every way.
        const std::size_t kinds = choice.every ? std::size(kKinds) : 1;
        for (std::size_t n = 0; n < kinds; ++n, ++turn) {
            const FailureKind& kind = kKinds[turn % std::size(kKinds)];
            std::size_t reportsBefore = 0;
            std::size_t sent = 0;
            const auto arm = [&] {
                reportsBefore = sim::HostErrorReports().size();
                sim::ClearRequestLog();
                sim::Fault fault = kind.fault;
                fault.skip = static_cast<int>(k - 1);
                sim::FailRequests(fault);
            };
            const auto struck = [application]() -> std::optional<std::string> {
                const std::optional<sim::StruckRequest> request = sim::LastStruckRequest();
                return request ? std::optional(DescribeStruck(*request, application)) : std::nullopt;
            };
            const auto judge = [&](const Outcome& outcome) {
                const std::optional<sim::StruckRequest> request = sim::LastStruckRequest();
                sim::ClearFault();
                if (!request) {
                    sent = sim::RequestCount();
                    EXPECT_EQ(outcome.failedStep, "") << "A life failed that no fault struck.";
                    return Strike::Missed;
                }
                if (request->threadId != application) {
                    ExpectToldElsewhere(kind, *request, outcome, reportsBefore);
                    return Strike::Untold;
                }
                if (IsThreadObjectOfNewSystem(request->request) && outcome.failedStep.empty())
                    return Strike::Untold;
                ExpectToldAs(kind, *request, outcome);
                return Strike::Told;
            };
            const std::string fault = "kernel request " + std::to_string(k) + " that " + kind.name;
            if (!FailOnce(fault, arm, struck, judge))
                std::cout << fault << " was not sent: that life sent " << sent << '\n';
        }
    }
}

/// A refused wait is served as an empty event, and the hook thread waits again: the frames after it still arrive.
TEST_F(Life, AHookThreadWaitsAgainAfterARefusedWait) {
    constexpr int kWaitsBeforeTheProcess = 3;
    sim::FailRequests({.code = IOCTL_EVENT_WAIT, .skip = kWaitsBeforeTheProcess, .error = kRefusal});
    const Outcome outcome = RunLife("the life with a refused wait", [] {
        return sim::LastStruckRequest() ? std::optional<std::string>("an event wait") : std::nullopt;
    });
    EXPECT_TRUE(sim::ClearFault());
    EXPECT_EQ(outcome.struckStep, "process");
    EXPECT_EQ(outcome.failedStep, "") << outcome.error.code << '/' << outcome.error.subCodes[0];
    EXPECT_EQ(Settle(), baseline_);
}

} // namespace
} // namespace test
