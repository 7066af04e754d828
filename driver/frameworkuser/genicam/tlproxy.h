#pragma once

#include "host/types.h"

#include <cstdint>
#include <optional>
#include <span>

/// How the value of a control or inquire type is passed.
enum class HostValueClass {
    String,
    Double,
    PresetDefault, ///< An integer whose result holds V_DEFAULT on entry.
    PresetZero,    ///< An integer whose result holds 0 on entry.
    Byte,
};

/// Gives a class to the types that lie in a range once some of their bits are cleared.
struct HostTypeRange {
    HostValueClass valueClass;
    std::int64_t ignoredBits;
    std::int64_t first;
    std::int64_t last = first;
};

/// Stands for one host object before a transport layer: it knows the control and inquire calls of the object's kind and
/// how their types pass values. It never changes, so any thread may call it.
class BaseTLProxy {
public:
    explicit BaseTLProxy(HostId object) : object_(object) {}
    virtual ~BaseTLProxy() = default;

    HostId Object() const { return object_; }
    /// The object's id, or -1 when it is 0.
    HostId GetObjectId() const { return object_ != 0 ? object_ : -1; }

    /// Nothing for a type that lies in none of the object's ranges.
    std::optional<HostValueClass> FindClass(std::int64_t type) const;
    HostValueClass Classify(std::int64_t type) const { return FindClass(type).value_or(HostValueClass::PresetDefault); }

    virtual void Inquire(std::int64_t type, void* result) const = 0;
    /// The inquire of the byte types.
    virtual std::int64_t SpecialInquire(std::int64_t /*type*/, void* /*result*/) const { return -1; }
    virtual void Control(std::int64_t type, std::int64_t value) const = 0;
    virtual void ControlDouble(std::int64_t type, double value) const = 0;

protected:
    /// The first range that holds a type decides.
    virtual std::span<const HostTypeRange> TypeRanges() const = 0;

    const HostId object_;
};

class VappTLProxy final : public BaseTLProxy {
public:
    using BaseTLProxy::BaseTLProxy;
    void Inquire(std::int64_t type, void* result) const override;
    void Control(std::int64_t type, std::int64_t value) const override;
    void ControlDouble(std::int64_t type, double value) const override;

private:
    std::span<const HostTypeRange> TypeRanges() const override;
};

class VbufTLProxy final : public BaseTLProxy {
public:
    using BaseTLProxy::BaseTLProxy;
    void Inquire(std::int64_t type, void* result) const override;
    std::int64_t SpecialInquire(std::int64_t type, void* result) const override;
    void Control(std::int64_t type, std::int64_t value) const override;
    void ControlDouble(std::int64_t type, double value) const override;

private:
    std::span<const HostTypeRange> TypeRanges() const override;
};

class VdigTLProxy final : public BaseTLProxy {
public:
    using BaseTLProxy::BaseTLProxy;
    void Inquire(std::int64_t type, void* result) const override;
    void Control(std::int64_t type, std::int64_t value) const override;
    void ControlDouble(std::int64_t type, double value) const override;

private:
    std::span<const HostTypeRange> TypeRanges() const override;
};

class VdispTLProxy final : public BaseTLProxy {
public:
    using BaseTLProxy::BaseTLProxy;
    void Inquire(std::int64_t type, void* result) const override;
    void Control(std::int64_t type, std::int64_t value) const override;
    void ControlDouble(std::int64_t type, double value) const override;

private:
    std::span<const HostTypeRange> TypeRanges() const override;
};

class VseqTLProxy final : public BaseTLProxy {
public:
    using BaseTLProxy::BaseTLProxy;
    void Inquire(std::int64_t type, void* result) const override;
    void Control(std::int64_t type, std::int64_t value) const override;
    void ControlDouble(std::int64_t type, double value) const override;

private:
    std::span<const HostTypeRange> TypeRanges() const override;
};

class VsysTLProxy final : public BaseTLProxy {
public:
    using BaseTLProxy::BaseTLProxy;
    void Inquire(std::int64_t type, void* result) const override;
    void Control(std::int64_t type, std::int64_t value) const override;
    void ControlDouble(std::int64_t type, double value) const override;

private:
    std::span<const HostTypeRange> TypeRanges() const override;
};
