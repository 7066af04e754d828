// The dispatcher and the forwarders, over a system that only shows what reaches it.

#include <gmock/gmock.h>

#include <optional>

#include "driver/command/commandargs.h"
#include "driver/command/commandroutes.h"
#include "driver/command/kernelrequest.h"
#include "driver/command/vddevicedriver.h"
#include "driver/framework/vdbasesystem.h"
#include "foundation/clog.h"
#include "sim/board/attach.h"
#include "sim/board/control.h"
#include "tests/support/simulation.h"

namespace {

using namespace testing;
using enum CommandCode;
using sim::Command;
using Thread = VDDriverThreadContext;
using Variant = OtherOperation::Variant;
using Int = std::int64_t;

constexpr Int kDeviceNumber = 1;

// A real base system, opened on the simulated board, in which the operations that the dispatcher
// calls are replaced by mocks. Operations that are not mocked run the base class's own code.
class MockSystem : public VDBaseSystem {
public:
    explicit MockSystem(Thread& thread) : VDBaseSystem(L"", kDeviceNumber, 0, nullptr), thread_(thread) {
        SystemOpenRecord request;
        CError error;
        // The driver has to be opened first, because OpenSystem sends its request through the
        // device header.
        OpenDriver(L"DIRURERA", thread);
        KernelRequest::OpenSystem(deviceHeader_, request, error, thread);
    }

    ~MockSystem() override {
        CError error;
        KernelRequest::CloseDevice(deviceHeader_, 0, error, thread_);
    }

    using VDBaseSystem::extendedGroups_;

    MOCK_METHOD(Int, SystemControl, (Int, TypedValue, Thread&), (override));
    MOCK_METHOD(Int, OtherCommand, (OtherOperation, CommandArgs&, Thread&), (override));
    MOCK_METHOD(Int, BufferAlloc, (Int, Int, Int, Int, Int, Int, Int, const std::uint64_t*, Int*, Thread&), (override));
    MOCK_METHOD(Int, BufferCopy, (Int, Int, Int, Thread&), (override));
    MOCK_METHOD(Int, DigitizerGrab, (Int, Int, Int, Thread&), (override));
    MOCK_METHOD(Int, DigitizerGrabContinuous, (Int, Int, Thread&), (override));
    MOCK_METHOD(Int, DigitizerGrabAbort, (Int, double, Thread&), (override));

private:
    // Kept for the close request in the destructor, so the context must outlive the system.
    Thread& thread_;
};

class MockDriver : public VDDeviceDriver {
public:
    using VDDeviceDriver::AddSystem;

    MOCK_METHOD(Int, SystemAlloc, (const wchar_t*, Int, Int, Int*, const wchar_t*, Thread&), (override));
    MOCK_METHOD(void, OnFirstProcessReference, (), (override));
    MOCK_METHOD(void, OnLastProcessReference, (), (override));
};

// Holds a driver with one mocked system, which the commands address as number 1. The boards are
// set up and attached before the system is made, because its constructor already opens the device.
class Dispatcher : public test::Simulation {
protected:
    Dispatcher() {
        sim::SetBoards({{}, {}});
        sim::AttachBoard(GetModuleHandleW(nullptr));
        // StrictMock turns each unexpected call of a mocked operation into a failure, so a test
        // with no expectation also proves that nothing was called.
        auto made = std::make_shared<StrictMock<MockSystem>>(*driver.GetThreadContext(0));
        // Taken before the move, as the driver becomes the owner. The pointer must not be used
        // once the system has been freed.
        system = made.get();
        driver.AddSystem(std::move(made));
    }

    // Frees the system through the dispatcher while the driver and the simulation still exist. A
    // test must therefore leave system 1 in place and the thread object able to run commands.
    ~Dispatcher() override { EXPECT_EQ(Send(Command(SystemFree, 1)), 1); }

    // Runs one command as the host would and returns the status that the dispatcher left in the
    // block. The thread context is the one that belongs to the command's system number.
    std::uint16_t Send(Command command) {
        CommandArgs args(command.Block());
        driver.DecodeCommand(args, *driver.GetThreadContext(args.SystemNumber()));
        return command.Block().status;
    }

    // The control type is the second parameter and the value, 0, the third.
    static Command Control(Int type) { return Command(SystemControl, 1).Integers(0, type, 0); }

    /// How many codes reach OtherCommand, among those that no other mocked operation serves.
    int CountOtherCommands() {
        // The 7 serves as a mark: a code is counted only if its status shows that the mock
        // answered it.
        EXPECT_CALL(*system, OtherCommand).WillRepeatedly(Return(7));
        int count = 0;
        for (std::uint16_t code = 0x0005; code < 0x2E00; ++code) {
            // These codes have mocks of their own, and sending them without an expectation would
            // fail the test.
            const auto served = {BufferAlloc,   BufferCopy,         BufferCopyDefault,
                                 DigitizerGrab, DigitizerGrabAbort, DigitizerGrabContinuous};
            if (std::ranges::count(served, CommandCode{code}) == 0) {
                // The comparison is made before the addition, so each match adds 1.
                count += Send(Command(CommandCode{code}, 1)) == 7;
            }
        }
        return count;
    }

    StrictMock<MockDriver> driver;
    MockSystem* system = nullptr;
};

TEST_F(Dispatcher, AnswersWithTheLowBitsOfTheResultOrWithTheError) {
    EXPECT_CALL(*system, SystemControl(1, _, _)).WillRepeatedly(Return(0x12345));
    // The error set here must survive the nested command, whose code 0x0006 has no handler.
    // V_CLEAR_ERROR is answered without reaching the mock, which expects only types 1 and 2. The
    // handler then returns kSuccess with a new error pending, and the outer status is still 2: an
    // error outranks the result.
    EXPECT_CALL(*system, SystemControl(2, _, _)).WillOnce([&](Int, TypedValue, Thread& thread) {
        thread.SetError(errors::InvalidControlValue);
        EXPECT_EQ(Send(Command(CommandCode{0x0006}, 1)), 2) << "a nested command shares the error";
        EXPECT_EQ(Send(Control(V_CLEAR_ERROR)), 1);
        thread.SetError(errors::InvalidControlType);
        return kSuccess;
    });
    EXPECT_EQ(Send(Control(2)), 2);
    EXPECT_EQ(driver.GetThreadContext(1)->Error().subCodes[0], 2);
    EXPECT_EQ(Send(Command(GetError).Integers(0, ErrorRequest::Request5)), 2) << "fetching does not clear";
    // A new outermost command starts with the old error cleared. Its result 0x12345 is cut to 16
    // bits, which leaves 0x2345.
    EXPECT_EQ(Send(Control(1)), 0x2345);
}

TEST_F(Dispatcher, TurnsExceptionsIntoErrorsAndCarriesOn) {
    // The three exceptions match the codes of the loop in order: the CError keeps its own code
    // 2841, bad_alloc becomes 2806 and other standard exceptions become 2836.
    EXPECT_CALL(*system, SystemControl)
        .WillOnce(Throw(CError(errors::UartTimeout)))
        .WillOnce(Throw(std::bad_alloc()))
        .WillOnce(Throw(std::logic_error("")))
        .WillOnce(Return(kSuccess));
    // Each round sees its own code, so the error of the round before has been cleared by then.
    for (const Int code : {2841, 2806, 2836}) {
        EXPECT_EQ(Send(Control(1)), 2);
        EXPECT_EQ(driver.GetThreadContext(1)->ErrorCode(), code);
    }
    EXPECT_EQ(Send(Control(1)), 1);
}

TEST_F(Dispatcher, ReachesNoSystemByANumberThatNamesNone) {
    // Only system 1 exists. The negative numbers check that a number is not used as an index
    // without a range check.
    for (const Int number : {0LL, 2LL, -1LL, INT64_MIN}) {
        EXPECT_EQ(Send(Command(SystemControl, number)), 0xFFFF) << number;
        EXPECT_EQ(Send(Command(SystemFree, number)), 0xFFFF) << number;
    }
    for (const Int number : {1LL, 2LL}) {
        EXPECT_EQ(Send(Command(CommandCode{0x0238}, number)), 0xFFFF) << "0x0238 serves no system, " << number;
    }
    Thread* address = nullptr;
    // This inquiry is answered although there is no system 9, and the address it yields is that of
    // the context for number 0.
    EXPECT_EQ(Send(Command(SystemInquire, 9).Integers(0, V_THREAD_CONTEXT_ADDRESS).Pointer(&address)), 1);
    EXPECT_EQ(address, driver.GetThreadContext(0));
}

TEST_F(Dispatcher, SkipsTheCommandsOfAMaskedThreadObject) {
    Thread& thread = *driver.GetThreadContext(1);
    VDVyxThreadContext& object = *thread.CurrentThreadObject();
    // The strict mock has no expectation here, so the status of 1 must come without the handler
    // being called.
    object.enableMask = 2;
    EXPECT_EQ(Send(Control(1)), 1);
    thread.SetError(errors::InvalidControlValue);
    EXPECT_EQ(Send(Control(1)), 2) << "a skipped command does not clear the error";
    // The error is still pending and a skipped command does not clear it, so with the mask left at
    // 2 the SystemFree in the fixture's destructor would not answer 1.
    object.enableMask = 1;
}

TEST_F(Dispatcher, EndsACommandOfASynchronousThreadObjectWithAWaitUnlessItOnlyChecks) {
    // All three commands reach the system, the one that only checks included; only the wait
    // afterwards differs.
    EXPECT_CALL(*system, SystemControl).Times(3);
    VDVyxThreadContext& object = *driver.GetThreadContext(1)->CurrentThreadObject();
    // Counts the context inquiries sent to the board, which is how a wait shows. The log is
    // cleared first so that the number covers this one command.
    const auto waitsAfter = [&](Command command) {
        sim::ClearRequestLog();
        Send(std::move(command));
        return sim::RequestCount(IOCTL_CONTEXT_INQUIRE);
    };
    EXPECT_EQ(waitsAfter(Control(1)), 0U);
    object.mode = V_SYNCHRONOUS;
    EXPECT_EQ(waitsAfter(Control(1).Flags(command_flag::kCheckOnly)), 0U);
    EXPECT_EQ(waitsAfter(Control(1)), 1U);
    // Put back so that the SystemFree at the end runs in the mode that the thread object started
    // with.
    object.mode = V_ASYNCHRONOUS;
}

TEST_F(Dispatcher, GuardsTheExtendedGroups) {
    // The sum is 38, with one term for each command group that is open without the extension.
    constexpr int kOpen = 10 + 24 + 1 + 3;
    EXPECT_EQ(CountOtherCommands(), kOpen);
    system->extendedGroups_ = true;
    // With the flag the second group grows from 24 to 31 and three more groups of 42, 92 and 11
    // codes open, which makes 190.
    EXPECT_EQ(CountOtherCommands(), 10 + 31 + 1 + 42 + 92 + 11 + 3);
    Send(Command(ThreadControl, 1).Integers(0, V_THREAD_ENABLED, V_DISABLE));
    // The flag is still set, so the disabled thread alone closes the extended groups again.
    EXPECT_EQ(CountOtherCommands(), kOpen);
}

TEST_F(Dispatcher, AnswersEveryCodeAsItsRouteSays) {
    system->extendedGroups_ = true;
    // Remembers the operation that arrived, as a status alone cannot tell which code the handler
    // was given.
    std::optional<OtherOperation> reached;
    EXPECT_CALL(*system, OtherCommand).WillRepeatedly([&](OtherOperation operation, CommandArgs&, Thread&) {
        reached = operation;
        return 7;
    });
    // The other mocks answer 8, so that a status of 7 can only come from OtherCommand.
    EXPECT_CALL(*system, SystemControl).WillRepeatedly(Return(8));
    EXPECT_CALL(*system, BufferCopy).WillRepeatedly(Return(8));
    EXPECT_CALL(*system, DigitizerGrab).WillRepeatedly(Return(8));
    EXPECT_CALL(*system, DigitizerGrabContinuous).WillRepeatedly(Return(8));
    EXPECT_CALL(*system, DigitizerGrabAbort).WillRepeatedly(Return(8));
    EXPECT_CALL(driver, SystemAlloc).WillRepeatedly(Return(8));

    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        if (code == static_cast<std::uint16_t>(SystemFree)) {
            continue; // It would free the fixture's system.
        }
        SCOPED_TRACE(testing::Message() << std::hex << code);
        // Without the reset, a code that reaches nothing would be judged by the operation of an
        // earlier code.
        reached.reset();
        const std::uint16_t status = Send(Command(CommandCode{static_cast<std::uint16_t>(code)}, 1));
        const CommandRoute* route = FindCommandRoute(static_cast<std::uint16_t>(code));
        // A code outside the table and a hole inside it look the same to the host: both answer
        // 0xFFFF.
        if (route == nullptr || route->IsHole()) {
            EXPECT_EQ(status, 0xFFFF);
            EXPECT_FALSE(reached);
        } else if (route->IsOther()) {
            ASSERT_TRUE(reached);
            EXPECT_EQ(status, 7);
            // A route that shares its handler passes on a code of group 0x0200 in place of its
            // own, as 0x0A04 arrives as 0x0217. Other routes pass on the code that was sent.
            EXPECT_TRUE(route->sharesWith != 0 ? (reached->code & kCommandGroupMask) == 0x0200 : reached->code == code);
        } else {
            EXPECT_FALSE(reached);
        }
    }

    // Among them the codes that the host knows in these groups, but that have no handler.
    for (const std::uint16_t hole : {0x0006, 0x021D, 0x0238, 0x0243, 0x060B, 0x060D, 0x0803, 0x083F, 0x0A02, 0x0A48,
                                     0x1801, 0x1A0A, 0x1C04, 0x2E07}) {
        EXPECT_TRUE(FindCommandRoute(hole) == nullptr || FindCommandRoute(hole)->IsHole()) << std::hex << hole;
    }
}

TEST_F(Dispatcher, SelectsTheVariantOfAnOtherCommand) {
    system->extendedGroups_ = true;
    const auto command = [](std::uint16_t code) { return Command(CommandCode{code}, 1); };
    // The extended flag selects a variant only for codes that have one: 0x0801 changes, while
    // 0x0804 stays Plain. For 0x0A01 the position of the object id decides: id then number gives
    // IdDouble, number then id gives DoubleId, even if the number was sent as an integer.
    const std::pair<Command, OtherOperation> cases[] = {
        {command(0x0801), {0x0801, Variant::Plain}},
        {command(0x0801).Flags(command_flag::kExtended), {0x0801, Variant::Extended}},
        {command(0x0804).Flags(command_flag::kExtended), {0x0804, Variant::Plain}},
        {command(0x0A04), {0x0217, Variant::Plain}},
        {command(0x0A0B), {0x021A, Variant::Plain}},
        {command(0x0A01).Object(1, 1).Double(1), {0x0A01, Variant::IdDouble}},
        {command(0x0A01).Integers(1).Object(1, 1), {0x0A01, Variant::DoubleId}},
    };
    for (const auto& [sent, operation] : cases) {
        EXPECT_CALL(*system, OtherCommand(operation, _, _));
        Send(sent);
        // Checked for each case, so that a missing call is reported with the case that caused it.
        Mock::VerifyAndClearExpectations(system);
    }
    // No expectation is left, so the extended form of 0x0A0D must be turned down before it reaches
    // the system.
    EXPECT_EQ(Send(command(0x0A0D).Flags(command_flag::kExtended)), 0xFFFF);
}

TEST_F(Dispatcher, SuppliesTheArgumentsThatACommandLeavesOut) {
    const InSequence inOrder;
    // BufferCopyDefault carries two parameters; the -1 is filled in on the way.
    EXPECT_CALL(*system, BufferCopy(3, 4, -1, _));
    Send(Command(BufferCopyDefault, 1).Object(0, 3).Object(0, 4));

    // A grab with a count of -1 and the continuous command end in the same call. The last argument
    // of the continuous command is not passed on.
    EXPECT_CALL(*system, DigitizerGrabContinuous(3, 4, _)).Times(2);
    Send(Command(DigitizerGrab, 1).Object(0, 3).Object(0, 4).Integers(-1));
    Send(Command(DigitizerGrabContinuous, 1).Object(0, 3).Object(0, 4).Integers(1));

    // Without a value the abort gets 268435456.0; a value that was sent, such as 2.5, arrives
    // unchanged.
    EXPECT_CALL(*system, DigitizerGrabAbort(3, 268435456.0, _));
    EXPECT_CALL(*system, DigitizerGrabAbort(3, 2.5, _));
    Send(Command(DigitizerGrabAbort, 1).Object(0, 3));
    Send(Command(DigitizerGrabAbort, 1).Object(0, 3).Double(2.5));

    // The five integers take parameters 0 to 4 and the text is the sixth. System 77 does not
    // exist, which does not matter to an allocation.
    Command alloc = Command(SystemAlloc, 77).Integers(0, 0, 5, 6, 0).Text(L"extra");
    EXPECT_CALL(driver, SystemAlloc(_, 5, 6, _, StrEq(L"extra"), _));
    Send(alloc);
    // The text is still in the block but now lies beyond the count, so it has to arrive as null.
    alloc.Block().paramCount = 5;
    EXPECT_CALL(driver, SystemAlloc(_, 5, 6, _, IsNull(), _));
    Send(alloc);
}

TEST_F(Dispatcher, GrabsIntoTheImageOfAProbedContainer) {
    const VyxBuffer container = AllocImage(V_DEFAULT_HOST, 8, 8);
    const VyxBuffer image = AllocImage(V_DEFAULT_HOST, 8, 8);
    const auto answer = [](HostId buffer, Int type, Int value) {
        sim::OverrideHostInquire(buffer, type, [value](void*) { return value; });
    };
    // The host's answers are replaced so that the first buffer looks like a container whose image
    // is the second one, and that image has driver number 12.
    answer(container, V_EXTENDED_ATTRIBUTE, 0x40);
    answer(container, V_CONTAINER_IMAGE, image);
    answer(image, V_DRIVER_NUMBER, 12);

    EXPECT_CALL(*system, DigitizerGrab(3, 12, 1, _)).Times(2);
    // The container is resolved to its image first and the image is taken as it is, so both grabs
    // arrive with buffer 12.
    for (const std::uint64_t buffer : {container.Get(), image.Get()}) {
        const CommandParam probed{.type = param_type::kProbeBuffer | param_type::kObjectId, .value = buffer};
        Send(Command(DigitizerGrab, 1).Object(0, 3).Add(probed).Integers(1));
    }
}

TEST_F(Dispatcher, HandsABufferAllocationAnAddressForEachBand) {
    const std::uint64_t list[] = {11, 12, 13, 14, 15};
    // The address of the list itself, which a named buffer gets for each band in place of the
    // entries.
    const auto self = static_cast<std::uint64_t>(AddressValue(list));
    constexpr Int kPlainPointer = -1;
    // The handler gets at least four entries, with zeros after the last band: 3 bands give 11, 12,
    // 13, 0. Five bands give five entries, and -1 bands give only zeros. Packed, compressed and
    // single-address buffers get the first entry alone. V_KEEP_ADDRESS_LIST hands over the full
    // list even for 1 band. An array of known length is not read past its end, so with 2 entries
    // the third band gets 0.
    const struct {
        Int bands, attributes, initFlags, arrayCount;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {3, V_IMAGE, 0, kPlainPointer, {11, 12, 13, 0}},
        {5, V_IMAGE, 0, kPlainPointer, {11, 12, 13, 14, 15}},
        {-1, V_IMAGE, 0, kPlainPointer, {0, 0, 0, 0}},
        {3, V_PACKED, 0, kPlainPointer, {11, 0, 0, 0}},
        {3, V_IMAGE | V_COMPRESS, 0, kPlainPointer, {11, 0, 0, 0}},
        {3, V_IMAGE, V_SINGLE_ADDRESS, kPlainPointer, {11, 0, 0, 0}},
        {5, V_IMAGE, V_NAMED_BUFFER, kPlainPointer, {self, self, self, self, self}},
        {1, V_IMAGE, V_KEEP_ADDRESS_LIST, kPlainPointer, {11, 12, 13, 14, 15}},
        {3, V_IMAGE, 0, 2, {11, 12, 0, 0}},
    };
    for (const auto& [bands, attributes, initFlags, arrayCount, expected] : cases) {
        std::vector<std::uint64_t> received;
        EXPECT_CALL(*system, BufferAlloc).WillOnce(WithArg<7>([&](const std::uint64_t* addresses) {
            // Copied during the call, and only as many entries as are expected, because the
            // pointer comes with no length.
            received.assign(addresses, addresses + expected.size());
            return kSuccess;
        }));
        Command command = Command(BufferAlloc).Object(0, 1).Integers(bands, 8, 8, 8, attributes, initFlags, 0);
        // A plain pointer tells nothing about the length of the list, while an array parameter
        // carries its count.
        if (arrayCount == kPlainPointer) {
            command.Pointer(list);
        } else {
            command.Array(param_type::kUInt64, list, arrayCount);
        }
        Send(std::move(command));
        EXPECT_EQ(received, expected) << bands << " bands, init flags " << initFlags;
    }
}

TEST_F(Dispatcher, NotifiesOnlyTheFirstAndTheLastProcessReference) {
    const auto reference = [&](Int request) { EXPECT_EQ(Send(Command(ProcessReference).Integers(request)), 1); };
    EXPECT_CALL(driver, OnFirstProcessReference);
    // The references go to 1, 2 and back to 1, and the last request, 0x30000, must leave them at
    // 1. A second notification, or an early one of the last reference, would fail the strict mock.
    for (const Int request : {0x10000, 0x10000, 0x20000, 0x30000}) {
        reference(request);
    }
    EXPECT_CALL(driver, OnLastProcessReference);
    // Takes the count from 1 to 0, which is the one moment for the last notification.
    reference(0x20000);
}

TEST_F(Dispatcher, TracesTheBeginAndEndOfACommandOnlyWhenAskedTo) {
    auto* ring = static_cast<TraceRingHeader*>(const_cast<void*>(sim::TraceRing()));
    ASSERT_EQ(CLog::Instance().AttachBuffer(ring, ring->totalSize), 0);
    // Cleared after the buffer is attached and before anything is sent, so the offsets below count
    // only this test's records.
    CLog::Instance().Clear();
    EXPECT_CALL(*system, SystemControl).Times(2);
    // Sent with the switch still off, so it must leave no record.
    Send(Control(1));
    CLog::Instance().SetSwitch(TraceSwitch::Commands, true);
    Send(Command(SystemControl, 1).Integers(0, 77).Double(2.75));
    Send(Command(BufferControl, 1).Integers(0, V_MAX_VALUE).Double(255));

    // The records follow the header directly.
    const auto* records = reinterpret_cast<const CLogRecord*>(ring + 1);
    // Flattens a record for comparison; the tag of its first field is left out.
    const auto summary = [&](int index) {
        const auto& [first, second, third] = records[index].fields;
        return std::vector<std::uint64_t>{records[index].code, first.value, second.tag,
                                          second.value,        third.tag,   third.value};
    };
    // Two traced commands with two records each make four. The offset counts from the start of the
    // header, so the header's size is part of it.
    EXPECT_EQ(ring->writeOffset, sizeof *ring + 4 * sizeof *records);
    EXPECT_EQ(records[0].identity, kDeviceNumber << 22 | 120 << 12 | 1 << 6);
    EXPECT_THAT(summary(0), ElementsAre(4, 0x0004, kUnusedTag, 0, kUnusedTag, 0));
    // The second record of the pair holds the type and the value, here 2.75 cut to 2.
    EXPECT_THAT(summary(1), ElementsAre(5, 0x0004, Tag("TYPE"), 77, Tag("VAL"), 2));
    // Index 3 closes the BufferControl command. Its third field is 0 in both tag and value, not
    // marked as unused.
    EXPECT_THAT(summary(3), ElementsAre(5, 0x0210, Tag("TYPE"), V_MAX_VALUE, 0, 0));
}

} // namespace
