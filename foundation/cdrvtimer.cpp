#include "foundation/cdrvtimer.h"

#include "foundation/cregistrykey.h"

#include <atomic>

namespace {

constexpr std::uint64_t kNanosecondsPerMicrosecond = 1'000;
constexpr std::uint64_t kHertzPerMegahertz = 1'000'000;
constexpr std::uint64_t kMeasurementsPerSecond = 10;
constexpr DWORD_PTR kFirstProcessor = 1;

std::atomic<std::uint64_t> ticksPerMicrosecond = 0;

std::uint64_t PerformanceCount() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<std::uint64_t>(count.QuadPart);
}

} // namespace

CDrvTimer::CDrvTimer() {
    GetProcessAffinityMask(GetCurrentProcess(), &processAffinity_, &systemAffinity_);
    Calibrate();
}

CDrvTimer::~CDrvTimer() {
    if (pinned_)
        RestoreAffinity();
}

void CDrvTimer::Calibrate() {
    pinned_ = false;
    startTicks_ = endTicks_ = 0;
    if (ticksPerMicrosecond == 0)
        ticksPerMicrosecond = GetCpuFrequency() / kHertzPerMegahertz;
}

std::uint64_t CDrvTimer::GetCpuFrequency() {
    CRegistryKey processor(RegistryRoot::FullPath,
                           L"HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", false);
    std::uint32_t megahertz = 0;
    processor.QueryDword(L"~MHz", megahertz);
    return megahertz != 0 ? megahertz * kHertzPerMegahertz : MeasureFrequency();
}

std::uint64_t CDrvTimer::MeasureFrequency() {
    PinToFirstCpu();
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const auto countsPerSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    const std::uint64_t firstCount = PerformanceCount();
    const std::uint64_t firstTicks = ReadTimeStamp();
    while (PerformanceCount() - firstCount < countsPerSecond / kMeasurementsPerSecond) {
    }
    const std::uint64_t ticks = ReadTimeStamp() - firstTicks;
    const std::uint64_t counts = PerformanceCount() - firstCount;
    RestoreAffinity();
    // A performance counter that does not run gives no rate.
    return counts != 0 ? ticks * countsPerSecond / counts : 0;
}

void CDrvTimer::Start(bool pin) {
    if (pin && !pinned_)
        PinToFirstCpu();
    startTicks_ = ReadTimeStamp();
}

std::uint64_t CDrvTimer::Elapsed() {
    const std::uint64_t rate = ticksPerMicrosecond;
    if (startTicks_ == 0 || rate == 0)
        return 0;
    endTicks_ = ReadTimeStamp();
    const std::uint64_t ticks = endTicks_ - startTicks_;
    return kNanosecondsPerMicrosecond <= rate ? kNanosecondsPerMicrosecond * ticks / rate
                                              : kNanosecondsPerMicrosecond / rate * ticks;
}

void CDrvTimer::PinToFirstCpu() {
    pinned_ = true;
    if (processAffinity_ != kFirstProcessor)
        SetProcessAffinityMask(GetCurrentProcess(), kFirstProcessor);
}

void CDrvTimer::RestoreAffinity() {
    pinned_ = false;
    if (processAffinity_ != kFirstProcessor)
        SetProcessAffinityMask(GetCurrentProcess(), processAffinity_);
}
