#include "driver/framework/serial/serialport.h"

#include "foundation/cerror.h"
#include "foundation/errors.h"
#include "host/constants_common.h"
#include "host/constants_serialport.h"

#include <algorithm>
#include <span>

namespace {

constexpr std::int64_t kOpeningTimeout = 50;

/// A value of the host and what Windows calls it.
struct Choice {
    std::int64_t host;
    BYTE windows;
};

constexpr Choice kParities[] = {
    {V_DISABLE, NOPARITY}, {V_PORT_PARITY_ODD, ODDPARITY}, {V_PORT_PARITY_EVEN, EVENPARITY}, {V_DEFAULT, NOPARITY}};
constexpr Choice kStopBits[] = {{1, ONESTOPBIT}, {2, TWOSTOPBITS}, {V_DEFAULT, ONESTOPBIT}};
constexpr Choice kDataBits[] = {{7, 7}, {8, 8}, {V_DEFAULT, 8}};
constexpr std::int64_t kBaudRates[] = {110,   300,   600,   1200,   2400,   4800,   9600,   14400,  19200,
                                       38400, 56000, 57600, 115200, 128000, 230400, 256000, 460800, 921600};

BYTE ToWindows(std::span<const Choice> choices, std::int64_t value) {
    const auto found = std::ranges::find(choices, value, &Choice::host);
    if (found == choices.end())
        throw CError(errors::InvalidUartControlValue);
    return found->windows;
}

std::optional<std::int64_t> ToHost(std::span<const Choice> choices, BYTE value) {
    const auto found = std::ranges::find(choices, value, &Choice::windows);
    return found != choices.end() ? std::optional(found->host) : std::nullopt;
}

} // namespace

void SerialPort::ApplyDefaults() {
    if (!PurgeComm(file_.get(), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        throw CError(errors::UartControlFailed);
    DCB current{};
    current.DCBlength = sizeof current;
    if (!GetCommState(file_.get(), &current))
        throw CError(errors::UartInquireFailed);

    // Every flag, limit and special character that is not named here is off.
    DCB settings{};
    settings.DCBlength = current.DCBlength;
    settings.BaudRate = CBR_9600;
    settings.ByteSize = ToWindows(kDataBits, V_DEFAULT);
    settings.Parity = NOPARITY;
    settings.StopBits = ONESTOPBIT;
    settings.fRtsControl = GetLineMode() == V_PORT_RTS_TOGGLE ? RTS_CONTROL_TOGGLE : RTS_CONTROL_HANDSHAKE;
    ApplySettings(settings);
    SetTimeout(kOpeningTimeout);
}

/// Settings that the port refuses are not kept, so that inquires tell the truth and later settings still apply.
void SerialPort::ApplySettings(const DCB& settings) {
    const Reference reference = AcquirePort();
    DCB wanted = settings;
    if (!SetCommState(file_.get(), &wanted))
        throw CError(errors::UartControlFailed);
    settings_ = settings;
}

void SerialPort::SetBaudRate(std::int64_t value) {
    if (value != V_DEFAULT && std::ranges::count(kBaudRates, value) == 0)
        throw CError(errors::InvalidUartControlValue);
    DCB settings = settings_;
    settings.BaudRate = value == V_DEFAULT ? CBR_14400 : static_cast<DWORD>(value);
    ApplySettings(settings);
}

void SerialPort::SetDataBits(std::int64_t value) {
    DCB settings = settings_;
    settings.ByteSize = ToWindows(kDataBits, value);
    ApplySettings(settings);
}

void SerialPort::SetParity(std::int64_t value) {
    DCB settings = settings_;
    settings.Parity = ToWindows(kParities, value);
    ApplySettings(settings);
}

void SerialPort::SetStopBits(std::int64_t value) {
    DCB settings = settings_;
    settings.StopBits = ToWindows(kStopBits, value);
    ApplySettings(settings);
}

void SerialPort::SetTimeout(std::int64_t millisecondsPerByte) {
    const Reference reference = AcquirePort();
    COMMTIMEOUTS timeouts{};
    timeouts.ReadTotalTimeoutMultiplier = timeouts.WriteTotalTimeoutMultiplier =
        static_cast<DWORD>(std::min<std::uint64_t>(static_cast<std::uint64_t>(millisecondsPerByte), MAXDWORD));
    if (!SetCommTimeouts(file_.get(), &timeouts))
        throw CError(errors::UartControlFailed);
    timeouts_ = timeouts;
}

void SerialPort::BlockLength::Set(std::int64_t value) {
    terminated = value == V_DEFAULT;
    if (!terminated)
        bytes = static_cast<std::uint32_t>(value);
}

std::optional<std::int64_t> SerialPort::GetParity() const {
    return ToHost(kParities, settings_.Parity);
}

std::optional<std::int64_t> SerialPort::GetStopBits() const {
    return ToHost(kStopBits, settings_.StopBits);
}

std::int64_t SerialPort::GetReadLength() const {
    return readLength_.terminated ? V_DEFAULT : readLength_.bytes;
}
