/*
 * Checks the processor timer, the detected Windows version and the text of driver exceptions.
 * Where a case needs Windows to answer differently, a scoped redirect puts a lambda in place of
 * the call until the scope ends. Such a lambda becomes a plain function pointer and can capture
 * nothing, so what it reads or counts lives in a static variable.
 */
#include "foundation/cdrvtimer.h"
#include "foundation/cwindowsversion.h"
#include "foundation/vyxdrvexception.h"
#include "sim/common/patch.h"

#include <gtest/gtest.h>

namespace {

DWORD_PTR ProcessAffinity() {
    DWORD_PTR process = 0, system = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
    return process;
}

TEST(Timer, CountsNanosecondsAtTheRecordedClockAndUndoesItsPinning) {
    const DWORD_PTR affinity = ProcessAffinity();
    {
        CDrvTimer timer;
        EXPECT_EQ(timer.Elapsed(), 0U);
        const std::uint64_t ticksPerMicrosecond = timer.GetCpuFrequency() / 1'000'000;
        const std::uint64_t before = CDrvTimer::ReadTimeStamp();
        timer.Start(true);
        const std::uint64_t started = CDrvTimer::ReadTimeStamp();
        EXPECT_EQ(ProcessAffinity(), 1U);
        // This span starts after `Start` has returned and ends before `Elapsed` is called, so it
        // is a lower bound. The span from `before` encloses both calls and is the upper one. At
        // 3000 ticks per microsecond, 6000 ticks make 2000 ns.
        const std::uint64_t least = (CDrvTimer::ReadTimeStamp() - started) * 1000 / ticksPerMicrosecond;
        const std::uint64_t elapsed = timer.Elapsed();
        EXPECT_GE(elapsed, least);
        EXPECT_LE(elapsed, (CDrvTimer::ReadTimeStamp() - before) * 1000 / ticksPerMicrosecond);
    }
    EXPECT_EQ(ProcessAffinity(), affinity);
}

TEST(Timer, MeasuresTheClockWhenWindowsRecordedNone) {
    const DWORD_PTR affinity = ProcessAffinity();
    // With each value query failing, the timer has to find the frequency itself. The bounds below
    // are wide, 100 MHz to 20 GHz, because the processor is not known here.
    const sim::ScopedRedirect noValue(
        "RegQueryValueExW", +[](HKEY, const wchar_t*, DWORD*, DWORD*, BYTE*, DWORD*) { return ERROR_FILE_NOT_FOUND; });
    const std::uint64_t frequency = CDrvTimer().GetCpuFrequency();
    EXPECT_GT(frequency, 100'000'000U);
    EXPECT_LT(frequency, 20'000'000'000U);
    EXPECT_EQ(ProcessAffinity(), affinity);
}

TEST(Timer, LeavesAProcessAloneThatRunsOnlyOnTheFirstProcessor) {
    static int changes = 0;
    const sim::ScopedRedirect query(
        "GetProcessAffinityMask", +[](HANDLE, DWORD_PTR* process, DWORD_PTR* system) -> BOOL {
            *process = 1;
            *system = 3;
            return TRUE;
        });
    const sim::ScopedRedirect change(
        "SetProcessAffinityMask", +[](HANDLE, DWORD_PTR) -> BOOL { return ++changes, TRUE; });
    {
        CDrvTimer timer;
        timer.Start(true);
    }
    EXPECT_EQ(changes, 0);
}

TEST(WindowsVersion, IsTheNewestThatTheSystemReachesUntilReleased) {
    // Pairs compare the major number first: {6, 3} reaches 6.2 but not 10.0.
    static std::pair<DWORD, DWORD> system;
    const sim::ScopedRedirect verify(
        "VerifyVersionInfoW", +[](OSVERSIONINFOEXW* asked, DWORD, DWORDLONG) -> BOOL {
            return system >= std::pair(asked->dwMajorVersion, asked->dwMinorVersion);
        });
    system = {6, 3};
    EXPECT_EQ(CWindowsVersion::Instance().Code(), WindowsVersionCode::Windows81);
    // The instance keeps its first answer, so the changed system shows only after `Release`.
    system = {5, 0};
    EXPECT_EQ(CWindowsVersion::Instance().Code(), WindowsVersionCode::Windows81);
    CWindowsVersion::Release();
    EXPECT_EQ(CWindowsVersion::Instance().Code(), WindowsVersionCode::Unknown);
    // Leaves no instance behind that still holds the faked version.
    CWindowsVersion::Release();
}

TEST(DriverException, NamesItsKindAndPlace) {
    const struct {
        const wchar_t *description, *file, *type;
        const char* text;
    } cases[] = {
        {L"Bad", L"a/b\\c.cpp", L"RuntimeException", "Bad : RuntimeException thrown (file 'c.cpp', line 7)"},
        {L"Bad", L"c.cpp", L"", "Bad (file 'c.cpp', line 7)"},
        {L"", L"a/c.cpp", L"Kind", "Kind thrown (file 'c.cpp', line 7)"},
        {L"", L"c.cpp", L"", "Exception thrown (file 'c.cpp', line 7)"},
    };
    // The file loses its path at either kind of slash, and an empty description or type drops out
    // of the text.
    for (const auto& [description, file, type, text] : cases)
        EXPECT_STREQ(VyxDrvRuntimeException(description, {file, 7, type}, {2944, 1}).what(), text);
}

} // namespace
