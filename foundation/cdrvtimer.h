#pragma once

#include <windows.h>

#include <cstdint>

/// A stopwatch over the processor's time-stamp counter. One thread uses it at a time.
class CDrvTimer {
public:
    CDrvTimer();
    CDrvTimer(const CDrvTimer&) = delete;
    CDrvTimer& operator=(const CDrvTimer&) = delete;
    ~CDrvTimer();

    static std::uint64_t ReadTimeStamp() { return __builtin_ia32_rdtsc(); }
    static void ReadTicks(std::uint64_t* ticks) { *ticks = ReadTimeStamp(); }

    /// With `pin`, the whole process stays on the first processor until this timer is destroyed.
    void Start(bool pin = false);
    /// Nanoseconds since the start, or 0 when there was none.
    std::uint64_t Elapsed();

    /// In Hz: what Windows recorded for the first processor, or else a measurement that takes 100 ms. 0 when neither
    /// gives one.
    std::uint64_t GetCpuFrequency();
    /// Forgets the start, and sets the process-wide rate when no timer has set it yet.
    void Calibrate();
    /// Moves the whole process to the first processor, unless it runs only there already.
    void PinToFirstCpu();
    /// Gives the process back the processors that it had when this timer was made.
    void RestoreAffinity();

private:
    std::uint64_t MeasureFrequency();

    bool pinned_ = false;
    std::uint64_t startTicks_ = 0;
    std::uint64_t endTicks_ = 0;
    DWORD_PTR processAffinity_ = 0;
    DWORD_PTR systemAffinity_ = 0;
};
