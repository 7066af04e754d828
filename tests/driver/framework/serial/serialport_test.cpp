/*
 * Drives the serial port table on a looped-back port, so whatever a test writes comes back to it
 * as input. Settings, transfers and closing go through Control, answers come from Inquire, and
 * failures arrive as thrown CError objects that the helpers turn into comparable ids. Error paths
 * that a working port does not produce are forced by redirecting single Windows functions for the
 * length of a scope. Block transfers are started with one call and finished with a wait inquiry
 * that gives the number of bytes.
 */
#include "driver/framework/serial/serialporttable.h"

#include "foundation/cerror.h"
#include "foundation/errors.h"
#include "host/constants_common.h"
#include "host/constants_serialport.h"
#include "sim/common/patch.h"

#include <gtest/gtest.h>

namespace {

// The port index sits above the low 16 bits of a type, so a type without these bits addresses the
// first port.
constexpr std::int64_t kSecondPort = 1 << 16;
constexpr std::int64_t kThirdPort = 2 << 16;
constexpr DWORD kPatience = 20'000;

/// loopback.py joins the two ends of COM42.
class SerialPorts : public testing::Test {
protected:
    SerialPorts() {
        // The user data is the event itself, so arriving data only has to set it.
        const auto onData = [](std::int64_t, HostId, void* event) -> std::int64_t { return SetEvent(event); };
        ports.AddPort({.name = L"COM42", .onData = onData, .userData = dataArrived.get()});
        // Adding this port raises no error. It first shows when a control addresses the port.
        ports.AddPort({.name = L"COM43"});
    }

    std::int64_t Inquire(std::int64_t type) {
        std::int64_t answer = -1;
        ports.Inquire(type, answer);
        return answer;
    }

    // Gives an empty id when nothing is thrown, so success and failure can be checked with the
    // same comparison. Exceptions of other types pass through.
    static ErrorId ErrorOf(auto operation) {
        try {
            operation();
            return {};
        } catch (const CError& error) {
            return error.Id();
        }
    }

    ErrorId ControlError(std::int64_t type, std::int64_t value) {
        return ErrorOf([&] { ports.Control(type, value); });
    }

    void Send(const std::string& text) {
        // The port gets a bare pointer to the text, so the wait below must finish before the
        // caller's string goes away.
        ports.Control(V_PORT_WRITE_BLOCK, AddressValue(text.c_str()));
        EXPECT_EQ(Inquire(V_PORT_WAIT_WRITE), std::ssize(text));
    }

    std::string received = "........";
    UniqueHandle dataArrived = CreateAutoResetEvent();
    // Declared last and so destroyed first, before the event and the buffer that its ports may
    // still use.
    SerialPortTable ports;
};

TEST_F(SerialPorts, KeepsItsSettingsWhileOpen) {
    const std::int64_t cases[][4] = {
        // Type, after opening, set, read back.
        {V_PORT_BAUD_RATE, 9600, V_DEFAULT, 14400},
        {V_PORT_STOP_BITS, 1, 2, 2},
        {V_PORT_PARITY, V_DISABLE, V_DEFAULT, V_DISABLE},
        {V_PORT_DATA_BITS, 8, V_DEFAULT, 8},
        {V_PORT_TIMEOUT, 50, -1, 0xFFFFFFFF},
        {V_PORT_TERMINATOR, 0, 0x180, -128},
        {V_PORT_READ_LENGTH, V_DEFAULT, 5, 5},
        {V_PORT_WRITE_LENGTH, 0, V_DEFAULT, 0},
    };
    // Default need not mean the value after opening: the baud rate opens at 9600 but V_DEFAULT
    // sets 14400. The terminator keeps only the low byte as a signed character, so 0x180 becomes
    // 0x80 and reads as -128.
    for (const auto& [type, opened, set, read] : cases) {
        EXPECT_EQ(Inquire(type), opened) << type;
        ports.Control(type, set);
        EXPECT_EQ(Inquire(type), read) << type;
    }
    EXPECT_EQ(Inquire(V_PORT_NUMBER), 42);
    ports.Control(V_PORT_CLOSE, 0);
    // The 14400 set above is gone after closing, and the opening value is back.
    EXPECT_EQ(Inquire(V_PORT_BAUD_RATE), 9600);
}

TEST_F(SerialPorts, RefusesWhatItCannotDo) {
    EXPECT_EQ(ControlError(V_PORT_BAUD_RATE, 9601), errors::InvalidUartControlValue);
    EXPECT_EQ(ControlError(V_PORT_PARITY, 3), errors::InvalidUartControlValue);
    EXPECT_EQ(ControlError(V_PORT_BYTES_WAITING, 0), errors::InvalidControlType);
    EXPECT_EQ(ControlError(V_PORT_TIMEOUT | kSecondPort, 1), errors::UartAllocFailed);
    EXPECT_EQ(ControlError(V_PORT_TIMEOUT | kThirdPort, 1), errors::InvalidUartInstance);
    EXPECT_EQ(ErrorOf([&] { Inquire(V_PORT_READ_BYTE); }), errors::InquireTypeNotSupported);
    EXPECT_EQ(ErrorOf([] { SerialPortTable::ParsePortName(L"XYZ"); }), errors::UartPortNumberUnknown);
    {
        const sim::ScopedRedirect refuse(
            "SetCommState", +[](HANDLE, DCB*) { return FALSE; });
        EXPECT_EQ(ControlError(V_PORT_BAUD_RATE, 300), errors::UartControlFailed);
        // The device refused 300, so the setting must still be the earlier one.
        EXPECT_EQ(Inquire(V_PORT_BAUD_RATE), 9600);
    }
}

TEST_F(SerialPorts, ReadsThePortNumberAfterTheFirstThreeCharacters) {
    // Blanks before the digits are skipped, but a sign or letter there gives 0. For xCOM5 the text
    // after three characters is M5, hence 0 and not 5.
    const std::pair<const wchar_t*, std::int64_t> cases[] = {
        {L"COM12", 12}, {L"COM \t7", 7}, {L"COM", 0}, {L"COM-3", 0}, {L"COM+3", 0}, {L"xCOM5", 0}, {L"COMx5", 0},
    };
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(SerialPortTable::ParsePortName(name), number) << name;
    }
    // The name must contain COM in capitals, or it is refused instead of giving 0.
    EXPECT_EQ(ErrorOf([] { SerialPortTable::ParsePortName(L"com5"); }), errors::UartPortNumberUnknown);
}

TEST_F(SerialPorts, ReportsALineErrorWhenItWaitsOrATransferFails) {
    // Static because a lambda without captures, as the redirect takes it, cannot reach a local
    // variable.
    static BOOL written;
    const sim::ScopedRedirect write(
        "WriteFile", +[](HANDLE, const void*, DWORD, DWORD*, OVERLAPPED*) {
            SetLastError(ERROR_GEN_FAILURE);
            return written;
        });
    written = FALSE;
    EXPECT_EQ(ControlError(V_PORT_WRITE_BYTE, 'x'), errors::UartControlFailed);

    const sim::ScopedRedirect lineError(
        "ClearCommError", +[](HANDLE, DWORD* flags, COMSTAT*) -> BOOL {
            *flags = CE_RXPARITY | CE_FRAME;
            return TRUE;
        });
    // With a line error present, the failed write reports that and not the general failure. Of
    // parity and framing, both flagged here, framing wins.
    EXPECT_EQ(ControlError(V_PORT_WRITE_BYTE, 'x'), errors::UartFramingError);
    written = TRUE;
    // A write that succeeds does not report the line error, which comes up only in the wait that
    // follows.
    EXPECT_EQ(ControlError(V_PORT_WRITE_BYTE, 'x'), ErrorId{});
    EXPECT_EQ(ErrorOf([&] { Inquire(V_PORT_WAIT_WRITE); }), errors::UartFramingError);
}

TEST_F(SerialPorts, MovesBlocksOfALengthOrUpToTheTerminator) {
    ports.Control(V_PORT_TIMEOUT, kPatience);
    ports.Control(V_PORT_READ_LENGTH, 3);
    ports.Control(V_PORT_READ_BLOCK, AddressValue(received.data()));
    // The first read is still waiting for its three bytes, and a second one may not start
    // meanwhile.
    EXPECT_EQ(ControlError(V_PORT_READ_BLOCK, AddressValue(received.data())), errors::UartIoPending);
    Send("abcde;fgh");
    EXPECT_EQ(Inquire(V_PORT_WAIT_READ), 3);
    EXPECT_EQ(received, "abc.....");

    ports.Control(V_PORT_READ_LENGTH, V_DEFAULT);
    ports.Control(V_PORT_TERMINATOR, ';');
    // The port still holds "de;fgh". A maximum of 0 takes nothing. With 8 the read stops after the
    // semicolon, storing three bytes and counting 2. With 2 it stores "fg" and counts 1, and the
    // semicolon behind them is left over from the read before.
    for (const auto& [maximum, text, count] : {std::tuple{0, "abc.....", 0}, {8, "de;.....", 2}, {2, "fg;.....", 1}}) {
        ports.Control(V_PORT_READ_MAXIMUM, maximum);
        ports.Control(V_PORT_READ_BLOCK, AddressValue(received.data()));
        // Checked before the wait, as a read up to the terminator is complete when Control
        // returns.
        EXPECT_EQ(received, text);
        EXPECT_EQ(Inquire(V_PORT_WAIT_READ), count);
    }
}

TEST_F(SerialPorts, ATerminatedReadEndsWhenNothingComes) {
    ports.Control(V_PORT_READ_MAXIMUM, 8);
    static int reads;
    reads = 0;
    // As on Windows, where a read that times out succeeds with no bytes.
    const sim::ScopedRedirect empty(
        "ReadFile", +[](HANDLE, void*, DWORD, DWORD*, OVERLAPPED*) -> BOOL { return ++reads; });
    ports.Control(V_PORT_READ_BLOCK, AddressValue(received.data()));
    // One empty read must end the loop, although the maximum would allow eight bytes.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(Inquire(V_PORT_WAIT_READ), 0);
}

TEST_F(SerialPorts, ClosingCancelsAReadAndReopeningWatchesAgain) {
    // Ten times longer than the test waits for data, so the read cannot have ended by its own
    // timeout.
    ports.Control(V_PORT_TIMEOUT, 10 * kPatience);
    ports.Control(V_PORT_READ_LENGTH, 4);
    ports.Control(V_PORT_READ_BLOCK, AddressValue(received.data()));
    ports.Control(V_PORT_CLOSE, 0);

    // The closed port opens again on its next use, and the byte loops back to it.
    ports.Control(V_PORT_WRITE_BYTE, 'x');
    ASSERT_EQ(WaitForSingleObject(dataArrived.get(), kPatience), WAIT_OBJECT_0);
    // The byte is still there, so the cancelled read has not taken it.
    EXPECT_EQ(Inquire(V_PORT_BYTES_WAITING), 1);
    ports.Control(V_PORT_READ_BYTE, AddressValue(&received[7]));
    // Seven untouched dots show that the cancelled read has written nothing into the buffer.
    EXPECT_EQ(received, ".......x");
}

} // namespace
