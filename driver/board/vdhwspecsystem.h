#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "driver/framework/cbufmodifiedhook.h"
#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"
#include "driver/kernel/systemrecords.h"

class VVideoDeviceManager;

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

    // Digitizer operations.

    bool FillGrabDescriptor(VDDigitizerInfo& digitizer, std::int64_t grabMode, std::uint64_t kernelContextId,
                            GrabRecord& record) override;
    void ProgramGrabScaler(VDBufferInfo& buffer, VDDigitizerInfo& digitizer, ScalerBlock& block,
                           std::int64_t processIndex, std::int64_t pass, VDDriverThreadContext& thread) override;
    std::int64_t ValidateGrabBuffer(std::int64_t digitizer, std::int64_t buffer, std::int64_t grabMode,
                                    VDDriverThreadContext& thread) override;
    /// The board's cameras are not GenICam devices, so there is nothing to read.
    void ReadManifestTable(std::int64_t /*digitizer*/, VDDriverThreadContext& /*thread*/) override {}

private:
    using Base = VDGeniCamDeviceSystem;

    // Opening and closing. A step that returns false has recorded why, in `error` or in the thread.

    bool LocateBoard(SystemOpenRecord& request, CError& error);
    bool OpenKernelSystem(SystemOpenRecord& request, CError& error, VDDriverThreadContext& thread);
    bool AllocSystemContext(CError& error, VDDriverThreadContext& thread);
    bool CheckFirmware(CError& error, VDDriverThreadContext& thread);

    // The display that the board drives, if any.

    bool IsBoardDisplay(std::int64_t displayIndex) const;
    std::optional<std::int64_t> FindBoardDisplay() const;
    bool ConnectDisplay(SystemOpenRecord& request, CError& error, VDDriverThreadContext& thread);
    void DescribeDisplaysToManager();
    void ReleaseVideoDeviceManager();

    // System control and inquire.

    std::int64_t ApplySystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread);
    void SetTimeout(std::int64_t seconds, VDDriverThreadContext& thread);
    bool StartSystemHookThread(VDDriverThreadContext& thread);
    void SetHookMode(std::int64_t mode, VDDriverThreadContext& thread);
    std::int64_t ControlInKernel(std::int64_t type, TypedValue value, VDDriverThreadContext& thread);
    std::optional<std::int64_t> InquireBoardValue(std::int64_t type, VDDriverThreadContext& thread);
    std::int64_t InquireInKernel(std::int64_t type, void* result, VDDriverThreadContext& thread);
    std::int64_t InquireCoefficients(std::int64_t type, void* result, VDDriverThreadContext& thread);

    // Buffer allocation.

    std::int64_t BoardBufferAttributeMask() const override;
    std::int64_t FilterBufferAttributes(std::int64_t attributes) const override;
    void ValidateBufferAttributes(BufferAllocation& allocation, CError& error) override;
    void ValidateBufferFormat(const BufferAllocation& allocation, CError& error) override;

    const std::shared_ptr<CBufModifiedHook> bufferModifiedHook_ = std::make_shared<CBufModifiedHook>();

    BoardIdentity identity_;
    std::uint64_t boardMemoryBase_ = 0; ///< The physical address of the board's memory window.
    std::int64_t displayDirectXVersion_ = 0;
    std::int64_t hostDisplayCount_ = 0;
    bool noDisplay_ = true;               ///< No host display has its frame buffer in the board's memory.
    std::int64_t deviceIndex_ = 1;        ///< The index of the board's display, or else the device number.
    std::int64_t boardAdapterIndex_ = -1; ///< -1 without a display.
    std::unique_ptr<VVideoDeviceManager> videoDeviceManager_; ///< Null without a display.
};
