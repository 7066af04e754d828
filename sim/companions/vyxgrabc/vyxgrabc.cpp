// A stand-in for the continuous-grab library. It has no display to serve, so it lets the board grab straight into the
// buffer and passes every control on.

#include "host/vyxgrabc.h"

#include <atomic>
#include <memory>
#include <new>

#include "host/constants.h"

namespace {

constexpr std::int64_t kContinuousGrab = -1;
constexpr std::int64_t kRefused = -1;

struct Digitizer {
    const VGCCallbacks driver;
    std::atomic<bool> grabbing = false;

    bool Failed(VGCThread thread) const { return driver.errors.getErrorCode(thread) != 0; }

    /// Returns false when no continuous grab was running.
    bool Stop() {
        const bool wasGrabbing = grabbing.exchange(false);
        if (wasGrabbing) {
            driver.stopContinuousGrab(this, driver.userData);
        }
        return wasGrabbing;
    }
};

template <typename Operation>
VGCResult With(VGCDigitizer handle, Operation operation) {
    return handle != nullptr ? operation(*static_cast<Digitizer*>(handle)) : VGCResult::InvalidDigitizer;
}

} // namespace

VGCResult VGCdigAlloc(HostId system, HostId digitizerId, const VGCCallbacks* callbacks, VGCDigitizer* digitizer) {
    const VGCCallbacks expected;
    if (callbacks == nullptr || digitizer == nullptr) {
        return VGCResult::InvalidPointer;
    }
    if (system == 0 || digitizerId == 0 || callbacks->size != expected.size || callbacks->version != expected.version ||
        callbacks->errors.size != expected.errors.size || callbacks->errors.version != expected.errors.version) {
        return VGCResult::FirstInvalidParameter;
    }
    *digitizer = new (std::nothrow) Digitizer{*callbacks};
    return *digitizer != nullptr ? VGCResult::Success : VGCResult::OutOfMemory;
}

VGCResult VGCdigFree(VGCDigitizer digitizer) {
    return With(digitizer, [](Digitizer& self) {
        std::unique_ptr<Digitizer>(&self)->Stop();
        return VGCResult::Success;
    });
}

VGCResult VGCdigControl(VGCDigitizer digitizer, std::int64_t type, std::int64_t value, VGCThread thread) {
    return With(digitizer, [&](Digitizer& self) {
        if (type == V_GRAB_ABORT) {
            self.Stop();
        }
        self.driver.control(digitizer, type, value, thread, self.driver.userData);
        return VGCResult::Success;
    });
}

VGCResult VGCdigControlDouble(VGCDigitizer digitizer, std::int64_t type, double value, VGCThread thread) {
    return With(digitizer, [&](Digitizer& self) {
        if (type == V_GRAB_ABORT) {
            self.Stop();
        }
        self.driver.controlDouble(digitizer, type, value, thread, self.driver.userData);
        return VGCResult::Success;
    });
}

VGCResult VGCdigGrabAbortEx(VGCDigitizer digitizer, double value, VGCThread thread) {
    return VGCdigControlDouble(digitizer, V_GRAB_ABORT, value, thread);
}

VGCResult VGCdigGrabContinuous(VGCDigitizer digitizer, HostId buffer, VGCThread thread) {
    return With(digitizer, [&](Digitizer& self) {
        const VGCCallbacks& driver = self.driver;
        const std::int64_t verdict = driver.validateGrabBuffer(digitizer, buffer, kContinuousGrab, driver.userData);
        if (verdict == 0 || verdict == kRefused || self.Failed(thread)) {
            return VGCResult::InvalidBuffer;
        }
        self.Stop();
        driver.grab(digitizer, buffer, kContinuousGrab, driver.userData);
        self.grabbing = !self.Failed(thread);
        return self.grabbing ? VGCResult::Success : VGCResult::Failed;
    });
}

VGCResult VGCdigHalt(VGCDigitizer digitizer, VGCThread) {
    return With(digitizer, [&](Digitizer& self) { return self.Stop() ? VGCResult::Success : VGCResult::Failed; });
}

VGCResult VGCdigInquire(VGCDigitizer digitizer, std::int64_t type, void* result, VGCThread thread) {
    if (result == nullptr) {
        return VGCResult::InvalidPointer;
    }
    // An inquiry names no thread: its callback runs in the caller's.
    if (thread != nullptr) {
        return VGCResult::FirstInvalidParameter;
    }
    if (type == V_CONTINUOUS_GRAB_SUPPORT) {
        *static_cast<std::int64_t*>(result) = V_YES;
        return VGCResult::Success;
    }
    return With(digitizer, [&](Digitizer& self) {
        self.driver.inquire(digitizer, type, result, self.driver.userData);
        return VGCResult::Success;
    });
}
