#pragma once

#include "display/vyxdx/head/adapteridentity.h"
#include "display/vyxdx/head/vdirectxelement.h"
#include "foundation/cvyxstring.h"
#include "host/constants_common.h"

#include <limits>

class VBrv0Service;
class VDirectXObject;

/// What a display adapter can do, and who made it. The values are read once, by the derived constructor; the setters
/// change only this copy. The defaults are the answers of an interface that does not know.
class VDirectXCapsImplementation : public VDirectXElementImplementation {
public:
    static constexpr std::int64_t kNoSizeLimit = std::numeric_limits<std::int32_t>::max();

    VDirectXCapsImplementation() : VDirectXElementImplementation(ElementType::Caps) {}

    /// What the display driver's imaging service offers.
    std::uint64_t GetServiceFeatures() const { return serviceFeatures_; }
    virtual void SetServiceFeatures(const VBrv0Service* /*service*/) {}
    void ResetServiceFeatures() { Change("VDirectXCapsImplementation::ResetServiceFeatures", serviceFeatures_, 0); }

    /// The interface's own capability block and adapter identifier.
    virtual DisplayStatus GetCapsBlock(const void** /*block*/) const { return DisplayStatus::NotAvailable; }
    virtual std::size_t GetCapsBlockSize() const { return 0; }
    virtual DisplayStatus GetIdentifier(const void** /*identifier*/) const { return DisplayStatus::NotAvailable; }
    virtual std::size_t GetIdentifierSize() const { return 0; }

    virtual const GUID* GetDeviceGuid() const { return nullptr; }
    virtual std::uint32_t GetVendorId() const { return 0; }
    virtual std::uint32_t GetDeviceId() const { return 0; }
    virtual std::uint32_t GetSubSysId() const { return 0; }
    virtual std::uint32_t GetRevision() const { return 0; }
    virtual void SetVendorId(std::uint32_t /*id*/) {}
    virtual void SetDeviceId(std::uint32_t /*id*/) {}
    virtual void SetSubSysId(std::uint32_t /*id*/) {}
    virtual void SetRevision(std::uint32_t /*revision*/) {}

    virtual CVYXString GetDescription() const { return {}; }
    virtual CVYXString GetDriverName() const { return {}; }
    virtual std::uint32_t GetWHQLLevel() const { return 0; }
    /// The driver's version, whose four numbers follow.
    virtual LARGE_INTEGER GetPackedDriverVersion() const { return {}; }
    std::uint16_t GetDriverProduct() const { return HIWORD(GetPackedDriverVersion().HighPart); }
    std::uint16_t GetDriverVersion() const { return LOWORD(GetPackedDriverVersion().HighPart); }
    std::uint16_t GetDriverSubVersion() const { return HIWORD(GetPackedDriverVersion().LowPart); }
    std::uint16_t GetDriverBuild() const { return LOWORD(GetPackedDriverVersion().LowPart); }

    virtual bool IsKeyingSupported() const { return false; }
    virtual bool IsOverlayColorControlSupported() const { return false; }
    virtual bool IsUnderlaySupported() const { return false; }

    virtual std::int64_t GetMaxSurfaceSizeX() const { return kNoSizeLimit; }
    virtual std::int64_t GetMaxSurfaceSizeY() const { return kNoSizeLimit; }
    virtual std::int64_t GetMaxTextureSizeX() const { return kNoSizeLimit; }
    virtual std::int64_t GetMaxTextureSizeY() const { return kNoSizeLimit; }

    /// The stretch limits count in thousandths; the factors are the same limits as plain numbers.
    virtual std::int64_t GetMaxOverlayStretch() const { return V_DISABLE; }
    virtual std::int64_t GetMinOverlayStretch() const { return V_DISABLE; }
    virtual void SetMaxOverlayStretch(std::uint32_t /*thousandths*/) {}
    virtual void SetMinOverlayStretch(std::uint32_t /*thousandths*/) {}
    virtual double GetMaxOverlayStretchFactor() const { return 0.0; }
    virtual double GetMinOverlayStretchFactor() const { return 0.0; }
    double GetMaxOverlayStretchFactor2() const { return GetMaxOverlayStretchFactor(); }
    double GetMinOverlayStretchFactor2() const { return GetMinOverlayStretchFactor(); }

protected:
    /// Changes a value of the copy. Unlike the questions, a change is traced.
    template <typename Field, typename Value>
    static void Change(const char* operation, Field& field, Value value) {
        const TracedCall trace(operation);
        trace.Value(value);
        field = static_cast<Field>(value);
    }

    /// Answers a question for one of the implementation's blocks.
    static DisplayStatus Expose(const void* block, const void** answer) {
        if (answer)
            *answer = block;
        return DisplayStatus::Ok;
    }

    void AddServiceFeatures(std::uint64_t features) { serviceFeatures_ |= features; }

private:
    std::uint64_t serviceFeatures_ = 0;
};

/// The capability element that is part of every display object.
class VDirectXCaps : public VDirectXElement {
public:
    VDirectXCaps() : VDirectXElement(ElementType::Caps) {}

    DisplayStatus CreateImplementation(VDirectXObject& owner);
    void ReAllocImplementation() override;

    VDirectXCapsImplementation* GetCapsImplementation() const {
        return static_cast<VDirectXCapsImplementation*>(GetImplementation());
    }

    /// The adapter as its driver identifies it; all zero while the element is not valid.
    AdapterIdentity GetAdapterIdentity() const;

private:
    VDirectXObject* owner_ = nullptr;
};
