#pragma once

#include "genapi/inodemap.h"
#include "genapi/ivalue.h"

#include <concepts>
#include <cstddef>

namespace GenApi {

/// Throws `GenICam::LogicalErrorException` "NULL pointer dereferenced".
[[noreturn]] void ThrowNullPointer();

/// Takes one interface of a node as another; null when the node lacks it. It costs two virtual calls at most.
template <class To, class From>
To* InterfaceCast(From* from) {
    if constexpr (std::convertible_to<From*, To*>)
        return from;
    else if constexpr (std::derived_from<From, INode>)
        return from ? static_cast<To*>(from->QueryInterface(To::kInterfaceType)) : nullptr;
    else
        return from ? InterfaceCast<To>(from->GetNode()) : nullptr;
}

/// A guarded, non-owning pointer to one interface of a node. It converts from any other interface of the node and is
/// empty when the node lacks this one; using an empty pointer throws.
template <class T>
class CPointer {
public:
    CPointer() = default;
    CPointer(std::nullptr_t) {}

    template <class From>
    CPointer(From* from) : pointer_(InterfaceCast<T>(from)) {}

    template <class From>
    CPointer(const CPointer<From>& from) : CPointer(from.Get()) {}

    T* Get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    bool operator==(const CPointer&) const = default;

    T& operator*() const {
        if (!pointer_)
            ThrowNullPointer();
        return *pointer_;
    }

    T* operator->() const { return &**this; }

private:
    T* pointer_ = nullptr;
};

using CNodePtr = CPointer<INode>;
using CSelectorPtr = CPointer<ISelector>;
using CValuePtr = CPointer<IValue>;
using CIntegerPtr = CPointer<IInteger>;
using CFloatPtr = CPointer<IFloat>;
using CBooleanPtr = CPointer<IBoolean>;
using CCommandPtr = CPointer<ICommand>;
using CStringPtr = CPointer<IString>;
using CRegisterPtr = CPointer<IRegister>;
using CEnumerationPtr = CPointer<IEnumeration>;
using CEnumEntryPtr = CPointer<IEnumEntry>;
using CCategoryPtr = CPointer<ICategory>;
using CNodeMapPtr = CPointer<INodeMap>;
using CDeviceInfoPtr = CPointer<IDeviceInfo>;

} // namespace GenApi
