// The device request call, the registration of a thread object's event, and the senders on a device that is not
// open, which no command can bring about.

#include "driver/command/kernelrequest.h"

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "driver/command/cvddevicedriverwrapper.h"
#include "sim/common/patch.h"

namespace {

using namespace testing;

/// How the stand-in below answers every request.
struct DeviceAnswer {
    DWORD windowsError = ERROR_SUCCESS;
    // Returned directly, or through InternalHigh when the answer is pending.
    DWORD bytes = 0;
    bool pending = false;             ///< The answer comes through the OVERLAPPED record, as a driver's does.
    std::uint64_t registrationId = 0; ///< Written into an event registration.
    ErrorId refusal{};                ///< Written into the record's error block, when it has a code.
};

// One call as it arrived. The record is a copy, because callers use the same memory for input and
// output and the answer overwrites it.
struct SentRequest {
    DWORD code;
    std::vector<std::byte> record;
    OVERLAPPED* overlapped;
};

/// Stands in for the board behind this program's DeviceIoControl.
struct FakeDevice {
    // Has the exact signature of the Windows function it replaces. Being static, it can keep its
    // answer and its log only in static members.
    static BOOL WINAPI DeviceIoControl(HANDLE, DWORD code, void* in, DWORD inSize, void* out, DWORD, DWORD* returned,
                                       OVERLAPPED* overlapped) {
        const auto* bytes = static_cast<const std::byte*>(in);
        // Has to come before any answer is written, or the log would show the answer in place of
        // the request.
        sent.push_back({code, {bytes, bytes + inSize}, overlapped});
        if (code == IOCTL_EVENT_REGISTER) {
            static_cast<EventRegisterRecord*>(out)->registrationId = answer.registrationId;
        }
        // The refusal goes into the record's error block while the call itself can still succeed,
        // so the caller has to look at both.
        if (answer.refusal.code != 0) {
            ErrorBlock& error = static_cast<KernelRequestRecord*>(out)->error;
            error.errorCode = answer.refusal.code;
            error.subCode = answer.refusal.subCode;
            error.errorSet = 1;
        }
        if (answer.pending) {
            // Windows turns a status of the form 0xC007xxxx back into the error in its low 16
            // bits: ERROR_GEN_FAILURE, 31, travels as 0xC007001F.
            constexpr ULONG_PTR kWindowsErrorAsStatus = 0xC0070000;
            overlapped->InternalHigh = answer.bytes;
            overlapped->Internal =
                answer.windowsError == ERROR_SUCCESS ? 0 : kWindowsErrorAsStatus | answer.windowsError;
            // The event comes after both result fields, since a waiter may read them as soon as it
            // is set.
            SetEvent(overlapped->hEvent);
            // Set last, because SetEvent may change the thread's last error.
            SetLastError(ERROR_IO_PENDING);
            return FALSE;
        }
        if (answer.windowsError != ERROR_SUCCESS) {
            SetLastError(answer.windowsError);
            return FALSE;
        }
        *returned = answer.bytes;
        return TRUE;
    }

    // Rebuilds a logged request as its record type. The index is checked and throws if there was
    // no such request; the logged bytes must be at least as many as the record has.
    template <typename Record>
    static Record SentRecord(std::size_t index) {
        Record record;
        std::memcpy(static_cast<void*>(&record), sent.at(index).record.data(), sizeof record);
        return record;
    }

    static inline DeviceAnswer answer;
    static inline std::vector<SentRequest> sent;
};

class DeviceRequests : public testing::Test {
protected:
    DeviceRequests() {
        FakeDevice::answer = {};
        FakeDevice::sent.clear();
        header.deviceHandle = 0x4D0;
    }
    // The thread's context outlives the fixture, and an error left in it would show up in the next
    // test.
    ~DeviceRequests() override { thread.ClearError(); }

    std::vector<std::wstring> Texts() const {
        wchar_t texts[4][kErrorTextLength] = {};
        thread.GetError(ErrorRequest::Texts, {texts[0], texts[1], texts[2], texts[3]});
        return {std::begin(texts), std::end(texts)};
    }

    // Asks Windows for the text, so that the expected message matches the language of the machine.
    // It stays empty if the system has no text for the code.
    static std::wstring SystemMessage(DWORD windowsError) {
        wchar_t message[kErrorTextLength] = {};
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, windowsError, 0, message,
                       std::size(message), nullptr);
        return message;
    }

    // A member, so the redirection lasts exactly as long as the fixture.
    const sim::ScopedRedirect<decltype(::DeviceIoControl)> redirect{"DeviceIoControl", FakeDevice::DeviceIoControl};
    VDDriverThreadContext& thread = *GetCallingThreadContext(0);
    KernelDeviceHeader header;
};

TEST_F(DeviceRequests, AnswerTheByteCountWhetherDoneAtOnceOrLater) {
    // With a pending answer the count is available only from the OVERLAPPED record, and the caller
    // must not notice the difference.
    for (const bool pending : {false, true}) {
        FakeDevice::answer = {.bytes = 24, .pending = pending};
        EventRegisterRecord record;
        EXPECT_EQ(thread.IoControl(DeviceHandleOf(header), IOCTL_EVENT_REGISTER, &record, sizeof record, &record,
                                   sizeof record),
                  24U);
        EXPECT_FALSE(thread.HasError());
    }
}

TEST_F(DeviceRequests, RecordTheFirstFailedCallWithItsFunctionAndWindowsError) {
    constexpr DWORD kNoMessage = 0x20000001; // An application's own code, which the system has no text for.
    const struct {
        DeviceAnswer answer;
        std::wstring text;
    } cases[] = {
        {{.windowsError = ERROR_GEN_FAILURE}, L"Control code: 2585, returned Error: 0x1f " + SystemMessage(31)},
        {{.windowsError = ERROR_GEN_FAILURE, .pending = true},
         L"Control code: 2585, returned Error: 0x1f " + SystemMessage(31)},
        {{.windowsError = kNoMessage}, L"Control code: 2585, returned Error: 0x20000001 "},
    };
    // An empty message would make the comparisons below pass without showing that the text was
    // looked up.
    ASSERT_GT(SystemMessage(31).size(), 0U);
    for (const auto& [answer, text] : cases) {
        thread.ClearError();
        FakeDevice::answer = answer;
        EventRegisterRecord record;
        EXPECT_EQ(thread.IoControl(DeviceHandleOf(header), IOCTL_EVENT_REGISTER, &record, sizeof record, &record,
                                   sizeof record),
                  std::nullopt);
        // The second call fails for another reason, and nothing of it may appear: the first error
        // is kept.
        FakeDevice::answer.windowsError = ERROR_ACCESS_DENIED;
        thread.IoControl(DeviceHandleOf(header), IOCTL_SYSTEM_INQUIRE, &record, sizeof record, &record, sizeof record);

        EXPECT_EQ(thread.Error().code, 2836);
        EXPECT_EQ(thread.Error().subCodes, (std::array<std::int64_t, 3>{2, 6, 0}));
        EXPECT_THAT(Texts(), ElementsAre(L"Unexpected Error:", L"DeviceIoControl failed.", text, L""));
    }
}

TEST_F(DeviceRequests, RegisterAThreadObjectsEventOnlyOnAnOpenDeviceAndWhenAsked) {
    FakeDevice::answer.registrationId = 77;
    VDVyxThreadContext object(1);
    // Neither round has both conditions: the first asks on a closed device, the second has an open
    // device but does not ask. The event is created all the same, and it starts unsignalled.
    for (const bool open : {false, true}) {
        header.deviceHandle = open ? 0x4D0 : KernelDeviceHeader::kInvalid;
        EXPECT_EQ(RegisterKernelEvent(object, header, thread, false), 0U);
        EXPECT_NE(object.kernelEvent.get(), nullptr);
        EXPECT_EQ(WaitForSingleObject(object.kernelEvent.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_EQ(RegisterKernelEvent(object, header, thread, !open), 0U);
        EXPECT_EQ(object.kernelEventId, 0U);
    }
    EXPECT_THAT(FakeDevice::sent, IsEmpty());

    header.systemId = 5;
    EXPECT_EQ(RegisterKernelEvent(object, header, thread, true), 77U);
    EXPECT_EQ(object.kernelEventId, 77U);
    ASSERT_THAT(FakeDevice::sent, ElementsAre(Field(&SentRequest::code, IOCTL_EVENT_REGISTER)));
    const auto registration = FakeDevice::SentRecord<EventRegisterRecord>(0);
    EXPECT_EQ(FakeDevice::sent[0].record.size(), sizeof registration);
    EXPECT_EQ(registration.header.systemId, 5U);
    EXPECT_EQ(registration.eventHandle, object.kernelEvent.get());
    // The log was taken before the answer, so the id is still 0 here although 77 came back.
    EXPECT_EQ(registration.registrationId, 0U);
    EXPECT_EQ(registration.operation, EventRegisterRecord::Operation::Register);

    // Noted now, because the release empties the object.
    const HANDLE event = object.kernelEvent.get();
    ReleaseKernelEvent(object, header, thread);
    ASSERT_EQ(FakeDevice::sent.size(), 2U);
    const auto unregistration = FakeDevice::SentRecord<EventRegisterRecord>(1);
    EXPECT_EQ(unregistration.eventHandle, event);
    EXPECT_EQ(unregistration.registrationId, 77U);
    EXPECT_EQ(unregistration.operation, EventRegisterRecord::Operation::Unregister);
    EXPECT_EQ(object.kernelEvent.get(), nullptr);
    EXPECT_EQ(object.kernelEventId, 0U);

    // Creates the event without registering it, so the release has only a handle to close and no
    // request to send.
    RegisterKernelEvent(object, header, thread, false);
    ReleaseKernelEvent(object, header, thread);
    EXPECT_EQ(FakeDevice::sent.size(), 2U) << "nothing was registered";
    EXPECT_EQ(object.kernelEvent.get(), nullptr);
    EXPECT_FALSE(thread.HasError());
}

TEST_F(DeviceRequests, ReportARefusedUnregistrationButNotARefusedRegistration) {
    FakeDevice::answer = {.registrationId = 77, .refusal = errors::HardwareUnavailable};
    VDVyxThreadContext object(1);
    // The answer to a registration is its id; the grab that asked for it reports an id of 0.
    EXPECT_EQ(RegisterKernelEvent(object, header, thread, true), 77U);
    EXPECT_FALSE(thread.HasError());

    // Unlike the registration, the release passes the refusal on to the thread's error.
    ReleaseKernelEvent(object, header, thread);
    EXPECT_EQ(thread.Error().code, static_cast<std::int64_t>(errors::HardwareUnavailable.code));
    EXPECT_EQ(thread.Error().subCodes[0], static_cast<std::int64_t>(errors::HardwareUnavailable.subCode));
    EXPECT_EQ(object.kernelEvent.get(), nullptr) << "the event is closed all the same";
}

class Senders : public testing::Test {
protected:
    ~Senders() override { thread.ClearError(); }

    VDDriverThreadContext& thread = *GetCallingThreadContext(0);
    KernelDeviceHeader header;
    CError error;
};

TEST_F(Senders, ReportADeviceThatNeverOpenedButNotOneThatWasClosed) {
    KernelRequest::SystemControl(header, 0, 1, 1, error, thread);
    EXPECT_EQ(error.Id(), errors::LowLevelStructNotFound);
    KernelRequest::CloseDevice(header, 0, error, thread);
    // Closing marks the header even though it was never open, and that mark is what keeps the
    // later senders quiet.
    EXPECT_EQ(header.deviceHandle, KernelDeviceHeader::kNoDevice);

    thread.ClearError();
    // A fresh error object, as the first one still holds LowLevelStructNotFound.
    CError later;
    SystemInquireRecord record;
    KernelRequest::SystemInquire(header, record, later, thread);
    KernelRequest::CloseDevice(header, 0, later, thread);
    EXPECT_FALSE(later.HasError() || thread.HasError());
}

TEST_F(Senders, PutAFailedCallIntoTheCallersRecordToo) {
    // The inquiry in the test above is silent with this handle, but the allocation reports the
    // failed call.
    header.deviceHandle = KernelDeviceHeader::kNoDevice;
    BufferAllocRecord record;
    KernelRequest::BufferAlloc(header, record, error, thread);
    EXPECT_EQ(error.Id(), errors::DeviceIoControlFailed);
    // The thread keeps the error recorded by the device call itself, which has two sub codes and
    // the text; the caller's record gets DeviceIoControlFailed.
    EXPECT_EQ(thread.Error().subCodeCount, 2) << "the error with the text came first";
}

TEST_F(Senders, InquireNoContextZero) {
    // The header was never opened, yet the error is about the id, so the id is checked before the
    // device.
    KernelRequest::ContextInquire(header, 0, 1, error, thread);
    EXPECT_EQ(error.Id(), errors::InvalidThreadId);
}

} // namespace
