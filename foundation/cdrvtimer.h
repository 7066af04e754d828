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

    /// In Hz: what Windows recorded for the first processor, or else a measurement that takes 100 ms.
    std::uint64_t GetCpuFrequency();

private:
    void Calibrate();
    std::uint64_t MeasureFrequency();
    void PinToFirstCpu();
    void RestoreAffinity();

    bool pinned_ = false;
    std::uint64_t startTicks_ = 0;
    std::uint64_t endTicks_ = 0;
    DWORD_PTR processAffinity_ = 0;
    DWORD_PTR systemAffinity_ = 0;
};
