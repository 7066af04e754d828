#include "driver/board/tracehandoff.h"

#include "driver/command/kernelrequest.h"
#include "driver/kernel/logviewermessage.h"
#include "foundation/clog.h"
#include "foundation/process.h"
#include "foundation/scopeguard.h"
#include "host/constants_system.h"

#include <atomic>

namespace {

using Block = SystemParameterBlock;

struct SwitchWord {
    TraceSwitch traceSwitch;
    std::uint32_t Block::*word;
    std::uint32_t Block::*otherWord = &Block::traceAll; ///< Turns the switch on as well.
};

constexpr SwitchWord kSwitchWords[] = {
    {TraceSwitch::FeatureBrowser, &Block::traceSwitch0},
    {TraceSwitch::Switch1, &Block::traceSwitch1},
    {TraceSwitch::Switch2, &Block::traceSwitch2},
    {TraceSwitch::Switch4, &Block::traceSwitch4},
    {TraceSwitch::Switch6, &Block::traceSwitch6},
    {TraceSwitch::Switch7, &Block::traceSwitch7},
    {TraceSwitch::Switch8, &Block::traceSwitch8},
    {TraceSwitch::Digitizers, &Block::traceSwitch9},
    {TraceSwitch::Switch10, &Block::traceSwitch10},
    {TraceSwitch::Switch11, &Block::traceSwitch11},
    {TraceSwitch::Errors, &Block::traceSwitch13},
    {TraceSwitch::Switch15, &Block::traceSwitch15, &Block::traceSwitch15Too},
    {TraceSwitch::Switch17, &Block::traceSwitch17},
    {TraceSwitch::Switch19, &Block::traceSwitch19},
    {TraceSwitch::Switch23, &Block::traceSwitch23},
    {TraceSwitch::Switch25, &Block::traceSwitch25},
    {TraceSwitch::Hooks, &Block::traceSwitch26},
    {TraceSwitch::Switch29, &Block::traceSwitch29},
};

/// Answers 0 for a failed request, and leaves the thread's error as it was.
std::int64_t InquireQuietly(const KernelDeviceHeader& device, std::int64_t type, VDDriverThreadContext& thread) {
    ThreadError earlier = thread.TakeError();
    SystemInquireRecord record;
    record.type = type;
    CError error;
    KernelRequest::SystemInquire(device, record, error, thread);
    thread.ClearError();
    thread.RestoreError(std::move(earlier));
    return error.HasError() ? 0 : record.value;
}

HWND FindOrStartViewer() {
    if (const HWND window = FindWindowW(nullptr, LogViewerMessage::kWindowTitle)) {
        return window;
    }
    // The viewer is found on the search path. Its quoted name is closed: with the quote left open, the start fails.
    const UniqueHandle viewer = StartProcess({.commandLine = L"\"DriverLogViewer.EXE\""});
    if (!viewer) {
        return nullptr;
    }
    WaitForInputIdle(viewer.get(), INFINITE);
    return FindWindowW(nullptr, LogViewerMessage::kWindowTitle);
}

void ShowInViewer(LogViewerMessage message) {
    if (const HWND window = FindOrStartViewer()) {
        COPYDATASTRUCT data{LogViewerMessage::kDataKind, sizeof message, &message};
        SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
}

} // namespace

void HandOffTraceRing(const KernelDeviceHeader& device, const SystemParameterBlock& parameters,
                      VDDriverThreadContext& thread) {
    // Boards open side by side. One hand-off at a time, and a board that finds another one under way leaves the ring
    // to it, so that the viewer is not shown the ring twice and no board waits for another's viewer.
    static std::atomic<bool> handingOff = false;
    if (parameters.traceHandOff == 0 || handingOff.exchange(true)) {
        return;
    }
    const ScopeGuard done([] { handingOff = false; });
    if (CLog::Instance().Ring() != nullptr) {
        return;
    }
    const std::uint64_t address = InquireQuietly(device, V_TRACE_BUFFER_ADDRESS, thread);
    if (address == 0) {
        return;
    }
    const auto size = static_cast<std::uint32_t>(InquireQuietly(device, V_TRACE_BUFFER_SIZE, thread));
    CLog& log = CLog::Instance();
    if (size == 0 || log.AttachBuffer(reinterpret_cast<void*>(address), size) != 0) {
        return;
    }

    ShowInViewer({parameters.logViewerWord, address, log.Ring()->viewerValue});
    for (const auto& [traceSwitch, word, otherWord] : kSwitchWords) {
        if (parameters.*word != 0 || parameters.*otherWord != 0) {
            log.SetSwitch(traceSwitch, true);
        }
    }
}
