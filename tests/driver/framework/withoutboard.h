#pragma once

#include "driver/framework/vddevicesystem.h"

namespace test {

/// A system of the layer `Base` under a board that programs nothing: no grab descriptor, no scaler, no buffer of its
/// own kind.
template <typename Base>
class WithoutBoard : public Base {
public:
    using Base::Base;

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
};

} // namespace test
