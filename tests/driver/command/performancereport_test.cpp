// Nothing in the DLL turns profiling on, so these tests run the driver's objects inside the test program.

#include "driver/command/performancereport.h"

#include <gmock/gmock.h>

#include "driver/command/exports.h"
#include "driver/command/vddevicedriver.h"
#include "driver/kernel/systemrecords.h"
#include "foundation/scopeguard.h"
#include "foundation/textconversion.h"
#include "sim/board/attach.h"
#include "sim/board/control.h"
#include "sim/common/patch.h"
#include "tests/support/simulation.h"

namespace {

using namespace testing;
using sim::Command;

class Profiling : public test::Simulation {
protected:
    static void WINAPI Capture(const wchar_t* text) { output += WStringToAnsi(text); }
    static void Send(Command command) { VDDirureRaCommandDecoder(&command.Block()); }

    Profiling() { output.clear(); }

    static inline std::string output;
    const sim::ScopedRedirect<decltype(OutputDebugStringW)> redirect{"OutputDebugStringW", Capture};
};

TEST_F(Profiling, KeepsTheExtremesOfTimedCodesOnly) {
    RecordCommandTiming(0xFFFF0A04, 10, 15);
    RecordCommandTiming(0x0A04, 10, 13);
    EXPECT_EQ(ReadCommandTiming(0x0A04), (CommandTiming{8, 3, 5, 2}));
    RecordCommandTiming(0x0A04, 10, 10);
    RecordCommandTiming(0x0A04, 10, 14);
    EXPECT_EQ(ReadCommandTiming(0x0A04), (CommandTiming{12, 4, 5, 4}));

    for (const std::uint32_t code : {0x0A05, 0x2E01}) {
        RecordCommandTiming(code, 10, 15);
        EXPECT_EQ(ReadCommandTiming(code), CommandTiming{});
    }
    EXPECT_EQ(ReadCommandTiming(0x0C00), CommandTiming{}) << "the next group's first entry";
}

TEST_F(Profiling, ListsTheCommandsThatTheHostCanName) {
    RecordCommandTiming(0x020A, 0, 1000);
    RecordCommandTiming(0x020A, 0, 2000);
    RecordCommandTiming(0x0201, 0, 7000);
    GetDriverInstance()->PrintPerformanceReport(1000, 500);
    EXPECT_THAT(output, StartsWith("\n\nvyxtarvikhd.dll Performance Report:\n\nProcessor #0:\n\t"));
    EXPECT_THAT(output, HasSubstr("\n         2  VbufInquire                  1.500000000         1.000000000"
                                  "         2.000000000\n\nTotal sample time:"));
    EXPECT_THAT(output, HasSubstr("Total sleep time:      0.500\nTotal cumulated time:  3.000\n"));
}

TEST_F(Profiling, ShowsTheKernelsTimesWithAndWithoutTheHandlerObject) {
    PrintSystemPerformanceReport({.frequency = 10,
                                  .samplingStart = 100,
                                  .samplingEnd = 1100,
                                  .isrWithHandler = {.total = 40, .maximum = 30, .minimum = 10},
                                  .dpcWithHandler = {.total = 100},
                                  .isr = {.total = 20, .minimum = 5, .maximum = 15},
                                  .dpc = {.total = 50},
                                  .passive = {.total = 60},
                                  .isrCount = 2,
                                  .dpcCount = 5,
                                  .passiveCount = 3});
    for (const char* lines : {
             "Min ISR Time:                          1.000000000              0.500000000\n"
             "Max ISR Time:                          3.000000000              1.500000000\n"
             "Average ISR Time:                      2.000000000              1.000000000\n\n",
             "Average DPC Time:                      2.000000000              1.000000000\n\n",
             "Total driver time:                    20.000000000             13.000000000\n"
             "CPU utilization:                            20.00%                   13.00%\n\n",
             "Number of Passive calls:                         3\n\n\n",
         }) {
        EXPECT_THAT(output, HasSubstr(lines));
    }
}

TEST_F(Profiling, TimesCommandsAndReportsAtSystemFreeOnlyWhileItIsOn) {
    sim::AttachBoard(GetModuleHandleW(nullptr));
    const auto allocateAndFree = [] {
        std::int64_t number = 0;
        Send(Command(CommandCode::SystemAlloc).Integers(0).Text(V_SYSTEM_TARVIK_HD).Integers(0, 0).Pointer(&number));
        ASSERT_EQ(number, 1);
        Send(Command(CommandCode::SystemFree, number));
    };
    allocateAndFree();
    EXPECT_EQ(output, "");

    const ScopeGuard turnOff([] { profilingSwitch = false; });
    profilingSwitch = true;
    allocateAndFree();
    EXPECT_THAT(output, AllOf(HasSubstr("         1  VsysAlloc "), HasSubstr("(Without IntHndOb)")));
    EXPECT_EQ(sim::Requests<SystemInquireRecord>().back().type, V_PERFORMANCE_STATISTICS);
}

} // namespace
