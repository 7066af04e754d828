#pragma once

#include "driver/frameworkuser/genicam/tlproxy.h"
#include "genapi/inode.h"

#include <cstdint>
#include <string>

/// The port that lets a node map treat a host object as a device: the address of a register is a control or inquire
/// type of the object, reading it inquires and writing it controls.
///
/// The node map's holder owns it. It never changes and takes no lock, so any thread may call it. An access that the
/// host refuses throws `GenICam::AccessException` with the host's texts, and leaves no error pending.
class CVyxTransportLayerBase : public GenApi::IPort {
public:
    /// Added to a type: a register that reads 1 when the type can be inquired, else 0.
    static constexpr std::int64_t kAvailabilityBit = 0x400000000000;
    /// A register that reads the object's type.
    static constexpr std::int64_t kObjectTypeBit = 0x800000000000;

    GenApi::EAccessMode GetAccessMode() const override { return GenApi::EAccessMode::RW; }
    /// A text that is longer than the register is cut and terminated.
    void Read(void* buffer, std::int64_t address, std::int64_t length) override;
    void Write(const void* buffer, std::int64_t address, std::int64_t length) override;

    HostId GetOwnerSystem() const { return ownerSystem_; }
    std::int64_t GetObjectType() const { return objectType_; }
    HostId GetObjectId() const { return Proxy().Object(); }
    HostId GetProxyObjectId() const { return Proxy().GetObjectId(); }
    /// The file name of the description for this kind of object; empty when there is none.
    std::wstring GetXmlFileName() const;

    /// Answers the code of the host's pending error. Unless that is 0, fills in the text and clears the error.
    std::int64_t GetHostErrorText(std::wstring& text) const;
    bool IsHostErrorPending() const;
    void ClearHostError() const;

protected:
    explicit CVyxTransportLayerBase(HostId object);
    virtual const BaseTLProxy& Proxy() const = 0;

private:
    bool IsAvailable(std::int64_t type) const;
    std::int64_t InquireWord(std::int64_t type, HostValueClass valueClass) const;
    void ThrowOnHostError(unsigned line) const;

    HostId ownerSystem_ = 0;
    std::int64_t objectType_ = 0;
};

/// The transport layer for the kind of object that `TLProxy` stands for.
template <typename TLProxy>
class CVyxTransportLayer final : public CVyxTransportLayerBase {
public:
    explicit CVyxTransportLayer(HostId object) : CVyxTransportLayerBase(object), proxy_(object) {}

private:
    const BaseTLProxy& Proxy() const override { return proxy_; }

    const TLProxy proxy_;
};
