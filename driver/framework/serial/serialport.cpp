#include "driver/framework/serial/serialport.h"

#include "foundation/cerror.h"
#include "foundation/errors.h"
#include "foundation/scopeguard.h"
#include "host/constants_serialport.h"
#include "host/owners.h"

SerialPort::~SerialPort() {
    if (readerThread_) {
        SetEvent(stop_.get());
        WaitForSingleObject(readerThread_.get(), INFINITE);
    }
    CloseFile();
}

SerialPort::Reference SerialPort::AcquirePort() {
    if (!IsOpen())
        throw CError(errors::InvalidUartReference);
    ++references_;
    return Reference(this);
}

void SerialPort::Open() {
    const std::lock_guard lock(watchLock_);
    if (IsOpen())
        throw CError(errors::UartAlreadyAllocated);
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    file_.reset(CreateFileW((L"\\\\.\\" + Name()).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr));
    ScopeGuard closeOnFailure([this] { file_.reset(); });
    if (!file_ || !opened_ || !stop_ || !read_.IsUsable() || !write_.IsUsable() || !lineEvent_.IsUsable())
        throw CError(errors::UartAllocFailed);
    ApplyDefaults();

    if (!readerThread_)
        readerThread_.reset(CreateThread(nullptr, 0, ReaderThreadProc, this, 0, nullptr));
    if (!readerThread_)
        throw CError(errors::UartAllocFailed);
    SetEvent(opened_.get());
    closeOnFailure.Dismiss();
}

void SerialPort::Close() {
    const Reference reference = AcquirePort();
    if (references_ != 1)
        throw CError(errors::UartOperationsPending);
    CloseFile();
}

void SerialPort::CloseFile() {
    const std::lock_guard lock(watchLock_);
    if (!IsOpen())
        return;
    // A new mask ends the wait for a line event, also on a driver that cannot cancel it.
    SetCommMask(file_.get(), 0);
    for (SerialTransfer* transfer : {&read_, &write_, &lineEvent_})
        transfer->Cancel(file_.get());
    eventMask_ = 0;
    file_.reset();
}

DWORD WINAPI SerialPort::ReaderThreadProc(void* port) {
    const HostThreadScope scope;
    try {
        static_cast<SerialPort*>(port)->WaitCommEventLoop();
        return 0;
    } catch (...) {
        return 1;
    }
}

void SerialPort::WaitCommEventLoop() {
    const HANDLE events[] = {stop_.get(), lineEvent_.Event(), opened_.get()};
    for (;;) {
        const DWORD outcome = WaitForMultipleObjects(std::size(events), events, FALSE, INFINITE);
        if (outcome == WAIT_OBJECT_0 || outcome == WAIT_FAILED)
            return;
        if (RearmWatch() && description_.onData)
            description_.onData(V_PORT_DATA_RECEIVED, 0, description_.userData);
    }
}

bool SerialPort::RearmWatch() {
    const std::lock_guard lock(watchLock_);
    if (lineEvent_.IsPending())
        return false;
    const bool received = std::exchange(eventMask_, 0) & EV_RXCHAR;
    OVERLAPPED* record = lineEvent_.Restart();
    if (IsOpen() && SetCommMask(file_.get(), EV_RXCHAR))
        lineEvent_.Started(WaitCommEvent(file_.get(), &eventMask_, record));
    return received;
}
