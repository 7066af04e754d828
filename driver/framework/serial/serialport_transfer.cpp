#include "driver/framework/serial/serialport.h"

#include "foundation/cerror.h"
#include "foundation/errors.h"

namespace {

/// IOCTL_SERIAL_GET_COMMSTATUS and its answer.
constexpr DWORD kGetCommStatus = 0x1B006C;
struct CommStatus {
    std::uint32_t errors;
    std::uint32_t holdReasons;
    std::uint32_t bytesReceived;
    std::uint32_t bytesToSend;
    std::uint8_t flags[4];
};
static_assert(sizeof(CommStatus) == 20 && offsetof(CommStatus, bytesReceived) == 8);

constexpr struct {
    DWORD flag;
    ErrorId error;
} kLineErrors[] = {
    {CE_BREAK, errors::UartBreak},
    {CE_FRAME, errors::UartFramingError},
    {CE_MODE, errors::UartModeNotSupported},
    {CE_OVERRUN, errors::UartOverrun},
    {CE_RXOVER, errors::UartQueueOverflow},
    {CE_RXPARITY, errors::UartParityError},
    {CE_TXFULL, errors::UartTransmitQueueFull},
};

} // namespace

void SerialPort::GetStatus() {
    DWORD flags = 0;
    ClearCommError(file_.get(), &flags, nullptr);
    for (const auto& line : kLineErrors) {
        if (flags & line.flag)
            throw CError(line.error);
    }
}

template <typename Start>
bool SerialPort::StartTransfer(SerialTransfer& transfer, Start start) {
    const Reference reference = AcquirePort();
    if (transfer.IsPending())
        throw CError(errors::UartIoPending);
    const BOOL completed = start(transfer.Restart());
    if (!transfer.Started(completed)) {
        GetStatus();
        throw CError(errors::UartControlFailed);
    }
    return completed;
}

bool SerialPort::StartRead(std::uint8_t* destination, std::uint32_t length) {
    terminatedCount_ = 0;
    return StartTransfer(
        read_, [&](OVERLAPPED* record) { return ReadFile(file_.get(), destination, length, nullptr, record); });
}

bool SerialPort::StartWrite(const std::uint8_t* source, std::uint32_t length) {
    return StartTransfer(write_,
                         [&](OVERLAPPED* record) { return WriteFile(file_.get(), source, length, nullptr, record); });
}

DWORD SerialPort::FinishTransfer(SerialTransfer& transfer) {
    const Reference reference = AcquirePort();
    DWORD byteCount = 0;
    if (!transfer.Finish(file_.get(), byteCount) && GetLastError() == ERROR_TIMEOUT)
        throw CError(errors::UartTimeout);
    GetStatus();
    return byteCount;
}

bool SerialPort::ReadByte(std::uint8_t* destination) {
    return (StartRead(destination, 1) ? read_.ByteCount() : FinishTransfer(read_)) == 1;
}

void SerialPort::WriteByte(std::uint8_t byte) {
    if (!StartWrite(&byte, 1))
        WaitWrite();
}

void SerialPort::Read(std::uint8_t* destination) {
    if (!readLength_.terminated)
        StartRead(destination, readLength_.bytes);
    else if (readMaxCount_ == 0)
        StartRead(destination, 0);
    else
        ReadToTerminator(destination);
}

void SerialPort::ReadToTerminator(std::uint8_t* destination) {
    std::uint32_t position = 0;
    while (ReadByte(destination + position) && destination[position] != terminator_ && position + 1 < readMaxCount_)
        ++position;
    terminatedCount_ = position;
}

void SerialPort::Write(const std::uint8_t* source) {
    std::uint32_t length = writeLength_.terminated ? 0 : writeLength_.bytes;
    while (writeLength_.terminated && source[length] != terminator_)
        ++length;
    StartWrite(source, length);
}

std::int64_t SerialPort::WaitRead() {
    return terminatedCount_ != 0 ? static_cast<std::int64_t>(terminatedCount_) : FinishTransfer(read_);
}

std::int64_t SerialPort::WaitWrite() {
    return FinishTransfer(write_);
}

std::int64_t SerialPort::GetInputQueueCount() {
    const Reference reference = AcquirePort();
    SerialTransfer request;
    CommStatus status{};
    DWORD byteCount = 0;
    const bool answered = request.IsUsable() &&
                          request.Started(DeviceIoControl(file_.get(), kGetCommStatus, &status, sizeof status, &status,
                                                          sizeof status, nullptr, request.Restart())) &&
                          request.Finish(file_.get(), byteCount);
    return answered ? status.bytesReceived : 0;
}
