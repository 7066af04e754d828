#pragma once

#include "display/vyxdx/head/vdirectxcaps.h"

#include <algorithm>
#include <array>
#include <cstddef>

/// The name of a caps class, from which the names of its traced operations are made.
template <std::size_t Length>
struct CapsClassName {
    // Implicit, so that a class names itself with a string literal.
    constexpr CapsClassName(const char (&name)[Length]) { std::copy_n(name, Length, text); } // NOLINT

    char text[Length];
};

/// Caps that keep a copy of the record in which the interface identifies the adapter, and answer the four numbers of
/// the identity from it. The derived constructor fills the record; the setters change only the copy, and trace under
/// the derived class's name. `Base` is the caps class below; the four fields are members of `Record`.
template <CapsClassName kClass, typename Base, typename Record, auto kVendorId, auto kDeviceId, auto kSubSysId,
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
    /// "Class::Operation", with its terminating zero.
    template <std::size_t Length>
    static constexpr auto OperationName(const char (&operation)[Length]) {
        std::array<char, sizeof kClass.text - 1 + Length> name{};
        std::copy_n(kClass.text, sizeof kClass.text - 1, name.begin());
        std::copy_n(operation, Length, name.begin() + sizeof kClass.text - 1);
        return name;
    }

    static constexpr auto kSetVendorId = OperationName("::SetVendorId");
    static constexpr auto kSetDeviceId = OperationName("::SetDeviceId");
    static constexpr auto kSetSubSysId = OperationName("::SetSubSysId");
    static constexpr auto kSetRevision = OperationName("::SetRevision");
};
