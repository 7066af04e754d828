#pragma once

#include "host/types.h"

#include <atomic>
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

/// The host's control and inquire calls for one kind of object, and how that kind's types pass their values.
struct HostObjectCalls {
    using Inquire = std::int64_t (*)(HostId object, std::int64_t type, void* result);
    using Control = void (*)(HostId object, std::int64_t type, std::int64_t value);
    using ControlDouble = void (*)(HostId object, std::int64_t type, double value);

    /// The first range that holds a type decides.
    std::span<const HostTypeRange> types;
    Inquire inquire;
    Control control;
    /// Null for a kind that has no control taking a double: such a write sends nothing.
    ControlDouble controlDouble;
    /// Whether the kind answers the byte types through its inquire.
    bool inquiresBytes;
};

/// The kinds of host object that a transport layer can stand before.
enum class HostObjectKind { Application, Buffer, Digitizer, Display, Sequence, System };

const HostObjectCalls& HostCallsOf(HostObjectKind kind);

/// Stands for one host object before a transport layer: it knows the control and inquire calls of the object's kind and
/// how their types pass values. Any thread may call it: it never changes but for the class that it remembers, which is
/// one atomic word.
class BaseTLProxy {
public:
    HostId Object() const { return object_; }
    /// The object's id, or -1 when it is 0.
    HostId GetObjectId() const { return object_ != 0 ? object_ : -1; }

    /// Nothing for a type that lies in none of the object's ranges.
    std::optional<HostValueClass> FindClass(std::int64_t type) const;
    HostValueClass Classify(std::int64_t type) const { return FindClass(type).value_or(HostValueClass::PresetDefault); }

    void Inquire(std::int64_t type, void* result) const { calls_.inquire(object_, type, result); }
    /// The inquire of the byte types: the host's answer, or -1 without a call for a kind that has none.
    std::int64_t SpecialInquire(std::int64_t type, void* result) const;
    void Control(std::int64_t type, std::int64_t value) const { calls_.control(object_, type, value); }
    void ControlDouble(std::int64_t type, double value) const;

protected:
    BaseTLProxy(HostId object, const HostObjectCalls& calls) : object_(object), calls_(calls) {}

private:
    std::optional<HostValueClass> SearchClass(std::int64_t type) const;

    const HostId object_;
    const HostObjectCalls& calls_;
    /// The type classified last and its class. A register read classifies its type once to probe it and once to read
    /// it, and the search goes through every range of the kind for most types. Type and class share the word, so that
    /// a reader never sees one without the other.
    mutable std::atomic<std::uint64_t> lastClass_ = 0;
};

/// The proxy of one kind of object.
template <HostObjectKind Kind>
class TLProxy final : public BaseTLProxy {
public:
    explicit TLProxy(HostId object) : BaseTLProxy(object, HostCallsOf(Kind)) {}
};

using VappTLProxy = TLProxy<HostObjectKind::Application>;
using VbufTLProxy = TLProxy<HostObjectKind::Buffer>;
using VdigTLProxy = TLProxy<HostObjectKind::Digitizer>;
using VdispTLProxy = TLProxy<HostObjectKind::Display>;
using VseqTLProxy = TLProxy<HostObjectKind::Sequence>;
using VsysTLProxy = TLProxy<HostObjectKind::System>;
