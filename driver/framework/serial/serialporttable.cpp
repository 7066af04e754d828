#include "driver/framework/serial/serialporttable.h"

#include "foundation/cerror.h"
#include "foundation/errors.h"
#include "foundation/scopeguard.h"
#include "host/constants_serialport.h"

#include <cwchar>
#include <cwctype>

namespace {

constexpr int kIndexShift = 16;
constexpr std::int64_t kIndexMask = 0xFF << kIndexShift;

std::size_t IndexOf(std::int64_t type) {
    return static_cast<std::size_t>((type & kIndexMask) >> kIndexShift);
}

std::uint8_t* AsAddress(std::int64_t value) {
    if (value == 0)
        throw CError(errors::InvalidUartControlValue);
    return reinterpret_cast<std::uint8_t*>(value);
}

constexpr struct {
    std::int64_t type;
    void (*apply)(SerialPort& port, std::int64_t value);
} kControls[] = {
    {V_PORT_PARITY, [](SerialPort& port, std::int64_t value) { port.SetParity(value); }},
    {V_PORT_STOP_BITS, [](SerialPort& port, std::int64_t value) { port.SetStopBits(value); }},
    {V_PORT_DATA_BITS, [](SerialPort& port, std::int64_t value) { port.SetDataBits(value); }},
    {V_PORT_BAUD_RATE, [](SerialPort& port, std::int64_t value) { port.SetBaudRate(value); }},
    {V_PORT_WRITE_BYTE, [](SerialPort& port, std::int64_t value) { port.WriteByte(static_cast<std::uint8_t>(value)); }},
    {V_PORT_READ_BYTE, [](SerialPort& port, std::int64_t value) { port.ReadByte(AsAddress(value)); }},
    {V_PORT_WRITE_BLOCK, [](SerialPort& port, std::int64_t value) { port.Write(AsAddress(value)); }},
    {V_PORT_WRITE_LENGTH, [](SerialPort& port, std::int64_t value) { port.SetWriteLength(value); }},
    {V_PORT_READ_BLOCK, [](SerialPort& port, std::int64_t value) { port.Read(AsAddress(value)); }},
    {V_PORT_READ_LENGTH, [](SerialPort& port, std::int64_t value) { port.SetReadLength(value); }},
    {V_PORT_READ_MAXIMUM, [](SerialPort& port, std::int64_t value) { port.SetReadMaxCount(value); }},
    {V_PORT_TERMINATOR, [](SerialPort& port, std::int64_t value) { port.SetTerminator(value); }},
    {V_PORT_TIMEOUT, [](SerialPort& port, std::int64_t value) { port.SetTimeout(value); }},
    {V_PORT_CLOSE, [](SerialPort& port, std::int64_t) { port.Close(); }},
};

constexpr struct {
    std::int64_t type;
    std::optional<std::int64_t> (*ask)(SerialPort& port);
} kInquires[] = {
    {V_PORT_PARITY, [](SerialPort& port) { return port.GetParity(); }},
    {V_PORT_STOP_BITS, [](SerialPort& port) { return port.GetStopBits(); }},
    {V_PORT_DATA_BITS, [](SerialPort& port) { return std::optional(port.GetDataBits()); }},
    {V_PORT_BAUD_RATE, [](SerialPort& port) { return std::optional(port.GetBaudRate()); }},
    {V_PORT_BYTES_WAITING, [](SerialPort& port) { return std::optional(port.GetInputQueueCount()); }},
    {V_PORT_WRITE_LENGTH, [](SerialPort& port) { return std::optional(port.GetWriteLength()); }},
    {V_PORT_READ_LENGTH, [](SerialPort& port) { return std::optional(port.GetReadLength()); }},
    {V_PORT_READ_MAXIMUM, [](SerialPort& port) { return std::optional(port.GetReadMaxCount()); }},
    {V_PORT_TERMINATOR, [](SerialPort& port) { return std::optional(port.GetTerminator()); }},
    {V_PORT_TIMEOUT, [](SerialPort& port) { return std::optional(port.GetTimeout()); }},
    {V_PORT_LINE_MODE, [](SerialPort& port) { return std::optional(port.GetLineMode()); }},
    {V_PORT_WAIT_WRITE, [](SerialPort& port) { return std::optional(port.WaitWrite()); }},
    {V_PORT_WAIT_READ, [](SerialPort& port) { return std::optional(port.WaitRead()); }},
    {V_PORT_NUMBER, [](SerialPort& port) { return std::optional(SerialPortTable::ParsePortName(port.Name())); }},
};

template <typename Row, std::size_t Count>
const Row& FindRow(const Row (&table)[Count], std::int64_t type, ErrorId unknown) {
    for (const Row& row : table) {
        if (row.type == (type & ~kIndexMask))
            return row;
    }
    throw CError(unknown);
}

} // namespace

bool SerialPortTable::IsUartType(std::int64_t type) {
    type &= ~kIndexMask;
    return type >= V_PORT_PARITY && type <= V_PORT_CLOSE;
}

std::int64_t SerialPortTable::ParsePortName(const std::wstring& name) {
    constexpr std::wstring_view kPrefix = L"COM";
    if (name.find(kPrefix) == std::wstring::npos)
        throw CError(errors::UartPortNumberUnknown);
    // Only digits make a number: wcstoul would turn a sign into a huge one.
    const wchar_t* digits = name.c_str() + kPrefix.size();
    digits += std::wcsspn(digits, L" \t\n\v\f\r");
    return std::iswdigit(*digits) ? std::wcstoul(digits, nullptr, 10) : 0;
}

void SerialPortTable::AddPort(SerialPort::Description description) {
    ports_.push_back(std::make_unique<SerialPort>(std::move(description)));
}

SerialPort& SerialPortTable::KnownPort(std::size_t index) const {
    if (index >= ports_.size())
        throw CError(ports_.empty() ? errors::UartsNotSupported : errors::InvalidUartInstance);
    return *ports_[index];
}

SerialPort& SerialPortTable::GetPort(std::size_t index) const {
    SerialPort& port = KnownPort(index);
    if (!port.IsOpen())
        port.Open();
    return port;
}

void SerialPortTable::Control(std::int64_t type, std::int64_t value) {
    const std::lock_guard lock(locks_[IndexOf(type)]);
    SerialPort& port = GetPort(IndexOf(type));
    FindRow(kControls, type, errors::InvalidControlType).apply(port, value);
}

void SerialPortTable::Inquire(std::int64_t type, std::int64_t& answer) {
    const std::lock_guard lock(locks_[IndexOf(type)]);
    const bool wasOpen = KnownPort(IndexOf(type)).IsOpen();
    SerialPort& port = GetPort(IndexOf(type));
    const ScopeGuard closeAgain([&] {
        if (!wasOpen)
            port.CloseFile();
    });
    answer = FindRow(kInquires, type, errors::InquireTypeNotSupported).ask(port).value_or(answer);
}
