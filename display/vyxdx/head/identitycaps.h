#pragma once

#include "display/vyxdx/head/tracename.h"
#include "display/vyxdx/head/vdirectxcaps.h"

/// Caps that keep a copy of the record in which the interface identifies the adapter, and answer the four numbers of
/// the identity from it. The derived constructor fills the record; the setters change only the copy, and trace under
/// the derived class's name. `Base` is the caps class below; the four fields are members of `Record`.
template <TraceName kClass, typename Base, typename Record, auto kVendorId, auto kDeviceId, auto kSubSysId,
          auto kRevision>
class VIdentityCaps : public Base {
public:
    DisplayStatus GetIdentifier(const void** identifier) const override {
        return Base::Expose(&identifier_, identifier);
    }
    std::size_t GetIdentifierSize() const override { return sizeof identifier_; }

    std::uint32_t GetVendorId() const override { return identifier_.*kVendorId; }
    std::uint32_t GetDeviceId() const override { return identifier_.*kDeviceId; }
    std::uint32_t GetSubSysId() const override { return identifier_.*kSubSysId; }
    std::uint32_t GetRevision() const override { return identifier_.*kRevision; }
    void SetVendorId(std::uint32_t id) override { Base::Change(kSetVendorId.data(), identifier_.*kVendorId, id); }
    void SetDeviceId(std::uint32_t id) override { Base::Change(kSetDeviceId.data(), identifier_.*kDeviceId, id); }
    void SetSubSysId(std::uint32_t id) override { Base::Change(kSetSubSysId.data(), identifier_.*kSubSysId, id); }
    void SetRevision(std::uint32_t revision) override {
        Base::Change(kSetRevision.data(), identifier_.*kRevision, revision);
    }

protected:
    using Base::Base;

    Record identifier_{};

private:
    static constexpr auto& kSetVendorId = kQualifiedTraceName<kClass, "SetVendorId">;
    static constexpr auto& kSetDeviceId = kQualifiedTraceName<kClass, "SetDeviceId">;
    static constexpr auto& kSetSubSysId = kQualifiedTraceName<kClass, "SetSubSysId">;
    static constexpr auto& kSetRevision = kQualifiedTraceName<kClass, "SetRevision">;
};
