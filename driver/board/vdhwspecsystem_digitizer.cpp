// The life of a digitizer: its allocation and its release.

#include "driver/board/dcf/dcf.h"
#include "driver/board/digitizerrecord.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/kernel/pixellayout.h"
#include "host/constants.h"

#include <new>
#include <utility>

namespace {

// Allocates a digitizer in stages and releases it again. DigitizerAlloc runs a DigitizerBuilder,
// which loads the DCF file, gets grab memory and kernel handles, enters a record in the table,
// then selects the channel and starts the frame threads. Until Build returns an index, the builder
// owns what it has made, and its destructor takes that back. DigitizerFree and a builder that
// fails after registration share DestroyDigitizer. Both public calls run under allocationLock_ and
// return kSuccess in any case: failure shows only in the thread's error and, for an allocation, in
// the index 0.
constexpr std::int64_t kFirstSdiDevice = V_DEV2;

/// The format in which a DCF file has the board grab.
struct GrabFormat {
    std::uint32_t pixelCode;
    std::int64_t sourceDataFormat;
};

GrabFormat GrabFormatOf(const DcfRegisterImage& image) {
    // Register stores this as the default source data format when the grab format has no packed
    // counterpart.
    constexpr std::int64_t kNoDataFormat = -1;
    switch (image.info.grabFormat) {
    case kGrabFormatUyvy:
        return {kPixelCodeUyvy, V_PACKED_V_YUV16_UYVY};
    case kGrabFormatYuyv:
        return {kPixelCodeYuyv, V_PACKED_V_YUV16_YUYV};
    case kGrabFormat3:
        return {kPixelCode69, kNoDataFormat};
    // Any other value falls back to BGR32, so this choice cannot fail.
    default:
        return {kPixelCodeBgr32, V_PACKED_V_BGR32};
    }
}

} // namespace

/// One digitizer allocation. Its destructor undoes whatever Build has not handed to the caller.
class VDHwSpecSystem::DigitizerBuilder {
public:
    DigitizerBuilder(VDHwSpecSystem& system, std::int64_t deviceNumber, std::int64_t initFlag,
                     VDDriverThreadContext& thread)
        : system_(system), deviceNumber_(deviceNumber), initFlag_(initFlag), thread_(thread) {}
    DigitizerBuilder(const DigitizerBuilder&) = delete;
    DigitizerBuilder& operator=(const DigitizerBuilder&) = delete;
    ~DigitizerBuilder();

    /// Returns the index of the new digitizer, or 0 with the reason recorded in the thread.
    std::int64_t Build(const wchar_t* dcfName);

private:
    // Records the error and returns false, so that a step can end in "condition || Fail(...)".
    bool Fail(ErrorId error) { return Check(CError(error)); }
    bool Check(const CError& error) {
        thread_.SetError(error);
        return !error.HasError();
    }

    bool CheckArguments(const wchar_t* dcfName);
    bool OpenDetectedInput();
    bool OpenDescribedInput();
    bool AllocInKernel(DetectedInputInfo* detected = nullptr);
    bool FreeInKernel();
    bool Register(const wchar_t* dcfName);
    void SelectChannel(std::int64_t channel);
    bool StartFrameThreads();

    VDHwSpecSystem& system_;
    const std::int64_t deviceNumber_;
    const std::int64_t initFlag_;
    VDDriverThreadContext& thread_;

    // Starts as the caller's file and is replaced when the detected input has a file of its own.
    DcfRegisterImage image_;
    std::shared_ptr<DigitizerRequest> request_;     ///< Null once the record has taken it over.
    std::shared_ptr<VDHwSpecDigitizerInfo> record_; ///< Set while the table holds it and the caller does not.
    // True from the moment the kernel accepts the allocation, even if the handles then prove
    // unusable, so that the kernel side is still freed.
    bool allocatedInKernel_ = false;
};

VDHwSpecSystem::DigitizerBuilder::~DigitizerBuilder() {
    // At most one branch applies. After registration the record owns the request, and
    // DestroyDigitizer does the whole release; before it, the steps are undone here. If the
    // arguments were refused, both pointers are null and nothing happens. DigitizerAlloc's lock is
    // not passed on, so it stays held throughout.
    if (record_) {
        system_.DestroyDigitizer(*record_, thread_);
    } else if (request_) {
        // The input is stopped before its grab memory goes, and the kernel's digitizer is freed
        // last because the stop still needs it.
        if (allocatedInKernel_ && request_->properties.surfaces.allocated)
            system_.ControlDigitizerRequest(*request_, kInputStop, thread_);
        system_.ConfigureInput(request_->properties, thread_);
        system_.FreeGrabMemory(request_->properties, thread_);
        FreeInKernel();
    }
}

std::int64_t VDHwSpecSystem::DigitizerBuilder::Build(const wchar_t* dcfName) {
    if (!CheckArguments(dcfName))
        return 0;
    request_ = std::make_shared<DigitizerRequest>(deviceNumber_, initFlag_, image_);
    // Copied now because OpenDetectedInput may replace image_: the channel that counts is the one
    // in the file the caller named.
    const std::int64_t channel = image_.info.channel;

    if (image_.info.autoDetect != 0) {
        if (!OpenDetectedInput())
            return 0;
    } else if (request_->properties.IsSdi() != (deviceNumber_ >= kFirstSdiDevice)) {
        // Refuses both mismatches: an SDI file on a device below V_DEV2, and any other file on
        // V_DEV2 or above. Files with auto-detection do not come through this test.
        Fail(errors::SdiNeedsDevice2Or3);
        return 0;
    } else if (!OpenDescribedInput()) {
        return 0;
    }

    if (!Register(dcfName))
        return 0;
    if (channel != 0)
        SelectChannel(channel);
    if (initFlag_ == V_DEFAULT && !StartFrameThreads())
        return 0;
    // Emptying record_ is what hands the digitizer over. Without it the destructor would destroy
    // the digitizer whose index is being returned.
    return std::exchange(record_, nullptr)->GetProperty01();
}

bool VDHwSpecSystem::DigitizerBuilder::CheckArguments(const wchar_t* dcfName) {
    if (deviceNumber_ < 0 || deviceNumber_ >= system_.digitizerCount_)
        return Fail(errors::DeviceNumberNotSupported);
    if (!dcfName)
        return Fail(errors::InvalidDcfFile);
    if (!Check(Dcf::LoadRegisters(dcfName, image_)))
        return false;
    // A flag other than V_DEFAULT is accepted only with an auto-detecting file, and such an
    // allocation is not held to the number of available digitizers.
    if (initFlag_ != V_DEFAULT)
        return image_.info.autoDetect != 0 || Fail(errors::InvalidInitFlag);

    std::int64_t available = 0;
    system_.SystemInquire(V_DIGITIZER_AVAILABLE, &available, thread_);
    return available != 0 || Fail(errors::TooManyDigitizers);
}

/// Lets the board look at its input. When there is a file for what it finds, that file's digitizer replaces the one
/// that looked; otherwise that one stays, without grab memory.
bool VDHwSpecSystem::DigitizerBuilder::OpenDetectedInput() {
    DetectedInputInfo detected;
    if (!AllocInKernel(&detected))
        return false;
    std::wstring name;
    // A failure to name the file ends the allocation only if an input is present. With no input,
    // the name stays empty and the digitizer is kept.
    if (detected.IsPresent() && !Check(Dcf::AutoDetectFileName(detected, name)))
        return false;

    // Loaded into a local image so that a file that cannot be read leaves image_ as it was. That
    // error is not recorded either, since it only means that the first digitizer stays.
    DcfRegisterImage image;
    if (!detected.IsPresent() || initFlag_ != V_DEFAULT || Dcf::LoadRegisters(name, image).HasError()) {
        request_->properties.ApplyDcfInfo(detected, name);
        return true;
    }

    // The digitizer that looked must leave the kernel before its request is replaced, because the
    // request holds the handles needed to free it. If this fails, the destructor tries once more.
    if (!FreeInKernel())
        return false;
    image_ = image;
    request_ = std::make_shared<DigitizerRequest>(deviceNumber_, initFlag_, image_);
    request_->properties.ApplyDcfInfo(detected, name);
    return OpenDescribedInput();
}

bool VDHwSpecSystem::DigitizerBuilder::OpenDescribedInput() {
    CHwSpecDigProperties& properties = request_->properties;
    // Grab memory comes before the kernel allocation, so the record sent by AllocInKernel is made
    // from a request whose properties already reflect it.
    if (!Check(system_.AllocGrabMemory(properties, GrabFormatOf(image_).pixelCode, system_.deviceIndex_, thread_)))
        return false;
    if (properties.IsInterlaced())
        system_.ClearInternalGrabSurfaces(properties);
    return Check(system_.DetectInput(properties, thread_)) && AllocInKernel();
}

bool VDHwSpecSystem::DigitizerBuilder::AllocInKernel(DetectedInputInfo* detected) {
    auto record = MakeDigitizerRecord<DigitizerAllocRecord>(*request_, thread_);
    record.image = image_;
    // Cleared so that what is read back after the call does not come from the file.
    record.image.detected = {};
    if (!Check(KernelRequest::DigitizerAlloc(system_.DeviceHeader(), record, thread_)))
        return false;

    // Set before the handles are checked: with one handle at 0 this method fails, yet the
    // destructor still frees the allocation.
    allocatedInKernel_ = true;
    request_->kernelHandle = record.request.kernelHandle;
    request_->secondKernelHandle = record.request.secondKernelHandle;
    request_->kernelValue = record.request.kernelValue;
    if (detected)
        *detected = record.image.detected;
    return (request_->kernelHandle != 0 && request_->secondKernelHandle != 0) || Fail(errors::InvalidLowLevelHandle);
}

bool VDHwSpecSystem::DigitizerBuilder::FreeInKernel() {
    if (allocatedInKernel_) {
        auto record = MakeDigitizerRecord<DigitizerFreeRecord>(*request_, thread_);
        // Stays true when the kernel refuses, so a later call tries again. With nothing allocated
        // the method simply reports success.
        allocatedInKernel_ = KernelRequest::DigitizerFree(system_.DeviceHeader(), record, thread_).HasError();
    }
    return !allocatedInKernel_;
}

bool VDHwSpecSystem::DigitizerBuilder::Register(const wchar_t* dcfName) {
    auto record =
        std::make_shared<VDHwSpecDigitizerInfo>(system_.DeviceNumber(), dcfName, deviceNumber_, request_, image_);
    // On this return the new record is dropped, but the builder still holds request_ and releases
    // its memory and handles.
    if (!record->UserHookHandler().IsValid())
        return Fail(errors::InsufficientHostMemory);
    const GrabFormat format = GrabFormatOf(image_);
    record->controlState = V_DISABLE;
    record->Properties().SetGrabPixelFormat(format.pixelCode);
    record->Properties().defaultSourceDataFormat = format.sourceDataFormat;

    // The index is known only during insertion. It goes to the record, its request and its
    // properties, which must agree.
    system_.digitizers_.Insert(record, [](VDDigitizerInfo& digitizer, std::int64_t index) {
        digitizer.SetProperty01(index);
        digitizer.Request().index = index;
        digitizer.Properties().digitizerIndex = index;
    });
    // From here the destructor takes the record's branch, so request_ is given up to leave a
    // single owner of the release.
    record_ = std::move(record);
    request_.reset();
    return true;
}

/// A channel that the input does not have is no reason to refuse the digitizer.
void VDHwSpecSystem::DigitizerBuilder::SelectChannel(std::int64_t channel) {
    // Only an error raised by the channel selection is dropped; one that was pending before is
    // left in place.
    const bool hadError = thread_.HasError();
    system_.DigitizerChannel(record_->GetProperty01(), channel, thread_);
    if (!hadError)
        thread_.ClearError();
}

bool VDHwSpecSystem::DigitizerBuilder::StartFrameThreads() {
    // Released on return, before a failure reaches DestroyDigitizer, which takes the same lock.
    std::lock_guard guard(record_->FirstLock());
    for (std::int64_t i = 0; i < system_.hookThreadCount_; ++i) {
        if (!system_.StartDigitizerThread(*record_, kKernelHookFrameDone | deviceNumber_, system_.frameDoneHook_,
                                          thread_))
            return false;
    }
    return true;
}

std::int64_t VDHwSpecSystem::DigitizerAlloc(const wchar_t* dcfName, std::int64_t deviceNumber, std::int64_t initFlag,
                                            std::int64_t* digitizer, VDDriverThreadContext& thread) {
    *digitizer = 0;
    // The builder is a temporary, so its destructor runs before this lock is released, also when
    // memory runs out and the catch block records the error.
    std::lock_guard guard(allocationLock_);
    try {
        *digitizer = DigitizerBuilder(*this, deviceNumber, initFlag, thread).Build(dcfName);
    } catch (const std::bad_alloc&) {
        thread.SetError(errors::InsufficientHostMemory);
    }
    return kSuccess;
}

std::int64_t VDHwSpecSystem::DigitizerFree(std::int64_t digitizer, VDDriverThreadContext& thread) {
    // A unique_lock, because DestroyDigitizer has to let go of it while hook threads end.
    std::unique_lock guard(allocationLock_);
    thread.ClearError();
    // This shared pointer keeps the record and its locks alive after DestroyDigitizer has removed
    // it from the table.
    const auto record = RequireBoardDigitizer(digitizer, thread);
    if (!record)
        return kSuccess;
    // A closed digitizer is being freed by another thread, which has let go of the lock for a while.
    if (record->UserHookHandler().IsClosed()) {
        thread.SetError(errors::InvalidDigitizerId);
        return kSuccess;
    }
    DestroyDigitizer(*record, thread, &guard);
    return kSuccess;
}

/// Goes on to the end whatever fails. Neither lock 0 nor the allocation lock of a free is held while a thread is
/// awaited: the application's hook on that thread may grab on this digitizer, or allocate or free another.
void VDHwSpecSystem::DestroyDigitizer(VDHwSpecDigitizerInfo& digitizer, VDDriverThreadContext& thread,
                                      std::unique_lock<CriticalSection>* allocation) {
    // Closing comes first: it releases whoever waits for a grab while holding lock 0, and refuses new grabs and hooks.
    digitizer.UserHookHandler().Close();
    digitizer.ReleaseProcessHandler(thread);

    std::unique_lock guard(digitizer.FirstLock());
    // Read once and used again after the lock has been given up, so that both halves of the
    // release follow the same decision.
    const bool complete = digitizer.Properties().IsComplete();
    if (complete)
        ControlDigitizerRequest(digitizer.Request(), kInputStop, thread);
    // The list is emptied under the lock, so each thread in it is stopped by one caller only.
    const auto hookThreads = std::exchange(digitizer.hookThreads, {});
    guard.unlock();

    if (allocation)
        allocation->unlock();
    for (const auto& [kernelHookType, handler] : hookThreads)
        userHook_->StopHookThread(kernelHookType, handler);
    // Retaken before lock 0, the same order as in an allocation, where StartFrameThreads takes
    // lock 0 under the allocation lock. The reverse order could deadlock.
    if (allocation)
        allocation->lock();

    guard.lock();
    // Surfaces can exist although the properties are not complete, so either condition is enough.
    if (complete || digitizer.Properties().surfaces.allocated)
        ReleaseGrabResources(digitizer, thread);
    auto record = MakeDigitizerRecord<DigitizerFreeRecord>(digitizer.Request(), thread);
    // The result is not looked at: the digitizer leaves the table even if the kernel refuses.
    KernelRequest::DigitizerFree(DeviceHeader(), record, thread);
    guard.unlock();
    digitizers_.Remove(digitizer.GetProperty01());
}

std::shared_ptr<VDHwSpecDigitizerInfo> VDHwSpecSystem::RequireBoardDigitizer(std::int64_t digitizer,
                                                                             VDDriverThreadContext& thread) const {
    // A null pointer stays null through the cast. The type is not checked at run time, so the
    // digitizers of this system must be of this class, as those from Register are.
    return std::static_pointer_cast<VDHwSpecDigitizerInfo>(RequireDigitizer(digitizer, thread));
}

CError VDHwSpecSystem::SendDigitizerControl(const DigitizerRequest& request, std::int64_t type, std::int64_t value,
                                            VDDriverThreadContext& thread) {
    auto record = MakeDigitizerRecord<DigitizerControlRecord>(request, thread);
    record.type = type;
    record.value = value;
    return KernelRequest::DigitizerControl(DeviceHeader(), record, thread);
}

// The input state is an ordinary kernel control, so starting and stopping take the same path as
// any setting.
CError VDHwSpecSystem::ControlDigitizerRequest(const DigitizerRequest& request, std::int64_t inputState,
                                               VDDriverThreadContext& thread) {
    return SendDigitizerControl(request, kControlInputState, inputState, thread);
}
