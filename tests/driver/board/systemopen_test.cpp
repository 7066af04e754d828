#include <gmock/gmock.h>

#include <future>
#include <thread>

#include "driver/kernel/threadrecords.h"
#include "foundation/errors.h"
#include "foundation/tracering.h"
#include "sim/board/control.h"
#include "sim/common/patch.h"
#include "sim/companions/logviewer/logviewer.h"
#include "tests/support/logviewer.h"
#include "tests/support/sandbox.h"
#include "tests/support/simulation.h"

namespace {

using namespace testing;
using test::FailedWith;
using test::NoError;

class SystemOpen : public test::Simulation {
protected:
    static SystemOpenRecord LastOpenRequest() { return sim::Requests<SystemOpenRecord>().back(); }
};

TEST_F(SystemOpen, SendsItsRequestsInOrder) {
    const VyxSystem system = AllocSystem(V_DEV0, V_NO_SLEEP_WARNING);
    ASSERT_TRUE(NoError());
    std::vector<std::uint32_t> codes;
    for (const sim::LoggedRequest& request : sim::RequestLog()) {
        codes.push_back(request.code);
    }
    codes.resize(4);
    EXPECT_THAT(codes,
                ElementsAre(IOCTL_GET_DRIVER_VERSION, IOCTL_SYSTEM_OPEN, IOCTL_CONTEXT_ALLOC, IOCTL_SYSTEM_INQUIRE));

    const SystemOpenRecord request = LastOpenRequest();
    EXPECT_EQ(request.processId, GetCurrentProcessId());
    EXPECT_EQ(request.initFlags, V_NO_SLEEP_WARNING);
    EXPECT_EQ(request.subsystemId, kBoardSubsystemId);
    EXPECT_EQ(request.hasKernelApi, 0U);
    EXPECT_EQ(sim::Requests<ContextAllocRecord>().front().level, 8);
    EXPECT_EQ(VsysInquire(system, V_DEFAULT_PITCH_BYTE_MULTIPLE), 32);
}

TEST_F(SystemOpen, NumbersTheBoardsPastForeignCardsAndReusesSystemNumbers) {
    sim::SetBoards({{.subsystemId = 1}, {.serialNumber = "first"}, {.serialNumber = "second"}});
    VyxSystem first = AllocSystem(V_DEV0);
    const std::uint64_t firstBase = LastOpenRequest().boardMemoryBase;
    const VyxSystem second = AllocSystem(V_DEV1);
    EXPECT_NE(LastOpenRequest().boardMemoryBase, firstBase);
    EXPECT_EQ(LastOpenRequest().deviceIndex, 1U);
    EXPECT_EQ(test::InquireText(VsysInquire, first, V_SERIAL_NUMBER), L"first");
    EXPECT_EQ(test::InquireText(VsysInquire, second, V_SERIAL_NUMBER), L"second");

    first.Reset();
    EXPECT_EQ(sim::SendRawCommand(sim::Command(CommandCode::Command0008, 1)), 0xFFFF);
    EXPECT_EQ(sim::SendRawCommand(sim::Command(CommandCode::Command0008, 2)), 0);
    EXPECT_EQ(sim::DriverNumber(AllocSystem(V_DEV0)), 1);
}

TEST_F(SystemOpen, FailsOnAnUnusableBoardAndLeavesNothingOpen) {
    const struct {
        sim::BoardConfig board;
        ErrorId error;
        VYX_INT deviceNumber = V_DEV0;
    } cases[] = {
        {{}, errors::SystemNotFound, V_DEV1},
        {{}, errors::PciIndexNotFound, -1},
        {{.subsystemId = 1}, errors::SystemNotFound},
        {{.driverInstalled = false}, errors::SystemNotFound},
    };
    for (const auto& [board, error, deviceNumber] : cases) {
        sim::SetBoards({board});
        EXPECT_FALSE(AllocSystem(deviceNumber));
        EXPECT_TRUE(FailedWith(error));
        EXPECT_EQ(sim::DescribeLiveObjects(), "");
    }
}

TEST_F(SystemOpen, NamesACountOfVideoDevicesThatItCannotDrive) {
    constexpr std::int64_t kExplained = 5;
    for (const std::uint32_t count : {0U, 4U}) {
        sim::SetBoards({{.parameters = SystemParameterBlock{.videoDeviceCount = count}}});
        EXPECT_FALSE(AllocSystem());
        EXPECT_TRUE(FailedWith(errors::SystemNotFound.code, kExplained));
        EXPECT_THAT(test::ErrorTexts(), HasSubstr(L"reported " + std::to_wstring(count) + L" video devices"));
        EXPECT_EQ(sim::DescribeLiveObjects(), "");
    }
}

TEST_F(SystemOpen, TalksNoFurtherToAKernelDriverOfAnotherVersionUnlessToldTo) {
    sim::SetBoards({{.driverVersion = kKernelDriverVersion + 1}});
    EXPECT_FALSE(AllocSystem());
    EXPECT_TRUE(FailedWith(errors::DriverVersionMismatch));
    EXPECT_EQ(sim::RequestCount(), 1U);
    EXPECT_EQ(sim::DescribeLiveObjects(), "");

    sim::UnloadModule();
    test::WriteSetting(L"Driver", L"CheckDriverAndDLLVersion", 0);
    EXPECT_TRUE(AllocSystem());
}

TEST_F(SystemOpen, ReportsTheErrorOfTheRequestThatFailed) {
    const std::pair<sim::Fault, ErrorId> cases[] = {
        {{.code = IOCTL_GET_DRIVER_VERSION}, errors::DriverVersionMismatch},
        {{.code = IOCTL_SYSTEM_OPEN, .windowsError = 0}, errors::DriverVersionMismatch},
        {{.code = IOCTL_CONTEXT_ALLOC}, errors::DeviceIoControlFailed},
        {{.code = IOCTL_SYSTEM_INQUIRE, .error = errors::CommandAborted}, errors::CommandAborted},
        {{.code = IOCTL_SYSTEM_OPEN, .error = errors::AspmEnabled}, errors::AspmEnabled},
    };
    for (const auto& [fault, error] : cases) {
        sim::FailRequests(fault);
        EXPECT_FALSE(AllocSystem());
        EXPECT_TRUE(FailedWith(error));
        EXPECT_EQ(test::ReadRegistryDword(HKEY_CURRENT_USER, test::kRuntimeKey + L"\\Controls\\VYXConfig",
                                          L"ASPMPageRequest") == 1U,
                  error == errors::AspmEnabled);
    }
}

TEST_F(SystemOpen, LeaksNothingWhicheverRequestFailsAndSucceedsOnRetry) {
    const std::size_t hostObjects = sim::LiveHostObjects().size();
    int skip = 0;
    for (bool struck = true; struck; ++skip) {
        SCOPED_TRACE(skip);
        sim::FailRequests({.skip = skip});
        VyxSystem system = AllocSystem();
        EXPECT_EQ(system.Get() != 0, static_cast<bool>(NoError()));
        struck = sim::ClearFault();
        system.Reset();
        EXPECT_EQ(sim::DescribeLiveObjects(), "");
        EXPECT_EQ(sim::LiveHostObjects().size(), hostObjects);
        ASSERT_TRUE(AllocSystem());
    }
    EXPECT_GT(skip, 5);
}

TEST_F(SystemOpen, IsUndoneByAnotherThreadWhileTheFirstLivesOrAfterItHasEnded) {
    VyxSystem system = AllocSystem();
    std::jthread([&] { system.Reset(); });
    EXPECT_EQ(sim::DescribeLiveObjects(), "");
    std::jthread([&] { system = AllocSystem(); });
    EXPECT_EQ(VsysInquire(system, V_TIMEOUT), 20);
}

TEST_F(SystemOpen, DoesNotDeadlockWithThreadsThatComeAndGo) {
    sim::SetBoards({{}, {}, {}});
    const VyxSystem steady = AllocSystem(V_DEV2);
    const std::jthread visitors([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            std::jthread([&] { EXPECT_EQ(VsysInquire(steady, V_TIMEOUT), 20); });
        }
    });
    const auto cycle = [](VYX_INT deviceNumber) {
        for (int i = 0; i < 15; ++i) {
            EXPECT_TRUE(AllocSystem(deviceNumber));
        }
    };
    const std::jthread first(cycle, V_DEV0), second(cycle, V_DEV1);
}

TEST_F(SystemOpen, TakesADisplayAsItsOwnOnlyStrictlyInsideItsMemory) {
    AllocSystem();
    const std::uint64_t base = LastOpenRequest().boardMemoryBase;
    VappControl(V_DEFAULT, V_DISPLAY_DIRECTX_VERSION, 7);
    sim::AddHostDisplay(base);
    sim::AddHostDisplay(base + kBoardMemoryWindowSize);
    EXPECT_TRUE(AllocSystem());
    sim::AddHostDisplay(base + 1);
    EXPECT_FALSE(AllocSystem());
    EXPECT_TRUE(FailedWith(errors::DirectX9Required));
}

std::vector<EXECUTION_STATE> powerRequests;

EXECUTION_STATE WINAPI RefuseAwayMode(EXECUTION_STATE state) {
    powerRequests.push_back(state);
    return (state & ES_AWAYMODE_REQUIRED) != 0 ? 0 : ES_CONTINUOUS;
}

TEST_F(SystemOpen, KeepsTheMachineAwakeUnlessToldNotTo) {
    for (const int setting : {0, 1}) {
        sim::UnloadModule();
        test::WriteSetting(L"Driver", L"RegisterPowerRequest", setting);
        sim::RedirectImport(sim::LoadModule(), "SetThreadExecutionState", RefuseAwayMode);
        AllocSystem();
    }
    EXPECT_THAT(powerRequests, ElementsAre(0x80000041, 0x80000001, 0x80000000));
}

TEST_F(SystemOpen, StartsTheLogViewerAndTracesIntoTheKernelsRing) {
    const test::LogViewerCloser closer;
    sim::SetBoards({{.parameters = SystemParameterBlock{.traceHandOff = 1, .traceSwitch13 = 1}}});
    sim::FailRequests({.code = IOCTL_SYSTEM_INQUIRE, .skip = 1});
    EXPECT_TRUE(AllocSystem()) << "a failed hand-off is silent";
    EXPECT_EQ(test::FindLogViewer(), nullptr);

    const VyxSystem system = AllocSystem();
    const HWND viewer = test::FindLogViewer();
    ASSERT_NE(viewer, nullptr);
    const auto* ring = static_cast<const TraceRingHeader*>(sim::TraceRing());
    EXPECT_EQ(GetPropW(viewer, sim::kRingAddressProperty), ring);
    EXPECT_EQ(HandleToULong(GetPropW(viewer, sim::kViewerWordProperty)), 0x40000U);
    EXPECT_EQ(HandleToULong(GetPropW(viewer, sim::kViewerValueProperty)), ring->viewerValue);

    VsysControl(system, V_TRACE_LOG_CLEAR, V_DEFAULT);
    VsysControl(system, V_TIMEOUT, -2);
    VsysInquire(system, V_BOARD_TYPE);
    const auto* records = reinterpret_cast<const CLogRecord*>(ring + 1);
    EXPECT_THAT(std::tuple(records[0].code, records[0].fields[0].value, records[0].fields[1].value),
                FieldsAre(2, 2807, 3));
    EXPECT_THAT(std::tuple(records[1].code, records[1].fields[0].value, records[1].fields[1].value),
                FieldsAre(3, 2807, 1));
}

} // namespace
