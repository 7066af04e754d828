#pragma once

#include "display/vyxdx/d3d10/vd3d10surface.h"
#include "display/vyxdx/d3d11/vd3d11surface.h"
#include "sim/adapter/comhook.h"
#include "sim/adapter/dxgihooks.h"
#include "tests/display/displayfixture.h"

namespace test {

/// Makes one coming call of a real COM method fail, on every object of the sample's kind.
template <auto Method>
class ComFault {
public:
    static void Arm(auto* sample, HRESULT result, int skip = 0) {
        [[maybe_unused]] static const bool installed = (sim::ComHook<Method>::Install(sample, Call), true);
        result_ = result;
        schedule_ = {skip, 1};
    }

    /// Forgets a fault that no call has met.
    static void Disarm() { schedule_ = {0, 0}; }

private:
    template <typename Interface, typename... Arguments>
    static HRESULT STDMETHODCALLTYPE Call(Interface* object, Arguments... arguments) {
        return schedule_.Hits() ? result_ : sim::ComHook<Method>::CallReal(object, arguments...);
    }

    static inline HRESULT result_ = S_OK;
    static inline sim::FaultSchedule schedule_;
};

inline ULONG CountReferences(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

/// Display objects on a real Direct3D 10 or 11 device; the parameter is the level's number.
class DxgiTest : public DisplayTest, public testing::WithParamInterface<int> {
protected:
    using Surface = std::unique_ptr<VDirectXSurface>;

    DxgiTest() { DirectXConfig::SetRequestedVersion(GetParam()); }

    static bool IsLevel11() { return GetParam() == 11; }

    DisplayStatus TryOpen(std::int64_t position = 0) {
        display_.reset();
        display_ = std::make_unique<VDirectXObject>(position, nullptr, L"Display", &kBoardAdapter, true);
        EXPECT_EQ(display_->Valid(), !Failed(display_->GetStatus()));
        return display_->GetStatus();
    }

    VD3DBaseObject& Object() const { return static_cast<VD3DBaseObject&>(*display_->GetImplementation()); }
    VD3D10Object& Object10() const { return static_cast<VD3D10Object&>(Object()); }
    VD3D11Object& Object11() const { return static_cast<VD3D11Object&>(Object()); }
    IUnknown* Device() const {
        return IsLevel11() ? static_cast<IUnknown*>(Object11().GetDevice()) : Object10().GetDevice();
    }
    const VDirectXCapsImplementation& Caps() const { return *display_->GetCaps().GetCapsImplementation(); }

    Surface Make(SurfaceAttribute attribute, std::int64_t width = 4, std::int64_t height = 3,
                 std::int64_t dataType = 8) const {
        return std::make_unique<VDirectXSurface>(display_.get(), width, height, dataType, attribute);
    }

    std::unique_ptr<VDirectXObject> display_;
};

/// With the object open.
class OpenDxgiTest : public DxgiTest {
protected:
    void SetUp() override { ASSERT_EQ(TryOpen(), DisplayStatus::Ok); }
};

#define INSTANTIATE_FOR_DXGI_LEVELS(suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(, suite, testing::Values(10, 11), testing::PrintToStringParamName())

} // namespace test
