#pragma once

#include <map>

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/framework/vddevicesystem.h"
#include "tests/support/simulation.h"

namespace test {

/// A device system under a board that has no device and adds next to nothing. The real board answers many types before
/// they reach the device system, and hides its records.
class BareSystem : public VDDeviceSystem {
public:
    BareSystem() : VDDeviceSystem(L"bare", 3, 0x40, nullptr) {}

    VDDigitizerInfo& AddDigitizer() {
        const auto record = std::make_shared<VDDigitizerInfo>(3, L"camera.dcf", 0, std::make_shared<DigitizerRequest>(),
                                                              DcfRegisterImage{});
        record->SetProperty01(digitizers_.Insert(record));
        return *record;
    }

    std::int64_t DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                  VDDriverThreadContext& thread) override {
        if (!boardAnswers.contains(type)) {
            return VDDeviceSystem::DigitizerInquire(digitizer, type, result, thread);
        }
        StoreResult(result, boardAnswers[type]);
        return kSuccess;
    }

    using VDDeviceSystem::InsertBuffer;
    using VDDeviceSystem::QueueGrabBuffer;

    bool FillGrabDescriptor(VDDigitizerInfo&, std::int64_t, std::uint64_t, GrabRecord&) override { return false; }
    void ProgramGrabScaler(VDBufferInfo&, VDDigitizerInfo&, ScalerBlock&, std::int64_t, std::int64_t,
                           VDDriverThreadContext&) override {}
    std::int64_t ValidateGrabBuffer(std::int64_t, std::int64_t, std::int64_t, VDDriverThreadContext&) override {
        return kNotSupported;
    }
    std::int64_t BoardBufferAttributeMask() const override { return 0; }
    std::int64_t FilterBufferAttributes(std::int64_t) const override { return 0; }
    void ValidateBufferAttributes(BufferAllocation&, CError&) override {}
    void ValidateBufferFormat(const BufferAllocation&, CError&) override {}

    std::map<std::int64_t, std::int64_t> boardAnswers; ///< To digitizer inquires, by type.
};

class BareSystemSimulation : public Simulation {
protected:
    /// The error that the last operation left, which is cleared.
    ErrorId TakeError() {
        const ThreadError error = thread_.TakeError();
        return ErrorId(error.code, error.subCodes[0]);
    }

    VDDriverThreadContext& thread_ = *GetCallingThreadContext(0);
    BareSystem system_;
};

} // namespace test
