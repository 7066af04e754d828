#pragma once

#include <map>

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/framework/vddevicesystem.h"
#include "tests/driver/framework/withoutboard.h"
#include "tests/support/simulation.h"

namespace test {

/// A device system under a board that has no device and adds next to nothing. The real board answers many types before
/// they reach the device system, and hides its records.
class BareSystem : public WithoutBoard<VDDeviceSystem> {
public:
    BareSystem() : WithoutBoard(L"bare", 3, 0x40, nullptr) {}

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
