#pragma once

#include <cstdint>

#include "driver/command/vddriverthreadcontext.h"
#include "driver/kernel/bufferrecords.h"
#include "driver/kernel/digitizerrecords.h"
#include "driver/kernel/processrecords.h"
#include "driver/kernel/systemrecords.h"
#include "driver/kernel/threadrecords.h"
#include "foundation/cerror.h"

/// The device handle inside a header.
inline HANDLE DeviceHandleOf(const KernelDeviceHeader& header) {
    return reinterpret_cast<HANDLE>(header.deviceHandle);
}

/// Sends requests to the board's kernel driver through the calling thread's context, without any lock.
///
/// Each operation merges the outcome, a failure of the call itself included, into the caller's error record, and then
/// raises that record's error in the thread. Callers that pass a record fill in its `contextId`.
namespace KernelRequest {

/// Copies the header into the record and sends it. The outcome is left in the record. Returns the size of the answer.
DWORD Exchange(const KernelDeviceHeader& header, std::uint32_t code, KernelRequestRecord& record, DWORD size,
               VDDriverThreadContext& thread);

/// Merges the record's outcome into `error` and raises the result in the thread.
void FoldDriverError(const KernelRequestRecord& record, CError& error, VDDriverThreadContext& thread);

/// The sender of a request that needs nothing but its record.
template <typename Record, std::uint32_t Code = Record::kCode>
struct Sender {
    void operator()(const KernelDeviceHeader& header, Record& record, CError& error,
                    VDDriverThreadContext& thread) const {
        Exchange(header, Code, record, sizeof record, thread);
        FoldDriverError(record, error, thread);
    }

    /// For callers that need no record of their own. Returns the outcome.
    CError operator()(const KernelDeviceHeader& header, Record& record, VDDriverThreadContext& thread) const {
        CError error;
        (*this)(header, record, error, thread);
        return error;
    }
};

inline constexpr Sender<BufferAllocRecord> BufferAlloc;
inline constexpr Sender<BufferCommand0237Record> BufferCommand0237;
inline constexpr Sender<BufferControlRecord> BufferControl;
inline constexpr Sender<BufferCopyRecord, IOCTL_BUF_COPY> BufferCopy;
inline constexpr Sender<BufferCopyRecord, IOCTL_BUF_COPY_SCALED> BufferCopyScaled;
inline constexpr Sender<BufferReleaseRecord> BufferRelease;
inline constexpr Sender<QueueGrabBufferRecord> QueueGrabBuffer;
inline constexpr Sender<InternalBufferAllocRecord> InternalBufferAlloc;
inline constexpr Sender<InternalBufferFreeRecord> InternalBufferFree;

inline constexpr Sender<DigitizerAllocRecord> DigitizerAlloc;
inline constexpr Sender<DigitizerBoardInquireRecord> DigitizerBoardInquire;
inline constexpr Sender<DigitizerChannelRecord> DigitizerChannel;
inline constexpr Sender<DigitizerControlRecord> DigitizerControl;
inline constexpr Sender<DigitizerFreeRecord> DigitizerFree;
inline constexpr Sender<DigitizerHaltRecord> DigitizerHalt;
inline constexpr Sender<DigitizerHookRecord> DigitizerHook;
inline constexpr Sender<DigitizerInquireRecord> DigitizerInquire;
inline constexpr Sender<DigitizerReferenceRecord> DigitizerReference;
inline constexpr Sender<DetectInputRecord> DetectInput;
inline constexpr Sender<InputConfigRecord> InputConfig;

inline constexpr Sender<ProcessStartRecord> ProcessStart;
inline constexpr Sender<ProcessArmRecord> ProcessRequestA1C;
inline constexpr Sender<ProcessStepRecord> ProcessStep;
inline constexpr Sender<ProcessStepOnThreadRecord> ProcessStepOnThread;
inline constexpr Sender<ProcessStopRecord> ProcessStop;

inline constexpr Sender<ThreadAllocRecord> ThreadAlloc;
inline constexpr Sender<ThreadControlRecord> ThreadControl;
inline constexpr Sender<ThreadFreeRecord> ThreadFree;
inline constexpr Sender<ThreadInquireRecord> ThreadInquire;
inline constexpr Sender<ThreadWaitRecord> ThreadWait;
inline constexpr Sender<ThreadWaitMultipleRecord> ThreadWaitMultiple;

/// Starts a grab and, when the kernel driver asks for it, waits for its end within the digitizer's time-out.
void DigitizerGrab(const KernelDeviceHeader& header, DigitizerGrabRecord& record, CError& error,
                   VDDriverThreadContext& thread);
/// The number of pending grabs of a digitizer.
std::int64_t DigitizerInquireValue(const KernelDeviceHeader& header, std::uint64_t kernelHandle,
                                   VDDriverThreadContext& thread);

/// Returns the new kernel context, or 0.
std::uint64_t ContextAlloc(const KernelDeviceHeader& header, std::int32_t level, CError& error,
                           VDDriverThreadContext& thread);
void ContextControl(const KernelDeviceHeader& header, std::uint64_t contextId, std::int64_t type, std::int64_t value,
                    CError& error, VDDriverThreadContext& thread);
std::int64_t ContextInquire(const KernelDeviceHeader& header, std::uint64_t contextId, std::int64_t type, CError& error,
                            VDDriverThreadContext& thread);
void ContextFree(const KernelDeviceHeader& header, std::uint64_t contextId, CError& error,
                 VDDriverThreadContext& thread);
/// Tells the kernel driver that the thread no longer waits on an event that it supplied.
void UnregisterEvent(const KernelDeviceHeader& header, std::uint64_t contextId, VDDriverThreadContext& thread);

/// On a closed device these two do nothing. The inquire fills in the calling thread's kernel context.
void SystemControl(const KernelDeviceHeader& header, std::uint64_t contextId, std::int64_t type, std::int64_t value,
                   CError& error, VDDriverThreadContext& thread);
void SystemInquire(const KernelDeviceHeader& header, SystemInquireRecord& record, CError& error,
                   VDDriverThreadContext& thread);

/// Opens the board system with the caller's values in `record`, which then holds the kernel driver's answer. Success
/// stores the kernel's system id in the header; failure closes the device.
void OpenSystem(KernelDeviceHeader& header, SystemOpenRecord& record, CError& error, VDDriverThreadContext& thread);
/// Ends this process's use of the device and leaves the header without one. `contextId` may be 0.
void CloseDevice(KernelDeviceHeader& header, std::uint64_t contextId, CError& error, VDDriverThreadContext& thread);

} // namespace KernelRequest

/// Gives the thread object an event and, if asked, registers it with the kernel driver. Returns the registration, or 0.
std::uint64_t RegisterKernelEvent(VDVyxThreadContext& object, const KernelDeviceHeader& header,
                                  VDDriverThreadContext& thread, bool registerIt);
/// Takes the registration back, if there is one, and closes the event.
void ReleaseKernelEvent(VDVyxThreadContext& object, const KernelDeviceHeader& header, VDDriverThreadContext& thread);
