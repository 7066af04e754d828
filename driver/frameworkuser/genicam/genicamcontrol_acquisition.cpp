// Starting and stopping a camera's stream, and the watchdog that stops one that nobody grabs from.

#include "driver/frameworkuser/genicam/genicamcontrol.h"

#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"
#include "host/constants.h"

#include <mutex>

namespace {

// Added to the host's own thread wait flag, so StopWatchdog waits a bounded time for the thread to
// end.
constexpr std::int64_t kWatchdogEndTimeoutMs = 5000;

/// Keeps the size of the frames fixed while the camera streams. Not every camera has it.
constexpr char kParametersLocked[] = "TLParamsLocked";

} // namespace

// The lock goes on before the start command, so that the frame size cannot change in between, and
// comes off again when the start fails. The null sink keeps a camera that lacks the lock from
// causing an error.
bool GenICamControl::AcquisitionStart(ErrorSink sink) {
    SetFeatureValue(kParametersLocked, 1, nullptr);
    const bool started = ExecuteCommand("AcquisitionStart", sink);
    if (!started) {
        SetFeatureValue(kParametersLocked, 0, nullptr);
    }
    return started;
}

bool GenICamControl::AcquisitionStop(ErrorSink sink) {
    const bool stopped = ExecuteCommand("AcquisitionStop", sink);
    // Unlocks after the stop command, whether or not that succeeded; the result speaks for the
    // command alone.
    SetFeatureValue(kParametersLocked, 0, nullptr);
    return stopped;
}

void GenICamControl::StartWatchdog() {
    const std::lock_guard guard(watchdogLock_);
    StopWatchdogIfActive();
    if (GetWatchdogMode() == V_AUTOMATIC) {
        // The event can still be set from stopping a thread that had already ended by itself. A
        // new thread would take that as its own stop.
        ResetEvent(stopEvent_.get());
        watchdogThread_.Reset(
            HostThreadAlloc(system_.GetSystemId(), V_THREAD, V_INTERNAL_THREAD, WatchdogEntry, this, nullptr));
    }
}

void GenICamControl::StopWatchdogIfActive() {
    StopWatchdog();
}

void GenICamControl::StopWatchdog() {
    const std::lock_guard guard(watchdogLock_);
    if (watchdogThread_) {
        // Wakes the thread out of its wait, so that it need not sit out the check period first.
        SetEvent(stopEvent_.get());
        HostThreadWait(watchdogThread_.Get(), V_THREAD_END_WAIT + kWatchdogEndTimeoutMs, nullptr);
        watchdogThread_.Reset();
    }
}

std::uint32_t GenICamControl::WatchdogEntry(void* control) try {
    const HostThreadScope scope;
    static_cast<GenICamControl*>(control)->WatchStream();
    return 0;
} catch (...) {
    return 1;
}

// A timeout of the wait means another check; a set event ends the loop. With a delay of 1000, an
// exit time of 10000 and no grab, the stream is stopped after about 1 s and the thread ends after
// about 10 s.
void GenICamControl::WatchStream() {
    ULONGLONG lastGrab = GetTickCount64();
    bool streaming = true;
    while (WaitForSingleObject(stopEvent_.get(), streamStopCheckPeriodMs) == WAIT_TIMEOUT) {
        if (HostDigitizerInquire(hostObjectId_, V_GRAB_IN_PROGRESS, nullptr) != V_NO) {
            lastGrab = GetTickCount64();
            streaming = true;
            continue;
        }
        const ULONGLONG idleMs = GetTickCount64() - lastGrab;
        if (streaming && idleMs >= streamStopDelayMs) {
            const DigitizerLock guard = LockDigitizer();
            AcquisitionStop(nullptr);
            // Keeps later checks from sending the command again until a new grab has been seen.
            streaming = false;
        }
        if (!streaming && idleMs >= streamStopIdleExitTimeMs_) {
            return;
        }
    }
}
