#include <gmock/gmock.h>

#include <numeric>
#include <thread>

#include "driver/kernel/requestcodes.h"
#include "driver/kernel/threadrecords.h"
#include "foundation/errors.h"
#include "host/constants_serialport.h"
#include "sim/board/control.h"
#include "tests/support/simulation.h"

namespace {

using namespace testing;
using test::FailedWith;
using test::NoError;

class BoardSystem : public test::SystemSimulation {
protected:
    BoardSystem() {
        sim::SetBoards({{.revision = 3,
                         .serialNumber = std::string(40, 'S'),
                         .parameters = SystemParameterBlock{.timeoutSeconds = 7}}});
    }

    static VyxBuffer AllocArray(VYX_INT elements) {
        return VyxBuffer(VbufAllocColor(V_DEFAULT_HOST, 1, elements, 1, 32 | V_UNSIGNED, V_ARRAY));
    }
};

TEST_F(BoardSystem, AnswersFromItselfTheKernelAndTheLowerClasses) {
    const std::pair<VYX_INT, VYX_INT> answers[] = {
        {V_SYSTEM_TYPE, 68},
        {V_BOARD_TYPE, 240},
        {V_DIGITIZER_NUM, 4},
        {2034, V_ENABLE},
        {V_ADAPTER_INDEX, -1},
        {V_BOARD_REVISION, kBoardMemoryWindowSize << 32 | 3},
        {V_SYSTEM_NAME | V_STRING_SIZE, 9},
        {V_SERIAL_NUMBER | V_STRING_SIZE, 33},
        {V_PROCESSOR_NUM, 0},
        {V_MEMORY_SIZE, 256},
        {V_THREAD_MODE, V_ASYNCHRONOUS},
        {V_ALLOCATION_OVERSCAN, V_DISABLE},
    };
    for (const auto& [type, answer] : answers) {
        EXPECT_EQ(VsysInquire(system_, type), answer) << type;
        EXPECT_TRUE(NoError()) << type;
    }
    EXPECT_EQ(test::InquireText(VsysInquire, system_, V_SYSTEM_NAME), L"DirureRA");
    EXPECT_EQ(test::InquireText(VsysInquire, system_, V_SERIAL_NUMBER), std::wstring(32, L'S'));
    EXPECT_EQ(test::InquireDouble(VsysInquire, system_, V_TEMPERATURE), 47.0);
    EXPECT_NE(VsysInquire(system_, V_DEVICE_HANDLE), 0);
    EXPECT_EQ(VsysInquire(system_, V_NATIVE_ID), VsysInquire(system_, V_DEVICE_HANDLE));

    PerformanceBlock statistics[2];
    statistics[1].frequency = -1;
    VsysInquire(system_, V_PERFORMANCE_STATISTICS, statistics);
    EXPECT_GT(statistics[0].passiveCount, 0);
    EXPECT_EQ(statistics[1].frequency, -1);
}

TEST_F(BoardSystem, FailsATypeOnlyWhenNobodyServesIt) {
    constexpr VYX_INT kRefusedClass = 0xA0001234;
    VsysControl(system_, V_THREAD_MODE, V_SYNCHRONOUS);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(VsysInquire(system_, V_THREAD_MODE), V_SYNCHRONOUS);

    VsysControl(system_, kRefusedClass, 1);
    EXPECT_EQ(sim::PendingHostError().code, 2807);
    VsysControl(system_, 31337, 1);
    EXPECT_FALSE(NoError());
    VsysControl(system_, V_SYSTEM_SETTING_2093, 1);
    EXPECT_TRUE(FailedWith(errors::InvalidControlType));
    for (const VYX_INT type : {kRefusedClass, VYX_INT{7450}, V_SYSTEM_SETTING_2093}) {
        VsysInquire(system_, type);
        EXPECT_TRUE(FailedWith(errors::InquireTypeNotSupported)) << type;
    }
    EXPECT_EQ(sim::SendRawCommand(sim::Command(CommandCode::SystemInquire, 1).Integers(0, V_SERIAL_NUMBER, 0)), 2);
    EXPECT_EQ(sim::FetchModuleError(1).subCodes[0], 2);
}

TEST_F(BoardSystem, KnowsNoSerialPortAndLeavesNoPortLocked) {
    constexpr VYX_INT kLastPort = 255 << 16;
    EXPECT_EQ(VsysInquire(system_, V_UART_PRESENT), 0);
    for (const VYX_INT type :
         {V_PORT_BAUD_RATE, V_PORT_BAUD_RATE | kLastPort, V_PORT_BYTES_WAITING, V_PORT_READ_BYTE}) {
        VsysControl(system_, type, 9600);
        EXPECT_TRUE(FailedWith(errors::UartsNotSupported)) << type;
        VYX_INT answer = -1;
        VsysInquire(system_, type, &answer);
        EXPECT_TRUE(FailedWith(errors::UartsNotSupported)) << type;
        EXPECT_EQ(answer, -1);
    }
    EXPECT_EQ(
        sim::SendRawCommand(sim::Command(CommandCode::SystemInquire, 1).Integers(0, V_PORT_BAUD_RATE | kLastPort, 0)),
        2);
    std::jthread([&] {
        VsysControl(system_, V_PORT_BAUD_RATE | kLastPort, 9600);
        EXPECT_TRUE(FailedWith(errors::UartsNotSupported));
    });
}

TEST_F(BoardSystem, PassesThreadAndMemorySettingsOnToTheirOwners) {
    sim::ClearRequestLog();
    for (const VYX_INT type : {V_SYSTEM_CONTROL_2027, V_SYSTEM_CONTROL_2028}) {
        VsysControl(system_, type, 5);
        EXPECT_TRUE(NoError()) << type;
    }
    EXPECT_EQ(sim::RequestCount(IOCTL_SYSTEM_CONTROL), 0U);
    for (const VYX_INT type : {V_THREAD_PRIORITY, V_THREAD_CONTROL_2435, V_THREAD_CONTROL_2436}) {
        VsysControl(system_, type, 5);
        ASSERT_THAT(sim::Requests<ContextControlRecord>(), Not(IsEmpty())) << type;
        EXPECT_EQ(sim::Requests<ContextControlRecord>().back().type, type);
        EXPECT_EQ(sim::Requests<ContextControlRecord>().back().value, 5);
    }

    VsysControl(system_, V_DEFAULT_PITCH_BYTE_MULTIPLE, 64);
    EXPECT_EQ(VsysInquire(system_, V_DEFAULT_PITCH_BYTE_MULTIPLE), 64);
    VsysControl(system_, V_DEFAULT_PITCH_BYTE_MULTIPLE, 0);
    EXPECT_FALSE(NoError()) << "the host's own check";
    EXPECT_EQ(VsysInquire(system_, V_DEFAULT_PITCH_BYTE_MULTIPLE), 64);
}

TEST_F(BoardSystem, SetsTheTimeoutOfTheCallingThreadInSeconds) {
    for (const auto& [seconds, milliseconds] : {std::pair<VYX_INT, VYX_INT>(3, 3000), {-1, -1}, {V_DEFAULT, 7000}}) {
        VsysControl(system_, V_TIMEOUT, seconds);
        EXPECT_EQ(sim::Requests<ContextControlRecord>().back().value, milliseconds);
        EXPECT_EQ(VsysInquire(system_, V_TIMEOUT), seconds == V_DEFAULT ? 7 : seconds);
    }
    for (const VYX_INT seconds : {-2LL, INT64_MAX}) {
        VsysControl(system_, V_TIMEOUT, seconds);
        EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    }
    std::jthread([&] { EXPECT_EQ(VsysInquire(system_, V_TIMEOUT), 20); });
}

TEST_F(BoardSystem, RunsAsManyHookThreadsAsItsModeSays) {
    const VYX_INT processors = std::thread::hardware_concurrency();
    const VYX_INT usual = std::min<VYX_INT>(processors, 16);
    const struct {
        VYX_INT mode, answer, threads;
    } steps[] = {
        {V_MULTI_THREAD, V_MULTI_THREAD + usual, usual},
        {V_MULTI_THREAD + V_IGNORE_PROCESSOR_COUNT + 32, V_MULTI_THREAD + 32, 32},
        {V_MULTI_THREAD + 1, V_MULTI_THREAD + 32, 32},
        {V_DEFAULT, V_SINGLE_THREAD, 1},
    };
    for (const auto& [mode, answer, threads] : steps) {
        VsysControl(system_, V_MODIFIED_BUFFER_HOOK_MODE, mode);
        EXPECT_EQ(VsysInquire(system_, V_MODIFIED_BUFFER_HOOK_MODE), answer);
        EXPECT_EQ(sim::CountLiveObjects().eventWaits, threads);
    }
    for (const VYX_INT mode : {V_MULTI_THREAD + processors + 1, VYX_INT{3}, V_INFINITE}) {
        VsysControl(system_, V_MODIFIED_BUFFER_HOOK_MODE, mode);
        EXPECT_TRUE(FailedWith(errors::InvalidControlValue)) << mode;
    }

    const VyxDigitizer digitizer = AllocDigitizer(system_);
    VsysControl(system_, V_MODIFIED_BUFFER_HOOK_MODE, V_MULTI_THREAD);
    EXPECT_TRUE(FailedWith(errors::DigitizerIsAllocated));
}

TEST_F(BoardSystem, MovesTwelveColorCoefficientsWhateverTheBuffersLength) {
    std::vector<std::uint32_t> written(300), expected(300, 0xFF);
    std::iota(written.begin(), written.end(), 1);
    const VyxBuffer source = AllocArray(300), destination = AllocArray(300), tooShort = AllocArray(11);
    HostBufferPut(source, written.data());
    HostBufferPut(destination, expected.data());

    VsysControl(system_, V_COLOR_CONVERSION + 1, source.Get());
    VYX_ID id = destination;
    VsysInquire(system_, V_COLOR_CONVERSION + 1, &id);
    EXPECT_TRUE(NoError());
    std::copy_n(written.begin(), 12, expected.begin());
    HostBufferGet(destination, written.data());
    EXPECT_EQ(written, expected);

    VsysControl(system_, V_COLOR_CONVERSION, id = tooShort);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    VsysInquire(system_, V_COLOR_CONVERSION, &id);
    EXPECT_TRUE(FailedWith(errors::CoefficientBufferTooSmall));
}

} // namespace
