#include "driver/command/performancereport.h"

#include <algorithm>
#include <string>

#include "driver/command/kernelrequest.h"
#include "driver/command/vddevicedriver.h"
#include "driver/framework/vdbasesystem.h"
#include "foundation/cdrvtimer.h"
#include "foundation/cregistrykey.h"
#include "host/calls.h"
#include "host/constants_object.h"
#include "host/constants_system.h"

namespace {

template <typename... Arguments>
void Print(const wchar_t* format, const Arguments&... arguments) {
    CVYXString text;
    text.Format(format, arguments...);
    OutputDebugStringW(text.c_str());
}

/// One line of a report, built from columns. A text wider than its column is not cut, but an overlong line is.
class ReportLine {
public:
    ReportLine& Left(const CVYXString& text, std::int64_t width) { return PadText(0, text, width - text.Length()); }
    ReportLine& Right(const CVYXString& text, std::int64_t width) { return PadText(width - text.Length(), text, 0); }
    void Write(const wchar_t* ending) const { Print(L"%s%s", text_.substr(0, kMaxLength), ending); }

private:
    static constexpr std::size_t kMaxLength = 255;

    ReportLine& PadText(std::int64_t blanksBefore, const CVYXString& text, std::int64_t blanksAfter) {
        text_.append(std::max<std::int64_t>(blanksBefore, 0), L' ');
        text_.append(text.View());
        text_.append(std::max<std::int64_t>(blanksAfter, 0), L' ');
        return *this;
    }

    std::wstring text_;
};

CVYXString Seconds(double seconds) {
    return {L"%.9f", seconds};
}

CVYXString Count(std::int64_t count) {
    return {L"%lld", count};
}

void PrintProcessors() {
    for (int index = 0;; ++index) {
        const CVYXString path(L"HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\%i", index);
        const CRegistryKey key(RegistryRoot::FullPath, path, false);
        if (!key.IsOpen()) {
            return;
        }
        Print(L"Processor #%i:\n", index);
        for (const wchar_t* name : {L"VendorIdentifier", L"ProcessorNameString", L"Identifier"}) {
            if (CVYXString value; key.QueryString(name, value)) {
                Print(L"\t%s\n", value);
            }
        }
        if (std::uint32_t megahertz = 0; key.QueryDword(L"~MHz", megahertz)) {
            Print(L"\tCpu frequency (MHz): %i\n", megahertz);
        }
        Print(L"\n");
    }
}

/// Writes a line for each command of the group that was called and that the host can name. Returns their total ticks.
std::int64_t PrintTimingGroup(std::uint32_t group, double ticksPerSecond) {
    constexpr std::int64_t kCountWidth = 10;
    constexpr std::int64_t kWidth = 20;

    std::optional<std::int64_t> totalTicks;
    for (std::uint32_t index = 0; index < kCodesPerTimingGroup; ++index) {
        const std::uint32_t code = group * kCodesPerTimingGroup + index;
        const CommandTiming timing = ReadCommandTiming(code);
        if (timing.calls == 0) {
            continue;
        }
        wchar_t name[kErrorTextLength] = {};
        HostGenericInquire(code, V_FUNCTION_NAME, name);
        if (name[0] == L'\0') {
            continue;
        }
        totalTicks = totalTicks.value_or(0) + timing.total;
        ReportLine()
            .Right(Count(timing.calls), kCountWidth)
            .Left(L"  ", 0)
            .Left(name, kWidth)
            .Right(Seconds(timing.total / ticksPerSecond / timing.calls), kWidth)
            .Right(Seconds(timing.minimum / ticksPerSecond), kWidth)
            .Right(Seconds(timing.maximum / ticksPerSecond), kWidth)
            .Write(L"\n");
    }
    if (totalTicks) {
        Print(L"\n");
    }
    return totalTicks.value_or(0);
}

constexpr std::int64_t kSystemColumnWidth = 25;

void PrintRow(const wchar_t* label, std::initializer_list<CVYXString> values, const wchar_t* ending = L"\n") {
    ReportLine line;
    line.Left(label, kSystemColumnWidth);
    for (const CVYXString& value : values) {
        line.Right(value, kSystemColumnWidth);
    }
    line.Write(ending);
}

/// The minimum, maximum and average of one kind of call, with and without the interrupt handler object.
void PrintTimes(const wchar_t* kind, const auto& with, const auto& without, std::int64_t calls, double frequency) {
    const auto row = [&](const wchar_t* statistic, double first, double second, const wchar_t* ending) {
        PrintRow(CVYXString(L"%s %s Time:", statistic, kind).c_str(), {Seconds(first), Seconds(second)}, ending);
    };
    row(L"Min", with.minimum / frequency, without.minimum / frequency, L"\n");
    row(L"Max", with.maximum / frequency, without.maximum / frequency, L"\n");
    row(L"Average", with.total / frequency / calls, without.total / frequency / calls, L"\n\n");
}

} // namespace

void VDDeviceDriver::PrintPerformanceReport(double ticksPerSecond, std::int64_t sleepTicks) const {
    const double sampleTime = (CDrvTimer::ReadTimeStamp() - creationTimeStamp_) / ticksPerSecond;

    Print(L"\n\nvyxtarvikhd.dll Performance Report:\n\n");
    PrintProcessors();
    Print(L"     Count  Function called      Average Time (Sec.)     Min Time (Sec.)     Max Time (Sec.)\n");
    std::int64_t totalTicks = 0;
    for (std::uint32_t group = 0; group < kTimingGroupCount; ++group) {
        totalTicks += PrintTimingGroup(group, ticksPerSecond);
    }

    const double sleepTime = sleepTicks / ticksPerSecond;
    const double cumulatedTime = totalTicks / ticksPerSecond;
    Print(L"Total sample time:     %.3f\n", sampleTime);
    Print(L"Total sleep time:      %.3f\n", sleepTime);
    Print(L"Total cumulated time:  %.3f\n", cumulatedTime);
    Print(L"Total CPU utilization: %.2f%%\n", (cumulatedTime - sleepTime) * 100 / sampleTime);
    Print(L"\n");
}

void PrintSystemPerformanceReport(const PerformanceBlock& block) {
    const auto frequency = static_cast<double>(block.frequency);
    const double sampleTime = (block.samplingEnd - block.samplingStart) / frequency;
    const double timeWith = (block.isrWithHandler.total + block.dpcWithHandler.total + block.passive.total) / frequency;
    const double timeWithout = (block.isr.total + block.dpc.total + block.passive.total) / frequency;
    const auto utilization = [&](double time) { return CVYXString(L"%0.2f%%", time * 100 / sampleTime); };

    Print(L"\nPerformance Report:\n\n");
    PrintRow(L"", {L"(With IntHndOb)", L"(Without IntHndOb)"}, L"\n\n");
    PrintTimes(L"ISR", block.isrWithHandler, block.isr, block.isrCount, frequency);
    PrintTimes(L"DPC", block.dpcWithHandler, block.dpc, block.dpcCount, frequency);
    PrintTimes(L"Passive", block.passive, block.passive, block.passiveCount, frequency);
    PrintRow(L"Total sample time:", {Seconds(sampleTime), Seconds(sampleTime)});
    PrintRow(L"Total driver time:", {Seconds(timeWith), Seconds(timeWithout)});
    PrintRow(L"CPU utilization:", {utilization(timeWith), utilization(timeWithout)}, L"\n\n");
    PrintRow(L"Number of ISR:", {Count(block.isrCount)});
    PrintRow(L"Number of DPC:", {Count(block.dpcCount)});
    PrintRow(L"Number of Passive calls:", {Count(block.passiveCount)});
    Print(L"\n\n");
}

void PrintPerformanceReports(const VDBaseSystem& system, VDDriverThreadContext& thread) {
    SystemInquireRecord record;
    record.type = V_PERFORMANCE_STATISTICS;
    CError error;
    KernelRequest::SystemInquire(system.DeviceHeader(), record, error, thread);

    const PerformanceBlock& block = record.performance;
    thread.Driver().PrintPerformanceReport(static_cast<double>(block.frequency), block.sleepTime);
    PrintSystemPerformanceReport(block);
}
