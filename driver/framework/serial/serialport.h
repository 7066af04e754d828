#pragma once

#include "driver/framework/serial/serialtransfer.h"
#include "foundation/criticalsection.h"
#include "host/types.h"

#include <atomic>
#include <optional>
#include <string>

/// One Windows serial port, owned by a `SerialPortTable`. Failures are thrown as `CError`.
///
/// The table lets one thread in at a time. From its first opening on, the port also has a reader thread that reports
/// arriving characters; `watchLock_` keeps that thread from the file and `lineEvent_` while the port opens or closes.
class SerialPort {
public:
    struct Description {
        /// "COM" and a number.
        std::wstring name;
        std::int64_t lineMode = 0;
        /// Called on the reader thread when characters have arrived. It may be null.
        HostHookFunction onData = nullptr;
        void* userData = nullptr;
    };

    explicit SerialPort(Description description) : description_(std::move(description)) {}
    ~SerialPort();

    const std::wstring& Name() const { return description_.name; }
    bool IsOpen() const { return static_cast<bool>(file_); }
    /// Sets the line to 9600 baud, 8 data bits, no parity and one stop bit.
    void Open();
    /// Refuses while another operation is inside the port.
    void Close();
    /// Cancels what is pending, and waits until the caller's buffers are no longer in use.
    void CloseFile();

    void SetBaudRate(std::int64_t value);
    void SetDataBits(std::int64_t value);
    void SetParity(std::int64_t value);
    void SetStopBits(std::int64_t value);
    void SetTimeout(std::int64_t millisecondsPerByte);
    /// With V_DEFAULT, blocks end at the terminator.
    void SetReadLength(std::int64_t value) { readLength_.Set(value); }
    void SetWriteLength(std::int64_t value) { writeLength_.Set(value); }
    void SetReadMaxCount(std::int64_t value) { readMaxCount_ = static_cast<std::uint32_t>(value); }
    void SetTerminator(std::int64_t value) { terminator_ = static_cast<std::uint8_t>(value); }

    std::int64_t GetBaudRate() const { return settings_.BaudRate; }
    std::int64_t GetDataBits() const { return settings_.ByteSize; }
    /// None for a setting that the host has no value for.
    std::optional<std::int64_t> GetParity() const;
    std::optional<std::int64_t> GetStopBits() const;
    std::int64_t GetTimeout() const { return timeouts_.ReadTotalTimeoutMultiplier; }
    std::int64_t GetReadLength() const;
    std::int64_t GetWriteLength() const { return writeLength_.bytes; }
    std::int64_t GetReadMaxCount() const { return readMaxCount_; }
    std::int64_t GetTerminator() const { return static_cast<std::int8_t>(terminator_); }
    std::int64_t GetLineMode() const { return description_.lineMode; }
    std::int64_t GetInputQueueCount();

    /// False when no byte came in time.
    bool ReadByte(std::uint8_t* destination);
    void WriteByte(std::uint8_t byte);
    /// A block of a set length is only started: `WaitRead` collects it.
    void Read(std::uint8_t* destination);
    /// Only starts the block: `WaitWrite` collects it.
    void Write(const std::uint8_t* source);
    std::int64_t WaitRead();
    std::int64_t WaitWrite();

private:
    struct BlockLength {
        void Set(std::int64_t value);

        std::uint32_t bytes = 0;
        bool terminated = true;
    };

    struct Releaser {
        void operator()(SerialPort* port) const { --port->references_; }
    };
    /// Counts an operation as inside the port for as long as it lives.
    using Reference = std::unique_ptr<SerialPort, Releaser>;
    Reference AcquirePort();

    void ApplyDefaults();
    void ApplySettings(const DCB& settings);
    /// Throws the first of the line's errors, and clears them.
    void GetStatus();
    void ReadToTerminator(std::uint8_t* destination);
    // These three return true when the transfer has completed at once.
    template <typename Start>
    bool StartTransfer(SerialTransfer& transfer, Start start);
    bool StartRead(std::uint8_t* destination, std::uint32_t length);
    bool StartWrite(const std::uint8_t* source, std::uint32_t length);
    /// Waits for the transfer, checks the line and returns the number of bytes moved.
    DWORD FinishTransfer(SerialTransfer& transfer);

    static DWORD WINAPI ReaderThreadProc(void* port);
    void WaitCommEventLoop();
    /// Waits for the next character, and returns whether the last wait saw one.
    bool RearmWatch();

    const Description description_;
    UniqueHandle file_;
    DCB settings_{};
    COMMTIMEOUTS timeouts_{};
    BlockLength readLength_;
    BlockLength writeLength_;
    std::uint32_t readMaxCount_ = 0;
    std::uint8_t terminator_ = 0;
    /// Where the last terminated read stopped.
    std::uint64_t terminatedCount_ = 0;
    std::atomic<std::int64_t> references_ = 0;
    SerialTransfer read_;
    SerialTransfer write_;

    CriticalSection watchLock_;
    SerialTransfer lineEvent_;
    DWORD eventMask_ = 0;
    UniqueHandle opened_ = CreateAutoResetEvent();
    UniqueHandle stop_ = CreateManualResetEvent();
    UniqueHandle readerThread_;
};
