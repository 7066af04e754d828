#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "driver/command/commandresult.h"
#include "driver/command/typedvalue.h"
#include "driver/command/vddriverthreadcontext.h"
#include "driver/framework/ownedobjects.h"
#include "driver/kernel/kernelrequestrecord.h"
#include "foundation/clogprovider.h"
#include "foundation/criticalsection.h"
#include "foundation/cvyxstring.h"
#include "host/owners.h"

class CommandArgs;

/// The record behind an event object. Its system owns it.
struct CEventInfo {
    UniqueHandle handle;
    std::uint64_t kernelEventId = 0;
};

/// The arguments of a buffer command that the module hands to the host without reading them.
template <std::size_t Count>
using HostArguments = std::array<std::int64_t, Count>;

/// One side of a buffer transfer.
struct TransferRegion {
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    std::int64_t sizeX = 0;
    std::int64_t sizeY = 0;
    std::int64_t band = 0;
};

/// What a buffer transfer moves and how.
struct TransferParameters {
    TransferRegion source;
    TransferRegion destination;
    std::int64_t function = 0;
    std::int64_t type = 0;
    std::int64_t operationFlag = 0;
    std::int64_t extra = 0;
};

/// An operation of the host's interface that no board of this module implements.
struct OtherOperation {
    /// Some commands have several forms: by the extended flag, or by whether their first two parameters are object ids
    /// or doubles.
    enum class Variant { Plain, Extended, IdId, IdDouble, DoubleId, DoubleDouble };

    std::uint16_t code = 0; ///< Where two commands share the operation, the lower code.
    Variant variant = Variant::Plain;

    friend bool operator==(const OtherOperation&, const OtherOperation&) = default;
};

/// The root of the system class chain. It declares the operations that commands reach, opens the kernel device and
/// implements the thread and event objects.
///
/// The driver owns each system and calls it from any host thread without a lock. An operation records its failure in
/// the thread context and still returns its usual result; one that no class overrides returns kNotSupported.
class VDBaseSystem : public CLogProvider {
public:
    static constexpr std::int64_t kDefaultThreadTimeout = 20;

    VDBaseSystem(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                 const wchar_t* extraText);
    VDBaseSystem(const VDBaseSystem&) = delete;
    VDBaseSystem& operator=(const VDBaseSystem&) = delete;
    ~VDBaseSystem() override;

    std::int64_t DeviceNumber() const { return deviceNumber_; }
    std::int64_t InitFlags() const { return initFlags_; }
    const CVYXString& Revision() const { return revision_; }
    /// The index in the driver's system list; 0 during construction.
    std::int64_t SystemNumber() const { return systemNumber_; }
    void SetSystemNumber(std::int64_t number) { systemNumber_ = number; }
    /// The host's id of this system; 0 until the host has announced it.
    std::int64_t GetSystemId() const { return hostSystemId_; }
    std::int64_t CommandThreadMode() const { return commandThreadMode_; }
    /// Whether the guarded commands may reach this system.
    bool HasExtendedGroups() const { return extendedGroups_; }
    const KernelDeviceHeader& DeviceHeader() const { return deviceHeader_; }
    /// The system's own kernel context, as opposed to those of its threads.
    std::uint64_t KernelContextId() const { return kernelContextId_; }

    /// The host system on whose memory this system's buffers are made; allocated on first use.
    std::int64_t AcquireHostSystemId(std::int64_t deviceNumber = 0);

    // System operations.

    virtual std::int64_t SystemFree(VDDriverThreadContext& thread);
    virtual std::int64_t SystemInquire(std::int64_t type, void* result, VDDriverThreadContext& thread);
    virtual std::int64_t SystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread);
    virtual std::int64_t Command0008();
    virtual std::int64_t OtherCommand(OtherOperation operation, CommandArgs& args, VDDriverThreadContext& thread);

    // Buffer operations. Buffers are named by their number in the system.

    /// `hostAddresses` is null or has four entries; with V_KEEP_ADDRESS_LIST it is the caller's own list.
    virtual std::int64_t BufferAlloc(std::int64_t bandCount, std::int64_t sizeX, std::int64_t sizeY, std::int64_t type,
                                     std::int64_t attributes, std::int64_t initFlags, std::int64_t pitch,
                                     const std::uint64_t* hostAddresses, std::int64_t* buffer,
                                     VDDriverThreadContext& thread);
    virtual std::int64_t BufferAllocChild(std::int64_t parent, std::int64_t band, std::int64_t offsetX,
                                          std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY,
                                          std::int64_t* child, VDDriverThreadContext& thread);
    virtual std::int64_t BufferAllocChildDefault(std::int64_t parent, std::int64_t offsetX, std::int64_t offsetY,
                                                 std::int64_t sizeX, std::int64_t sizeY, std::int64_t* child,
                                                 VDDriverThreadContext& thread);
    virtual std::int64_t BufferFree(std::int64_t buffer, VDDriverThreadContext& thread);
    virtual std::int64_t BufferControl(std::int64_t buffer, std::int64_t type, TypedValue value,
                                       VDDriverThreadContext& thread);
    virtual std::int64_t BufferInquire(std::int64_t buffer, std::int64_t type, void* result,
                                       VDDriverThreadContext& thread);
    virtual std::int64_t BufferCopy(std::int64_t source, std::int64_t destination, std::int64_t sourceBand,
                                    VDDriverThreadContext& thread);
    virtual std::int64_t BufferCopyRegion(std::int64_t source, std::int64_t destination, std::int64_t sourceBand,
                                          std::int64_t sourceOffsetX, std::int64_t sourceOffsetY,
                                          std::int64_t destinationBand, std::int64_t destinationOffsetX,
                                          std::int64_t destinationOffsetY, std::int64_t sizeX, std::int64_t sizeY,
                                          VDDriverThreadContext& thread);
    virtual std::int64_t BufferTransfer(std::int64_t source, std::int64_t destination,
                                        const TransferParameters& transfer, VDDriverThreadContext& thread);
    virtual std::int64_t Command0204(std::int64_t buffer, const HostArguments<5>& arguments,
                                     VDDriverThreadContext& thread);
    virtual std::int64_t Command0205(std::int64_t buffer, const HostArguments<5>& arguments,
                                     VDDriverThreadContext& thread);
    virtual std::int64_t Command0208(std::int64_t buffer, const HostArguments<7>& arguments,
                                     VDDriverThreadContext& thread);
    virtual std::int64_t Command0209(std::int64_t buffer, const HostArguments<7>& arguments,
                                     VDDriverThreadContext& thread);
    virtual std::int64_t Command020F(std::int64_t buffer, const HostArguments<2>& arguments,
                                     VDDriverThreadContext& thread);
    virtual std::int64_t Command0229(std::int64_t buffer, const HostArguments<3>& arguments,
                                     VDDriverThreadContext& thread);
    virtual std::int64_t Command0230(std::int64_t buffer, const HostArguments<3>& arguments,
                                     VDDriverThreadContext& thread);
    virtual std::int64_t Command0237(std::int64_t buffer, const HostArguments<5>& arguments,
                                     VDDriverThreadContext& thread);

    // Digitizer operations. Digitizers are named by their number in the system.

    virtual std::int64_t DigitizerAlloc(const wchar_t* dcfName, std::int64_t deviceNumber, std::int64_t initFlags,
                                        std::int64_t* digitizer, VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerFree(std::int64_t digitizer, VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerGrab(std::int64_t digitizer, std::int64_t buffer, std::int64_t grabMode,
                                       VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerGrabContinuous(std::int64_t digitizer, std::int64_t buffer,
                                                 VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerStopContinuousGrab(std::int64_t digitizer, VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerHalt(std::int64_t digitizer, VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerGrabAbort(std::int64_t digitizer, double value, VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerGrabWait(std::int64_t digitizer, std::int64_t waitFlag,
                                           VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerProcess(std::int64_t digitizer, const std::int64_t* hostBufferIds, std::int64_t count,
                                          std::int64_t operation, std::int64_t operationFlag,
                                          VDDriverThreadContext& thread);
    /// What the control command reaches; it decides whether the continuous-grab library or DigitizerControl serves it.
    virtual std::int64_t DigitizerControlCommand(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                                 VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerControl(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                          VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                          VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerChannel(std::int64_t digitizer, std::int64_t channel, VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerReference(std::int64_t digitizer, std::int64_t type, double level,
                                            VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerHook(std::int64_t digitizer, std::int64_t hookType, void* function, void* userData,
                                       VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerGetHookInfo(std::int64_t eventId, std::int64_t infoType, void* result,
                                              std::int64_t* flags, VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerControlFeature(std::int64_t digitizer, std::int64_t controlFlag,
                                                 const wchar_t* featureName, std::int64_t valueType, void* value,
                                                 std::int64_t valueSize, VDDriverThreadContext& thread);
    virtual std::int64_t DigitizerInquireFeature(std::int64_t digitizer, std::int64_t inquireFlag,
                                                 const wchar_t* featureName, std::int64_t valueType, void* value,
                                                 std::int64_t valueSize, VDDriverThreadContext& thread);

    // Thread and event objects, named by their host id. The ids 0 and V_DEFAULT mean the current thread object.

    /// Makes a thread object that the host does not know of.
    std::int64_t ThreadAllocLocal(std::int64_t objectType, std::int64_t systemNumber, std::int64_t initFlag,
                                  VDVyxThreadContext** object, VDDriverThreadContext& thread);
    std::int64_t ThreadAlloc(std::int64_t objectType, std::int64_t systemNumber, std::int64_t initFlag,
                             std::int64_t* objectId, VDDriverThreadContext& thread);
    std::int64_t ThreadControl(std::int64_t objectId, std::int64_t type, TypedValue value,
                               VDDriverThreadContext& thread);
    std::int64_t ThreadInquire(std::int64_t objectId, std::int64_t type, std::int64_t* result,
                               VDDriverThreadContext& thread);
    std::int64_t ThreadFree(std::int64_t objectId, VDDriverThreadContext& thread);
    /// `waitWord` holds the wait class above a 24-bit time-out in milliseconds, 0 being none. `state` may be null.
    std::int64_t ThreadWait(std::int64_t objectId, std::int64_t waitWord, std::int64_t* state,
                            VDDriverThreadContext& thread);
    std::int64_t ThreadWaitMultiple(const std::int64_t* objectIds, std::int64_t count, std::int64_t waitWord,
                                    std::int64_t* state, VDDriverThreadContext& thread);

    /// Detaches the object from every thread, releases what it holds in the kernel and the host, and deletes it.
    void FreeThreadObject(VDVyxThreadContext& object, VDDriverThreadContext& thread);

protected:
    /// Opens the kernel device and returns whether it is usable. A missing device records nothing; a kernel driver of
    /// another version is closed again, with the error recorded.
    bool OpenDriver(const wchar_t* baseName, VDDriverThreadContext& thread);
    virtual void FormatDevicePath(const wchar_t* baseName);

    KernelDeviceHeader deviceHeader_;
    std::uint64_t kernelContextId_ = 0;
    std::int64_t boardType_ = 0;
    bool extendedGroups_ = false;
    std::atomic<std::int64_t> hostSystemId_ = 0;
    std::atomic<std::int64_t> ownedHostSystemId_ = V_DEFAULT; ///< Freed with this system, unless V_DEFAULT.
    std::atomic<std::int64_t> commandThreadMode_ = V_ASYNCHRONOUS;
    std::atomic<std::int64_t> threadTimeout_ = kDefaultThreadTimeout; ///< In seconds, for new thread objects.

private:
    static bool IsRealObjectId(std::int64_t objectId) { return (objectId & ~V_DEFAULT) != 0; }
    static bool IsEventId(std::int64_t objectId);

    VDVyxThreadContext* CreateThreadObject(std::int64_t systemNumber, VDDriverThreadContext& thread);
    std::int64_t RegisterWithHost(VDVyxThreadContext& object);
    /// Shared, so that the object stays readable for the caller when another thread frees it meanwhile.
    std::shared_ptr<VDVyxThreadContext> FindThreadObject(std::int64_t objectId, VDDriverThreadContext& thread);
    void ControlThreadObject(VDVyxThreadContext& object, std::int64_t type, std::int64_t value,
                             VDDriverThreadContext& thread);
    std::int64_t InquireThreadObject(VDVyxThreadContext& object, std::int64_t type, VDDriverThreadContext& thread);
    std::int64_t WaitForThreadObject(std::int64_t objectId, std::int64_t timeoutMs, VDDriverThreadContext& thread);
    /// The kernel context's time-out, set as a thread control would set it.
    void SetKernelTimeout(VDVyxThreadContext& object, std::int64_t timeoutMs, VDDriverThreadContext& thread);

    std::int64_t CreateEventObject(std::int64_t initFlag, VDDriverThreadContext& thread);
    CEventInfo* FindEventObject(std::int64_t objectId, VDDriverThreadContext& thread);
    void FreeEventObject(std::int64_t objectId, VDDriverThreadContext& thread);
    void SetEventObject(std::int64_t objectId, std::int64_t state, VDDriverThreadContext& thread);
    std::int64_t InquireEventObject(std::int64_t objectId, std::int64_t type, VDDriverThreadContext& thread);
    std::int64_t WaitForEventObject(std::int64_t objectId, std::int64_t waitWord, VDDriverThreadContext& thread);

    const CVYXString descriptor_;
    const CVYXString revision_;
    const std::wstring extraText_;
    const std::int64_t deviceNumber_;
    const std::int64_t initFlags_;
    std::int64_t systemNumber_ = 0;
    CVYXString devicePath_;

    CriticalSection hostMemorySystemLock_;
    UniqueHostSystem hostMemorySystem_;

    OwnedObjects<VDVyxThreadContext> threadObjects_;
    OwnedObjects<CEventInfo> eventObjects_;
};
