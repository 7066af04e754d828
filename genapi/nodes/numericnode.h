#pragma once

#include "genapi/nodes/registernode.h"

#include <limits>

namespace GenApi {

/// What integers and floats of every kind share, on top of the node class `Base` that keeps the number. `Interface` is
/// `IInteger` with `T` `std::int64_t`, or `IFloat` with `double`.
template <class Base, class Interface, class T>
class NumericNode : public Base, public Interface {
public:
    using Base::Base;

    void Load(NodeReader& reader) override;
    EInterfaceType GetPrincipalInterfaceType() const final { return Interface::kInterfaceType; }
    void* QueryInterface(EInterfaceType type) final;

    bool IsNumber() const final { return true; }
    Number ReadNumber() final { return Read(); }
    void WriteNumber(Number value, bool verify) final;

    T GetValue(bool verify, bool ignoreCache) final;
    void SetValue(T value, bool verify) final { this->LockedWrite(value, verify); }
    T GetMin() final;
    T GetMax() final;
    std::vector<T> GetListOfValidValues(bool bounded) final;
    ERepresentation GetRepresentation() final { return representation_; }
    const GenICam::gcstring& GetUnit() final { return unit_; }

protected:
    virtual T Read() = 0;
    virtual void Write(T value, bool verify) = 0;

    virtual T Min() { return std::numeric_limits<T>::lowest(); }
    virtual T Max() { return std::numeric_limits<T>::max(); }
    /// Refuses a value within the limits that lies between two steps.
    virtual void VerifyStep(T, T) {}

    bool HasValidValues() const { return !validValues_.empty(); }

private:
    void Verify(T value);

    GenICam::gcstring unit_;
    ERepresentation representation_ = ERepresentation::PureNumber;
    std::vector<T> validValues_;
};

template <class Base>
class IntegerBase : public NumericNode<Base, IInteger, std::int64_t> {
public:
    using NumericNode<Base, IInteger, std::int64_t>::NumericNode;

    std::int64_t GetInc() override { return 1; }
    EIncMode GetIncMode() final { return this->HasValidValues() ? EIncMode::List : EIncMode::Fixed; }
    GenICam::gcstring ToString(bool verify, bool ignoreCache) final;
    void FromString(const GenICam::gcstring& text, bool verify) final;
};

template <class Base>
class FloatBase : public NumericNode<Base, IFloat, double> {
public:
    using NumericNode<Base, IFloat, double>::NumericNode;

    void Load(NodeReader& reader) override;

    bool HasInc() override { return false; }
    double GetInc() override;
    EIncMode GetIncMode() final;
    EDisplayNotation GetDisplayNotation() final { return notation_; }
    std::int64_t GetDisplayPrecision() final { return precision_; }
    GenICam::gcstring ToString(bool verify, bool ignoreCache) final;
    void FromString(const GenICam::gcstring& text, bool verify) final;

private:
    EDisplayNotation notation_ = EDisplayNotation::Automatic;
    std::int64_t precision_ = 6;
};

} // namespace GenApi
