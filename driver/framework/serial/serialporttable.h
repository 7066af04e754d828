#pragma once

#include "driver/framework/serial/serialport.h"
#include "foundation/criticalsection.h"

#include <array>
#include <memory>
#include <vector>

/// The serial ports of one system, which owns the table. A port opens on first use. Failures are thrown as `CError`.
///
/// Any thread may call it; the lock of an index is held for the whole of each call on that port. Ports are added
/// before the first call.
class SerialPortTable {
public:
    /// Whether a system control or inquire type belongs to a serial port.
    static bool IsUartType(std::int64_t type);
    static std::int64_t ParsePortName(const std::wstring& name);

    /// Makes a port known under the next index. The Tarvik HD has none.
    void AddPort(SerialPort::Description description);
    std::int64_t Count() const { return std::ssize(ports_); }

    void Control(std::int64_t type, std::int64_t value);
    /// A port that is opened only to answer is closed again.
    void Inquire(std::int64_t type, std::int64_t& answer);

private:
    static constexpr std::size_t kIndexCount = 256;

    SerialPort& KnownPort(std::size_t index) const;
    SerialPort& GetPort(std::size_t index) const;

    std::array<CriticalSection, kIndexCount> locks_;
    std::vector<std::unique_ptr<SerialPort>> ports_;
};
