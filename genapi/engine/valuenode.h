#pragma once

#include "genapi/engine/node.h"
#include "genapi/ivalue.h"

#include <type_traits>
#include <variant>

namespace GenApi {

/// What numeric nodes pass to each other, so that an integer can stand on a float register and the reverse.
using Number = std::variant<std::int64_t, double>;

/// A node that can be listed as a feature.
class ValueNode : public Node, public virtual IValue {
public:
    using Node::Node;

    INode* GetNode() final { return this; }
    void* QueryInterface(EInterfaceType type) override;

    /// Whether other nodes can use this one as a number. If so, it overrides `ReadNumber`.
    virtual bool IsNumber() const { return false; }
    /// These two leave it to the caller to check the access mode.
    virtual Number ReadNumber();
    virtual void WriteNumber(Number value, bool verify);

    template <class T>
    T ReadAs() {
        return Convert<T>(ReadNumber());
    }

    template <class T>
    T CheckedRead() {
        RequireReadable();
        return ReadAs<T>();
    }

    template <class T>
    T Convert(Number number) const {
        if (const T* same = std::get_if<T>(&number))
            return *same;
        if constexpr (std::is_integral_v<T>)
            return Round(std::get<double>(number));
        else
            return static_cast<T>(std::get<std::int64_t>(number));
    }

protected:
    /// A write through a public interface: takes the lock and checks the access mode.
    void LockedWrite(Number value, bool verify);

    /// Throws `GenICam::InvalidValueException`.
    [[noreturn]] void Refuse(std::string_view value, std::string_view reason) const;

private:
    std::int64_t Round(double value) const;
};

/// A number of a description: written there (`<Min>`) or taken from another node (`<pMin>`).
template <class T>
struct Operand {
    T literal{};
    ValueNode* source = nullptr;

    T Read() const { return source ? source->CheckedRead<T>() : literal; }
};

/// A node that keeps its number itself (`<Value>`) or in another node (`<pValue>`).
template <class T>
class HoldingNode : public ValueNode {
public:
    using ValueNode::ValueNode;

    void Load(NodeReader& reader) override;

protected:
    EAccessMode OwnAccess() const final { return value_.source ? value_.source->Access() : EAccessMode::RW; }

    /// Null when the node keeps its number itself.
    ValueNode* ValueSource() const { return value_.source; }

    // The source's access mode is part of this node's, so neither asks for it again.
    T Fetch() const { return value_.source ? value_.source->template ReadAs<T>() : value_.literal; }
    void Store(T value, bool verify);

private:
    Operand<T> value_;
};

extern template class HoldingNode<std::int64_t>;
extern template class HoldingNode<double>;

} // namespace GenApi
