/*
 * Tests the simulated host itself: its allocations, errors, threads, timer, PCI bus and
 * application settings. A test arranges a condition through a `sim::` function, makes host or
 * system calls, and then checks their results together with the pending error through NoError and
 * FailedWith. Counting the live host objects before and after shows whether something was left
 * behind.
 */
#include "driver/kernel/systemrecords.h"
#include "sim/board/control.h"
#include "sim/board/physicalmemory.h"
#include "tests/support/simulation.h"

#include <gmock/gmock.h>

#include <thread>

using namespace test;

namespace {

using Host = Simulation;

TEST_F(Host, FailsOnlyTheChosenAllocation) {
    // Only image allocations count towards the 2, so the system allocated next does not use one
    // up. The failure strikes once: the third image succeeds, and the failed one adds no live
    // object.
    sim::FailHostAllocation(2, V_IMAGE);
    const VyxSystem system(VsysAlloc(V_DEFAULT, V_SYSTEM_HOST, V_DEV0, V_DEFAULT));
    const VyxBuffer first = AllocImage(system, 1, 1);
    EXPECT_TRUE(NoError());
    const VyxBuffer second = AllocImage(system, 1, 1);
    EXPECT_TRUE(FailedWith(V_ERROR_OUT_OF_RESOURCES));
    const VyxBuffer third = AllocImage(system, 1, 1);
    EXPECT_TRUE(NoError());

    EXPECT_THAT(sim::LiveHostObjects(), testing::SizeIs(4)) << "the application, the system and two buffers";
}

TEST_F(Host, AnErrorScopeSetsThePendingErrorAside) {
    // Freeing the default host as a buffer leaves an invalid-ID error pending before the scope
    // begins.
    HostBufferFree(V_DEFAULT_HOST);
    {
        const HostErrorScope scope;
        EXPECT_TRUE(NoError());
        // This raises a different error on purpose, so that the check after the scope can tell the
        // restored error from the inner one.
        HostSystemControl(V_DEFAULT_HOST, V_GRAB_MODE, 0);
        EXPECT_EQ(HostAppInquire(V_DEFAULT, V_ERROR_CODE, nullptr), V_ERROR_NOT_SUPPORTED);
    }
    EXPECT_TRUE(FailedWith(V_ERROR_INVALID_ID));
}

// The thread causes a pending error and also reports one. The pending error must not show in the
// calling thread, while the report is visible from there.
TEST_F(Host, RunsAThreadAndKeepsItsErrorsToItself) {
    const auto body = [](void* ran) -> std::uint32_t {
        HostBufferFree(V_NULL);
        ReportHostError(L"Body", 2856, L"a", L"b", nullptr);
        *static_cast<bool*>(ran) = true;
        return 0;
    };
    bool ran = false;
    const UniqueHostThread thread(HostThreadAlloc(V_INTERNAL_HOST, V_THREAD, V_INTERNAL_THREAD, body, &ran, nullptr));

    // `ran` is a plain bool written by the other thread, so it may be read only after this wait
    // has returned.
    EXPECT_EQ(HostThreadWait(thread.Get(), V_THREAD_END_WAIT, nullptr), V_SIGNALED);

    EXPECT_TRUE(ran);
    EXPECT_TRUE(NoError());
    ASSERT_EQ(sim::HostErrorReports().size(), 1u);
    EXPECT_EQ(sim::HostErrorReports()[0].function, L"Body");
}

TEST_F(Host, ASteppedTimerMovesOnlyWhenReadOrSleptOn) {
    sim::StepHostTimer(0.5);
    const double start = HostTimerRead(V_DEFAULT, V_TIMER_READ_GLOBAL, nullptr);
    // The sleep is given in milliseconds and moves the timer by 3600 seconds; the second read adds
    // its step of 0.5, which makes 3600.5.
    HostSleep(3'600'000);
    EXPECT_NEAR(HostTimerRead(V_DEFAULT, V_TIMER_READ_GLOBAL, nullptr) - start, 3600.5, 1e-9);
}

TEST_F(Host, AnswersPciQueriesFromTheCardsOnTheBus) {
    constexpr std::int64_t kBaseAddressWord = 4;
    constexpr std::int64_t kSubsystemWord = 19;
    constexpr std::int64_t kLastWord = 63;
    // Two cards make the indices 0 and 1 valid. The first overrides the subsystem ID and the
    // second keeps the default, so the reads below can tell them apart.
    sim::SetBoards({{.subsystemId = 1}, {}});
    const auto query = [](std::int64_t index, std::int64_t operation, std::int64_t word = 0, std::int64_t count = 1,
                          std::uint32_t deviceId = kBoardDeviceId) {
        // Starting with all bits set distinguishes a query that writes 0 from one that leaves the
        // result untouched.
        std::uint64_t result = ~std::uint64_t{0};
        HostPciQuery(V_DEFAULT_HOST, kBoardVendorId, deviceId, index, operation, V_PCI_CONFIGURATION_SPACE, word, count,
                     &result);
        return result;
    };

    EXPECT_EQ(query(1, V_PCI_PRESENT), 1u);
    EXPECT_EQ(query(2, V_PCI_PRESENT), 0u);
    EXPECT_EQ(query(0, V_PCI_PRESENT, 0, 1, kBoardDeviceId + 1), 0u);
    EXPECT_EQ(query(0, V_PCI_READ, kSubsystemWord), 1u);
    EXPECT_EQ(query(1, V_PCI_READ, kSubsystemWord), kBoardSubsystemId);
    EXPECT_EQ(query(1, V_PCI_READ, kBaseAddressWord, 2) & ~std::uint64_t{0xF}, sim::BoardMemoryBase(0));
    EXPECT_TRUE(NoError());

    // Each case breaks one limit: there is no card 2, two words from word 63 run past the last
    // one, and three 32-bit words do not fit the 64-bit result.
    for (const auto& [index, word, count] : {std::tuple(2, 0, 1), {1, kLastWord, 2}, {1, 0, 3}}) {
        EXPECT_EQ(query(index, V_PCI_READ, word, count), 0u) << index << " " << word << " " << count;
        EXPECT_TRUE(FailedWith(V_ERROR_INVALID_PARAMETER));
    }
}

TEST_F(Host, TellsTheModuleWhenAnApplicationThreadEnds) {
    const VyxSystem system = AllocSystem();
    ASSERT_TRUE(NoError());
    // Taken after the system exists, so objects created along with it do not disturb the
    // comparison.
    const std::size_t before = sim::LiveHostObjects().size();

    // The first call from a new thread makes the module create an object for it. The join must
    // come before the last count, because the object goes away when the thread ends.
    std::thread([&] {
        VsysInquire(system, V_DIGITIZER_NUM);
        EXPECT_EQ(sim::LiveHostObjects().size(), before + 1) << "the module's object for this thread";
    }).join();

    EXPECT_EQ(sim::LiveHostObjects().size(), before);
}

TEST_F(Host, KeepsAnyNumberOfApplicationSettingsUntilItIsReset) {
    // More types than an application usually sets, with values that differ from their types.
    constexpr std::int64_t kFirstType = 50'000;
    constexpr std::int64_t kTypes = 1'000;
    // Storing three times the type, such as 150,000 for 50,000, exposes a lookup that returns the
    // key instead of the value.
    for (std::int64_t type = kFirstType; type < kFirstType + kTypes; ++type)
        HostAppControl(V_DEFAULT, type, 3 * type);
    HostAppControl(V_DEFAULT, V_DRIVER_RECORD, 77);
    HostAppControl(V_DEFAULT, V_ERROR_GENERATION, 0);
    // ASSERT stops at the first wrong type instead of printing up to a thousand failures.
    for (std::int64_t type = kFirstType; type < kFirstType + kTypes; ++type)
        ASSERT_EQ(HostAppInquire(V_DEFAULT, type, nullptr), 3 * type) << type;
    EXPECT_EQ(HostGenericInquire(V_DEFAULT, V_DRIVER_RECORD, nullptr), 77) << "asked of any object";

    sim::ResetHost();
    for (std::int64_t type = kFirstType; type < kFirstType + kTypes; ++type)
        ASSERT_EQ(HostAppInquire(V_DEFAULT, type, nullptr), 0) << type;
    EXPECT_EQ(HostGenericInquire(V_DEFAULT, V_DRIVER_RECORD, nullptr), 0);
    // Error generation was switched to 0 above, so a 1 here proves that the reset restores
    // defaults rather than clearing everything to zero.
    EXPECT_EQ(HostAppInquire(V_DEFAULT, V_ERROR_GENERATION, nullptr), 1) << "the first value again";
}

TEST_F(Host, FreesAnObjectThatTheModuleCannotTakeIntoUse) {
    // The first thread is the calling thread's object in the new system, and the second the system's hook thread.
    sim::FailHostAllocation(2, V_THREAD);
    const VyxSystem system = AllocSystem();

    EXPECT_TRUE(FailedWith(2854, 2));
    EXPECT_FALSE(system);
    // The same call now succeeds, since the failure was set for one allocation only and the failed
    // attempt does not block a new system.
    EXPECT_TRUE(AllocSystem());
}

TEST_F(Host, WritesABuffersPitchesToTheirWordsAndAnObjectsTypeOnlyThroughAnAddress) {
    const VyxSystem system(VsysAlloc(V_DEFAULT, V_SYSTEM_HOST, V_DEV0, V_DEFAULT));
    const VyxBuffer buffer = AllocImage(system, 100, 10);
    const auto* words =
        reinterpret_cast<const std::int64_t*>(HostBufferInquire(buffer.Get(), V_BUFFER_DESCRIPTOR, nullptr));
    // The descriptor address is read through directly below, so a null must end the test here.
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words[8], HostBufferInquire(buffer.Get(), V_PITCH_BYTE, nullptr));
    EXPECT_EQ(words[9], HostBufferInquire(buffer.Get(), V_PITCH, nullptr));
    // The pitch in bytes is four times the pitch in pixels, as these images use four bytes per
    // pixel.
    EXPECT_EQ(words[8], words[9] * 4);

    std::int64_t type = 0;
    EXPECT_EQ(HostObjectInquire(buffer.Get(), V_OBJECT_TYPE, &type),
              HostObjectInquire(buffer.Get(), V_OBJECT_KIND, nullptr));
    EXPECT_NE(type, 0);
    // Without an address the type inquiry returns 0 and raises an error, unlike the kind inquiry
    // above, which accepts a null pointer.
    EXPECT_EQ(HostObjectInquire(buffer.Get(), V_OBJECT_TYPE, nullptr), 0);
    EXPECT_TRUE(FailedWith(V_ERROR_INVALID_PARAMETER));
}

} // namespace
