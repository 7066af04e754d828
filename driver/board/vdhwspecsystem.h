#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "driver/board/cbufmodifiedinternalhook.h"
#include "driver/framework/cbufmodifiedhook.h"
#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"
#include "driver/kernel/systemrecords.h"

class VDHwSpecBufferInfo;
class VDHwSpecDigitizerInfo;
class VVideoDeviceManager;
struct GrabMemoryRequest;
struct TransferSide;

/// One open Tarvik HD board: the last class of the system chain.
///
/// The driver owns it, and builds and destroys one system at a time. Command threads and hook threads call it at the
/// same time. What Open learns about the board does not change afterwards.
class VDHwSpecSystem final : public VDGeniCamDeviceSystem {
public:
    VDHwSpecSystem(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                   const wchar_t* extraText);
    ~VDHwSpecSystem() override;

    /// Finds the board, opens it and checks its firmware. When the thread holds an error afterwards, the system is of
    /// no use and must be destroyed.
    void Open(VDDriverThreadContext& thread);

    // System operations.

    std::int64_t SystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) override;
    std::int64_t SystemInquire(std::int64_t type, void* result, VDDriverThreadContext& thread) override;
    std::int64_t Command0008() override;

    /// The board has no manifest of descriptions.
    void ReadManifestTable(std::int64_t, VDDriverThreadContext&) override {}

    // Buffer operations.

    std::int64_t BufferAllocChild(std::int64_t parent, std::int64_t band, std::int64_t offsetX, std::int64_t offsetY,
                                  std::int64_t sizeX, std::int64_t sizeY, std::int64_t* child,
                                  VDDriverThreadContext& thread) override;
    std::int64_t BufferFree(std::int64_t buffer, VDDriverThreadContext& thread) override;
    std::int64_t BufferCopyRegion(std::int64_t source, std::int64_t destination, std::int64_t sourceBand,
                                  std::int64_t sourceOffsetX, std::int64_t sourceOffsetY, std::int64_t destinationBand,
                                  std::int64_t destinationOffsetX, std::int64_t destinationOffsetY, std::int64_t sizeX,
                                  std::int64_t sizeY, VDDriverThreadContext& thread) override;
    std::int64_t BufferTransfer(std::int64_t source, std::int64_t destination, const TransferParameters& transfer,
                                VDDriverThreadContext& thread) override;
    /// Has the host move the pixels. Returns false, and moves nothing, while the display is busy.
    bool HostBufferTransfer(HostId source, HostId destination, const TransferParameters& transfer,
                            std::int64_t display) const;

    // Digitizer operations.

    std::int64_t DigitizerAlloc(const wchar_t* dcfName, std::int64_t deviceNumber, std::int64_t initFlag,
                                std::int64_t* digitizer, VDDriverThreadContext& thread) override;
    std::int64_t DigitizerFree(std::int64_t digitizer, VDDriverThreadContext& thread) override;
    std::int64_t DigitizerControl(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                  VDDriverThreadContext& thread) override;
    std::int64_t DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                  VDDriverThreadContext& thread) override;
    std::int64_t DigitizerChannel(std::int64_t digitizer, std::int64_t channel, VDDriverThreadContext& thread) override;
    std::int64_t DigitizerReference(std::int64_t digitizer, std::int64_t type, double level,
                                    VDDriverThreadContext& thread) override;
    /// A grab mode of -1 starts a continuous grab.
    std::int64_t DigitizerGrab(std::int64_t digitizer, std::int64_t buffer, std::int64_t grabMode,
                               VDDriverThreadContext& thread) override;
    std::int64_t DigitizerGrabWait(std::int64_t digitizer, std::int64_t waitFlag,
                                   VDDriverThreadContext& thread) override;
    std::int64_t DigitizerStopContinuousGrab(std::int64_t digitizer, VDDriverThreadContext& thread) override;
    /// Null user data unhooks, as V_UNHOOK does.
    std::int64_t DigitizerHook(std::int64_t digitizer, std::int64_t hookType, void* function, void* userData,
                               VDDriverThreadContext& thread) override;
    std::int64_t DigitizerGetHookInfo(std::int64_t eventId, std::int64_t infoType, void* result, std::int64_t* flags,
                                      VDDriverThreadContext& thread) override;

    bool FillGrabDescriptor(VDDigitizerInfo& digitizer, std::int64_t grabMode, std::uint64_t kernelContextId,
                            GrabRecord& record) override;
    void ProgramGrabScaler(VDBufferInfo& buffer, VDDigitizerInfo& digitizer, ScalerBlock& block,
                           std::int64_t processIndex, std::int64_t pass, VDDriverThreadContext& thread) override;
    std::int64_t ValidateGrabBuffer(std::int64_t digitizer, std::int64_t buffer, std::int64_t grabMode,
                                    VDDriverThreadContext& thread) override;
    void PrepareProcessBuffer(VDBufferInfo& buffer, VDDigitizerInfo& digitizer, std::int64_t processIndex,
                              VDDriverThreadContext& thread) override;

    /// Completes a grab on a hook thread: brings the frame into its buffer, ends the waits and calls the hooks.
    void OnBufferModified(HostId eventId, const HOOK_ELEMENT_INFO& event);

private:
    using Base = VDGeniCamDeviceSystem;

    // Opening and closing. A step that returns false has recorded why, in `error` or in the thread.

    bool LocateBoard(SystemOpenRecord& request, CError& error);
    bool OpenKernelSystem(SystemOpenRecord& request, CError& error, VDDriverThreadContext& thread);
    bool AllocSystemContext(CError& error, VDDriverThreadContext& thread);
    bool CheckFirmware(CError& error, VDDriverThreadContext& thread);

    // The display that the board drives, if any.

    static void ForceDisplayActivation(std::int64_t boardCount);
    bool IsBoardDisplay(std::int64_t displayIndex) const;
    std::optional<std::int64_t> FindBoardDisplay() const;
    bool ConnectDisplay(SystemOpenRecord& request, CError& error, VDDriverThreadContext& thread);
    /// The manager stays with the system even when this fails.
    CError InitVideoDeviceManager(std::int64_t directXVersion, std::int64_t displayIndex);
    void DescribeDisplaysToManager();
    void ReleaseVideoSurfaces();

    // System control and inquire.

    std::int64_t ApplySystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread);
    void SetTimeout(std::int64_t seconds, VDDriverThreadContext& thread);
    bool StartSystemHookThread(VDDriverThreadContext& thread);
    void SetHookMode(std::int64_t mode, VDDriverThreadContext& thread);
    std::int64_t ControlInKernel(std::int64_t type, TypedValue value, VDDriverThreadContext& thread);
    std::optional<std::int64_t> InquireBoardValue(std::int64_t type, VDDriverThreadContext& thread);
    std::int64_t InquireInKernel(std::int64_t type, void* result, VDDriverThreadContext& thread);
    std::int64_t InquireCoefficients(std::int64_t type, void* result, VDDriverThreadContext& thread);

    // Buffer allocation and access.

    std::shared_ptr<VDBufferInfo> CreateBufferRecord() override;
    std::int64_t BoardBufferAttributeMask() const override;
    std::int64_t FilterBufferAttributes(std::int64_t attributes) const override;
    void ValidateBufferAttributes(BufferAllocation& allocation, CError& error) override;
    void AdjustDisplayBufferAttributes(BufferAllocation& allocation, CError& error) override;
    void ValidateBufferFormat(const BufferAllocation& allocation, CError& error) override;
    bool GoesToBoardDisplay(const BufferAllocation& allocation) const;
    HostId BeginBufferAccess(const VDBufferInfo& buffer, VDDriverThreadContext& thread) override;

    // Transfers.

    bool IsWithinReach(TransferSide& side) const;
    bool IsDisplayBusy(std::int64_t display) const;
    /// Returns false when the host has to make the copy after all.
    bool CopyOnBoard(TransferSide source, TransferSide destination, bool resize, VDDriverThreadContext& thread);
    std::optional<CError> SendCopy(TransferSide& source, TransferSide& destination, bool resize,
                                   VDDriverThreadContext& thread);
    HostId AnnounceCopy(const VDBufferInfo& destination) const;
    /// Pins a buffer in device memory and returns its offset in the board's window. One outside is left unpinned.
    std::optional<std::uint64_t> LockInBoardWindow(HostId buffer);

    // Digitizers. An error that one of these returns is recorded in the thread as well.

    class DigitizerBuilder;
    class DigitizerController;
    class DigitizerInquirer;
    using Digitizer = VDHwSpecDigitizerInfo;

    std::shared_ptr<Digitizer> RequireBoardDigitizer(std::int64_t digitizer, VDDriverThreadContext& thread) const;
    /// A free passes its hold of the allocation lock, which is given up while the hook threads are awaited.
    void DestroyDigitizer(Digitizer& digitizer, VDDriverThreadContext& thread,
                          std::unique_lock<CriticalSection>* allocation = nullptr);
    CError SendDigitizerControl(const DigitizerRequest& request, std::int64_t type, std::int64_t value,
                                VDDriverThreadContext& thread);
    /// Stops or starts the input.
    CError ControlDigitizerRequest(const DigitizerRequest& request, std::int64_t inputState,
                                   VDDriverThreadContext& thread);
    bool StartDigitizerThread(Digitizer& digitizer, std::uint64_t kernelHookType,
                              const std::shared_ptr<HookHandler>& handler, VDDriverThreadContext& thread);
    bool StartUserHook(const std::shared_ptr<Digitizer>& digitizer, HookSlot& slot, std::uint64_t kernelHookType,
                       VDDriverThreadContext& thread);
    void SendDigitizerHook(std::int64_t hookType, const DigitizerRequest& request, bool hook,
                           VDDriverThreadContext& thread);

    // Grabs.

    bool IssueGrab(Digitizer& digitizer, VDBufferInfo& buffer, std::int64_t grabMode, VDDriverThreadContext& thread);
    bool BuildGrabRequest(Digitizer& digitizer, VDBufferInfo& buffer, std::int64_t grabMode, GrabRecord& request,
                          VDDriverThreadContext& thread);
    void LetStaleFramesPass(Digitizer& digitizer);
    /// A time-out cancels the grabs and returns false.
    bool WaitForGrab(Digitizer& digitizer, std::int64_t waitFlag, VDDriverThreadContext& thread);
    void WaitForPendingGrabs(Digitizer& digitizer, VDDriverThreadContext& thread);
    void AbortGrabs(Digitizer& digitizer, std::int64_t value, VDDriverThreadContext& thread);
    /// Aborts the calling thread's queued commands as well.
    void CancelGrabs(Digitizer& digitizer, VDDriverThreadContext& thread);
    /// Returns the buffer of the continuous grab that it stopped, or 0; ResumeContinuousGrab takes either.
    std::int64_t PauseContinuousGrab(Digitizer& digitizer, VDDriverThreadContext& thread);
    void ResumeContinuousGrab(Digitizer& digitizer, std::int64_t buffer, VDDriverThreadContext& thread);
    void DeliverFrame(Digitizer& digitizer, const VDHwSpecBufferInfo& buffer, const HOOK_ELEMENT_INFO& event,
                      std::size_t videoDevice);
    void WriteGrabSentinels(Digitizer& digitizer, std::int64_t videoDevice);

    // The destination in a scaler block. The first two return false when the board is not to write there itself.

    bool AimDirectPath(ScalerBlock& block);
    bool AimScalerPath(ScalerBlock& block, CHwSpecDigProperties& properties, std::uint32_t layout,
                       VDDriverThreadContext& thread);
    void RecreateSecondBuffer(VSurfacesInfo& surfaces, std::uint32_t layout, VDDriverThreadContext& thread);

    // A digitizer's grab memory. The callers hold its lock 0, unless it is not in the table yet.

    /// An allocation of board memory.
    struct BoardBlock {
        std::uint64_t handle;
        std::uint64_t offset;
    };

    /// Moves the grab memory to the video device of the buffer, if that is another.
    void PrepareGrabResources(const VDBufferInfo& buffer, Digitizer& digitizer, VDDriverThreadContext& thread);
    /// Leaves nothing behind when it fails.
    CError AllocGrabResources(Digitizer& digitizer, std::int64_t videoDevice, VDDriverThreadContext& thread);
    CError ReleaseGrabResources(Digitizer& digitizer, VDDriverThreadContext& thread);
    /// What was made before a failure stays for FreeGrabMemory.
    CError AllocGrabMemory(CHwSpecDigProperties& properties, std::uint32_t pixelCode, std::int64_t videoDevice,
                           VDDriverThreadContext& thread);
    CError FreeGrabMemory(CHwSpecDigProperties& properties, VDDriverThreadContext& thread);
    void AllocInternalGrabBuffers(const GrabMemoryRequest& request, CHwSpecDigProperties& properties, CError& error,
                                  VDDriverThreadContext& thread);
    void FreeInternalGrabBuffers(VSurfacesInfo& surfaces, CError& error, VDDriverThreadContext& thread);
    void AllocFilterBuffer(VSurfacesInfo& surfaces, std::uint32_t format, CError& error, VDDriverThreadContext& thread);
    void FreeFilterBuffer(VSurfacesInfo& surfaces, CError& error, VDDriverThreadContext& thread);
    BoardBlock AllocInternalBuffer(std::int64_t pitch, std::int64_t lines, std::uint32_t format, bool forScaler,
                                   CError& error, VDDriverThreadContext& thread);
    void FreeInternalBuffer(std::uint64_t& handle, CError& error, VDDriverThreadContext& thread);
    void ClearInternalGrabSurfaces(const CHwSpecDigProperties& properties);
    CError DetectInput(CHwSpecDigProperties& properties, VDDriverThreadContext& thread);
    CError ConfigureInput(const CHwSpecDigProperties& properties, VDDriverThreadContext& thread);

    const std::shared_ptr<HookHandler> frameDoneHook_ = std::make_shared<CBufModifiedInternalHook>();
    const std::shared_ptr<CBufModifiedHook> bufferModifiedHook_ = std::make_shared<CBufModifiedHook>();

    BoardIdentity identity_;
    std::uint64_t boardMemoryBase_ = 0; ///< The physical address of the board's memory window.
    std::int64_t displayDirectXVersion_ = 0;
    std::int64_t hostDisplayCount_ = 0;
    bool noDisplay_ = true;               ///< No host display has its frame buffer in the board's memory.
    std::int64_t deviceIndex_ = 1;        ///< The index of the board's display, or else the device number.
    std::int64_t boardAdapterIndex_ = -1; ///< -1 without a display.
    std::unique_ptr<VVideoDeviceManager> videoDeviceManager_; ///< Null without a display.

    CriticalSection displayLock_; ///< Held from the pinning of a buffer in device memory to the end of a copy.
};
