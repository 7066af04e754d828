#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "driver/command/vdinfolist.h"
#include "driver/framework/cuserhook.h"
#include "driver/framework/vdbasesystem.h"
#include "driver/framework/vdbufferinfo.h"
#include "driver/framework/vddigitizerinfo.h"
#include "driver/kernel/systemparameterblock.h"
#include "host/constants_system.h"

class SerialPortTable;
struct GrabRecord;
struct ScalerBlock;

/// What a buffer allocation asks for. The checks and the board's hooks may adjust it.
struct BufferAllocation {
    std::int64_t bands = 0;
    std::int64_t sizeX = 0;
    std::int64_t sizeY = 0;
    std::int64_t type = 0;
    std::int64_t attributes = 0;
    std::int64_t initFlags = 0;
    std::int64_t pitch = 0;
    std::int64_t byteSize = 0;
    const std::uint64_t* hostAddresses = nullptr; ///< The caller's memory, if it brings its own.
};

/// The part of a system that does not depend on the board: the tables of buffers and digitizers, the hook threads,
/// buffer allocation, grab-and-process, the continuous grab, and the last link of each control and inquire chain.
///
/// Command threads and hook threads call it at the same time. The tables hand out shared records, so that a record
/// stays valid for its user while another thread frees the object.
class VDDeviceSystem : public VDBaseSystem {
public:
    VDDeviceSystem(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                   const wchar_t* extraText);
    ~VDDeviceSystem() override;

    std::shared_ptr<VDBufferInfo> FindBuffer(std::int64_t number) const { return buffers_.Find(number); }
    std::shared_ptr<VDDigitizerInfo> FindDigitizer(std::int64_t number) const { return digitizers_.Find(number); }
    /// Like the two above, but an unknown number is recorded as an error.
    std::shared_ptr<VDBufferInfo> RequireBuffer(std::int64_t number, VDDriverThreadContext& thread) const;
    std::shared_ptr<VDDigitizerInfo> RequireDigitizer(std::int64_t number, VDDriverThreadContext& thread) const;

    const SystemParameterBlock& Parameters() const { return parameters_; }
    SerialPortTable& SerialPorts() const { return *serialPorts_; }
    virtual bool IsInHookThread(std::uint64_t hookType) const;
    CUserHook::Activity GetHookActivity(std::uint64_t hookType) const;

    /// What the continuous-grab library supports. It is asked once.
    std::int64_t GetCachedValue();
    void SetCachedValue(std::int64_t value) { continuousGrabSupport_ = value; }

    // System operations.

    std::int64_t SystemFree(VDDriverThreadContext& thread) override;
    std::int64_t SystemInquire(std::int64_t type, void* result, VDDriverThreadContext& thread) override;
    std::int64_t SystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) override;

    // Buffer operations.

    std::int64_t BufferAlloc(std::int64_t bandCount, std::int64_t sizeX, std::int64_t sizeY, std::int64_t type,
                             std::int64_t attributes, std::int64_t initFlags, std::int64_t pitch,
                             const std::uint64_t* hostAddresses, std::int64_t* buffer,
                             VDDriverThreadContext& thread) override;
    std::int64_t BufferAllocChildDefault(std::int64_t parent, std::int64_t offsetX, std::int64_t offsetY,
                                         std::int64_t sizeX, std::int64_t sizeY, std::int64_t* child,
                                         VDDriverThreadContext& thread) override;
    std::int64_t BufferControl(std::int64_t buffer, std::int64_t type, TypedValue value,
                               VDDriverThreadContext& thread) override;
    std::int64_t BufferInquire(std::int64_t buffer, std::int64_t type, void* result,
                               VDDriverThreadContext& thread) override;
    std::int64_t BufferCopy(std::int64_t source, std::int64_t destination, std::int64_t sourceBand,
                            VDDriverThreadContext& thread) override;
    std::int64_t Command0204(std::int64_t buffer, const HostArguments<5>& arguments,
                             VDDriverThreadContext& thread) override;
    std::int64_t Command0205(std::int64_t buffer, const HostArguments<5>& arguments,
                             VDDriverThreadContext& thread) override;
    std::int64_t Command0208(std::int64_t buffer, const HostArguments<7>& arguments,
                             VDDriverThreadContext& thread) override;
    std::int64_t Command0209(std::int64_t buffer, const HostArguments<7>& arguments,
                             VDDriverThreadContext& thread) override;
    std::int64_t Command020F(std::int64_t buffer, const HostArguments<2>& arguments,
                             VDDriverThreadContext& thread) override;
    std::int64_t Command0229(std::int64_t buffer, const HostArguments<3>& arguments,
                             VDDriverThreadContext& thread) override;
    std::int64_t Command0230(std::int64_t buffer, const HostArguments<3>& arguments,
                             VDDriverThreadContext& thread) override;
    std::int64_t Command0237(std::int64_t buffer, const HostArguments<5>& arguments,
                             VDDriverThreadContext& thread) override;

    // Digitizer operations.

    std::int64_t DigitizerGrabContinuous(std::int64_t digitizer, std::int64_t buffer,
                                         VDDriverThreadContext& thread) override;
    std::int64_t DigitizerHalt(std::int64_t digitizer, VDDriverThreadContext& thread) override;
    std::int64_t DigitizerGrabAbort(std::int64_t digitizer, double value, VDDriverThreadContext& thread) override;
    std::int64_t DigitizerControlCommand(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                         VDDriverThreadContext& thread) override;
    /// Returns 1 when the thread holds no error afterwards, else 0.
    std::int64_t DigitizerControl(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                  VDDriverThreadContext& thread) override;
    std::int64_t DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                  VDDriverThreadContext& thread) override;
    /// The same for a digitizer that the caller has already looked up.
    std::int64_t InquireDigitizerRecord(VDDigitizerInfo& digitizer, std::int64_t type, void* result,
                                        VDDriverThreadContext& thread);
    std::int64_t DigitizerProcess(std::int64_t digitizer, const std::int64_t* hostBufferIds, std::int64_t count,
                                  std::int64_t operation, std::int64_t operationFlag,
                                  VDDriverThreadContext& thread) override;
    virtual void DigitizerAbortGrab(std::int64_t digitizer, VDDriverThreadContext& thread);
    /// Stops the camera behind the digitizer, if it has one that the module controls; returns whether it has.
    bool StopCompanion(VDDigitizerInfo& digitizer, VDDriverThreadContext& thread);

    // What grab-and-process and the continuous grab need of the board.

    /// The grab mode of each grab of a run, as opposed to a continuous grab.
    static constexpr std::int64_t kProcessGrabMode = 1;

    /// Fills a grab request, all but its scaler block. Returns true for a continuous grab.
    virtual bool FillGrabDescriptor(VDDigitizerInfo& digitizer, std::int64_t grabMode, std::uint64_t kernelContextId,
                                    GrabRecord& record) = 0;
    /// Fills the scaler block for a grab into the buffer, and counts that grab in the digitizer's use counter.
    /// `processIndex` comes back in the grab's event. `pass` is 1 in the second call that some digitizers ask for.
    virtual void ProgramGrabScaler(VDBufferInfo& buffer, VDDigitizerInfo& digitizer, ScalerBlock& block,
                                   std::int64_t processIndex, std::int64_t pass, VDDriverThreadContext& thread) = 0;
    /// Returns kSuccess when the digitizer can grab into the buffer, else kNotSupported.
    virtual std::int64_t ValidateGrabBuffer(std::int64_t digitizer, std::int64_t buffer, std::int64_t grabMode,
                                            VDDriverThreadContext& thread) = 0;
    /// Called before a buffer of a processing list is queued again.
    virtual void PrepareProcessBuffer(VDBufferInfo& buffer, VDDigitizerInfo& digitizer, std::int64_t processIndex,
                                      VDDriverThreadContext& thread);
    /// Called when the queued grabs of a run have been cancelled.
    virtual void ProcessHandlerNotify265() {}
    virtual bool IsSpecialProcessBuffer(std::int64_t digitizer, std::int64_t buffer, VDDriverThreadContext& thread);
    virtual bool IsTriggerForFirstGrabSupported() const { return true; }
    virtual void OnProcessStarted(std::int64_t digitizer, VDDriverThreadContext& thread);
    /// Gives the digitizer its process handler, or records why it cannot have one.
    virtual void CreateProcessHandler(VDDigitizerInfo& digitizer, std::int64_t count, VDDriverThreadContext& thread);

protected:
    /// Enters a record into the buffer table, tells it its number and returns that.
    std::int64_t InsertBuffer(std::shared_ptr<VDBufferInfo> buffer);
    /// Returns the number of the new buffer, or 0 with nothing left behind.
    std::int64_t AllocBufferRecord(BufferAllocation allocation, VDDriverThreadContext& thread);
    static void CheckBufferAttributes(BufferAllocation& allocation, CError& error);

    /// Asks for a buffer-modified event on what a queued transfer writes into `destination`. The scales are the
    /// transfer's reductions; of the regions only the offsets count, and the source's sizes, where -1 is no limit.
    void QueueGrabBuffer(const VDBufferInfo* source, const VDBufferInfo& destination, std::int64_t scaleX,
                         std::int64_t scaleY, const TransferRegion& sourceRegion,
                         const TransferRegion& destinationRegion, VDDriverThreadContext& thread);

    /// The host buffer through which the data commands reach a buffer's pixels, or 0 with an error recorded.
    virtual HostId BeginBufferAccess(const VDBufferInfo& buffer, VDDriverThreadContext& thread);

    // The board's share in a buffer allocation.

    /// Makes an empty record of the board's own class.
    virtual std::shared_ptr<VDBufferInfo> CreateBufferRecord();
    /// The attribute bits that the record keeps and the host does not see.
    virtual std::int64_t BoardBufferAttributeMask() const = 0;
    virtual std::int64_t FilterBufferAttributes(std::int64_t attributes) const = 0;
    /// The host system on whose memory the buffer is made.
    virtual HostId GetHostSystemId(std::int64_t attributes = 0, const std::uint64_t* hostAddresses = nullptr);
    virtual std::int64_t BufferAllocHook271(std::int64_t attributes, const std::uint64_t* hostAddresses);
    /// Called first, for every buffer.
    virtual void ValidateBufferAttributes(BufferAllocation& allocation, CError& error) = 0;
    /// Called before a host-memory buffer is made.
    virtual void AdjustDisplayBufferAttributes(BufferAllocation& allocation, CError& error);
    /// Called once the colour format is known.
    virtual void ValidateBufferFormat(const BufferAllocation& allocation, CError& error) = 0;
    /// Called before a board-memory buffer is made.
    virtual void BufferAllocHook276(BufferAllocation& allocation, CError& error);
    /// Returns true when the board takes the kernel handle over; OnBufferAllocFailed then releases it on failure.
    virtual bool OnBufferAllocated(VDBufferInfo& buffer, std::uint64_t& kernelHandle, CError& error);
    virtual bool OnBufferAllocFailed(VDBufferInfo& buffer, std::uint64_t kernelHandle, CError& error);

    VDInfoList<VDBufferInfo> buffers_;
    VDInfoList<VDDigitizerInfo> digitizers_;
    CriticalSection allocationLock_{LockRank::SystemAllocation}; ///< Held while a digitizer is allocated or freed.
    SystemParameterBlock parameters_;
    std::int64_t digitizerCount_ = 0;

    std::unique_ptr<CUserHook> userHook_; ///< Made by the board's constructor, deleted by SystemFree.
    /// How many threads serve the system's buffer-modified hook, and that of each digitizer.
    std::atomic<std::int64_t> hookThreadCount_ = 1;
    std::atomic<std::int64_t> hookMode_ = V_SINGLE_THREAD;
    std::atomic<bool> multiThreadHooks_ = false;

private:
    class BufferBuilder;
    friend class CDigProcessHdler; // It reads the number of hook threads.

    HostId FindAccessibleBuffer(std::int64_t buffer, VDDriverThreadContext& thread);
    void SendBufferControl(const VDBufferInfo& buffer, std::int64_t type, std::int64_t value,
                           VDDriverThreadContext& thread);
    bool ControlOwnSystemValue(std::int64_t type, std::int64_t value, VDDriverThreadContext& thread);
    std::optional<std::int64_t> InquireOwnSystemValue(std::int64_t type);
    std::optional<std::int64_t> InquireDigitizerState(VDDigitizerInfo& digitizer, std::int64_t type,
                                                      VDDriverThreadContext& thread);
    bool IsSoftwareTrigger(std::int64_t digitizer, VDDriverThreadContext& thread);
    std::shared_ptr<ContinuousGrabLibrary> RequireBridge(std::int64_t digitizer, VDDriverThreadContext& thread);

    const std::unique_ptr<SerialPortTable> serialPorts_;
    std::atomic<std::int64_t> continuousGrabSupport_ = -1; ///< -1 until the library has been asked.
};
