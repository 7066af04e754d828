// Forced activation of the boards' display outputs, as the allocation of a system does it.

#include "sim/adapter/desktop.h"
#include "sim/board/control.h"
#include "tests/support/simulation.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Sets up a desktop and a number of boards, allocates a system, and reads the outcome from the
// simulated outputs and from the registry. Desktop lists outputs in the order they were given,
// whereas the numbers for ForbiddenRect count board displays only, so the two indexes differ.
class DisplayPaths : public Simulation {
protected:
    static void Force(std::uint32_t value) {
        WriteRegistry(HKEY_CURRENT_USER, kRuntimeKey + L"\\Controls\\Driver", L"ForceDirureRAActivation", value);
    }

    static sim::DisplayOutput Primary() { return {.active = true, .size = {1920, 1080}, .bits = 32}; }

    // The optional member pointer switches on one flag of the output, such as active or one of the
    // refusals.
    static sim::DisplayOutput OnBoard(DWORD adapter, bool sim::DisplayOutput::*trait = nullptr) {
        sim::DisplayOutput output{.adapter = adapter, .subsystemId = kBoardSubsystemId};
        if (trait)
            output.*trait = true;
        return output;
    }

    /// Opens the first of that many boards with the activation forced.
    static void Open(std::size_t boards, const std::vector<sim::DisplayOutput>& outputs,
                     sim::FaultSchedule queryFaults = {.count = 0}) {
        // Everything has to be in place before the allocation, because that is what activates the
        // outputs. It must succeed even if the activation fails.
        Force(1);
        sim::SetBoards(std::vector<sim::BoardConfig>(boards));
        sim::SetDisplayOutputs(outputs);
        sim::FailDisplayPathQueries(queryFaults);
        EXPECT_TRUE(AllocSystem());
    }

    static std::string Text(LONG x, LONG y, LONG width, LONG height) {
        return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," +
               std::to_string(y);
    }

    static std::vector<std::string> Desktop() {
        std::vector<std::string> texts;
        for (const sim::DisplayOutput& output : sim::DisplayOutputs())
            texts.push_back(output.active ? Text(output.position.x, output.position.y, output.size.cx, output.size.cy)
                                          : "off");
        return texts;
    }

    static std::string ForbiddenRect(int number) {
        const std::wstring key =
            kRuntimeKey + L"\\Settings\\Display\\ForbiddenRects\\DirureRA_" + std::to_wstring(number);
        const auto read = [&](const wchar_t* name) { return ReadRegistryDword(HKEY_CURRENT_USER, key, name); };
        // A missing SizeY means that there is no rectangle. The other three values are read only
        // when it exists.
        if (!read(L"SizeY"))
            return "";
        return Text(*read(L"OriginX"), *read(L"OriginY"), *read(L"SizeX"), *read(L"SizeY"));
    }
};

// A missing value and a value of 0 both mean no, although the board has an output that could be
// turned on.
TEST_F(DisplayPaths, NothingIsReadUnlessTheUserAsks) {
    sim::SetDisplayOutputs({Primary(), OnBoard(1)});
    EXPECT_TRUE(AllocSystem());
    Force(0);
    EXPECT_TRUE(AllocSystem());
    EXPECT_EQ(sim::CountDesktopCalls().queries, 0);
    EXPECT_THAT(sim::HostControlLog(V_DISPLAY_REFRESH_ADAPTERS), IsEmpty());
}

TEST_F(DisplayPaths, EachBoardWithoutAnActiveOutputGetsItsFirstOneAboveThePrimary) {
    sim::DisplayOutput running = OnBoard(1, &sim::DisplayOutput::active);
    running.position = {-1280, 0};
    const sim::DisplayOutput secondModel{.adapter = 4, .subsystemId = 0x4E62A7C5};
    // Adapter 1 already has an active output, so its other one stays off. Adapters 2 and 3 get
    // their first output, and with three boards nothing is left for adapter 5.
    Open(3, {OnBoard(1), running, Primary(), {}, secondModel, OnBoard(2), OnBoard(2), OnBoard(3), OnBoard(5)});

    // The new displays come on 1280 wide, side by side from 1920, and are then shrunk to 256x256.
    // That is why the second is at 1920 + 1280 = 3200. Moving up by the primary's height gives
    // -1080.
    EXPECT_THAT(Desktop(), ElementsAre("off", "256x256 at -1280,0", "1920x1080 at 0,0", "off", "off",
                                       "256x256 at 1920,-1080", "off", "256x256 at 3200,-1080", "off"));
    EXPECT_EQ(sim::DisplayOutputs()[5].bits, 32u);
    // Board displays that are off have no rectangle, but they have a number.
    EXPECT_THAT((std::array{ForbiddenRect(0), ForbiddenRect(1), ForbiddenRect(3), ForbiddenRect(5)}),
                ElementsAre("", "256x256 at -1280,0", "256x256 at 1920,-1080", "256x256 at 3200,-1080"));
    EXPECT_THAT(sim::HostControlLog(V_DISPLAY_REFRESH_ADAPTERS), SizeIs(1));
}

TEST_F(DisplayPaths, WithNothingToTurnOnNothingChangesButTheHostStillLooksAgain) {
    const sim::DisplayOutput running = OnBoard(1, &sim::DisplayOutput::active);
    for (const std::size_t boards : {1, 2}) {
        Open(boards, {Primary(), running, running, OnBoard(1)});
        EXPECT_EQ(sim::CountDesktopCalls().queries, boards);
        EXPECT_EQ(sim::CountDesktopCalls().pathChanges + sim::CountDesktopCalls().modeChanges, 0);
        // An allocation asks the host once, however many boards there are. The log runs on over
        // both rounds, so the second round finds two entries.
        EXPECT_THAT(sim::HostControlLog(V_DISPLAY_REFRESH_ADAPTERS), SizeIs(boards));
    }
}

TEST_F(DisplayPaths, WhatOneOutputRefusesDoesNotHoldUpTheOthers) {
    using Output = sim::DisplayOutput;
    Open(4, {Primary(), OnBoard(1, &Output::refusesActivation), OnBoard(2, &Output::refusesModeChange),
             OnBoard(3, &Output::hidesSourceMode), OnBoard(4)});
    // The first refuses to come on. The second is moved up but keeps its 1280x720. The third is
    // shrunk, but without its source mode it cannot be moved and stays at height 0. The fourth
    // gets the full treatment, at 3200 + 1280 = 4480.
    EXPECT_THAT(Desktop(), ElementsAre("1920x1080 at 0,0", "off", "1280x720 at 1920,-1080", "256x256 at 3200,0",
                                       "256x256 at 4480,-1080"));
    // The display that kept its size gets no rectangle although it is on. The one that was not
    // moved gets its rectangle at the place where it really is.
    EXPECT_THAT((std::array{ForbiddenRect(0), ForbiddenRect(1), ForbiddenRect(2)}),
                ElementsAre("", "", "256x256 at 3200,0"));
}

TEST_F(DisplayPaths, TheRemainsOfAFailedQueryAreNotApplied) {
    // With every query failing there is no usable list of paths, so none may be applied.
    Open(1, {Primary(), OnBoard(1)}, {.count = sim::FaultSchedule::kForEver});
    EXPECT_EQ(sim::CountDesktopCalls().pathChanges, 0);

    // The query after the activation fails: the display is on and shrunk, but stays where Windows put it.
    Open(1, {Primary(), OnBoard(1)}, {.skip = 2});
    EXPECT_EQ(sim::CountDesktopCalls().pathChanges, 1);
    // The height of 0 instead of -1080 shows that the move was left out, and the rectangle follows
    // the actual position.
    EXPECT_EQ(ForbiddenRect(0), "256x256 at 1920,0");
}

} // namespace
} // namespace test
