// The senders on a device that is not open, which no command can bring about.

#include "driver/command/kernelrequest.h"

#include <gtest/gtest.h>

#include "driver/command/cvddevicedriverwrapper.h"

namespace {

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
    EXPECT_EQ(header.deviceHandle, KernelDeviceHeader::kNoDevice);

    thread.ClearError();
    CError later;
    SystemInquireRecord record;
    KernelRequest::SystemInquire(header, record, later, thread);
    KernelRequest::CloseDevice(header, 0, later, thread);
    EXPECT_FALSE(later.HasError() || thread.HasError());
}

TEST_F(Senders, PutAFailedCallIntoTheCallersRecordToo) {
    header.deviceHandle = KernelDeviceHeader::kNoDevice;
    BufferAllocRecord record;
    KernelRequest::BufferAlloc(header, record, error, thread);
    EXPECT_EQ(error.Id(), errors::DeviceIoControlFailed);
    EXPECT_EQ(thread.Error().subCodeCount, 2) << "the error with the text came first";
}

TEST_F(Senders, InquireNoContextZero) {
    KernelRequest::ContextInquire(header, 0, 1, error, thread);
    EXPECT_EQ(error.Id(), errors::InvalidThreadId);
}

} // namespace
