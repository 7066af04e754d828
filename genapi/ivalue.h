#pragma once

#include "genapi/inode.h"

#include <string_view>
#include <vector>

// The value interfaces of nodes. Each call takes the node map's lock.
//
// Reading a node that is not readable, or writing one that is not writable, throws `GenICam::AccessException`.
// With `verify`, a value that breaks the node's limits throws `GenICam::InvalidValueException`, whether it is written
// or read. `ignoreCache` changes nothing, because the engine keeps no values.

namespace GenApi {

/// A value in its text form.
class IValue : public virtual IBase {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::Value;

    virtual INode* GetNode() = 0;
    virtual GenICam::gcstring ToString(bool verify = false, bool ignoreCache = false) = 0;
    virtual void FromString(const GenICam::gcstring& text, bool verify = true) = 0;
};

/// Its text follows the representation: decimal, "0x1F", "10.0.0.1" or "00:11:22:33:44:55".
class IInteger : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::Integer;

    virtual std::int64_t GetValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual void SetValue(std::int64_t value, bool verify = true) = 0;
    virtual std::int64_t GetMin() = 0;
    virtual std::int64_t GetMax() = 0;
    virtual std::int64_t GetInc() = 0;
    virtual EIncMode GetIncMode() = 0;
    /// Empty unless the increment mode is `List`. `bounded` leaves out the values beyond the present limits.
    virtual std::vector<std::int64_t> GetListOfValidValues(bool bounded = true) = 0;
    virtual ERepresentation GetRepresentation() = 0;
    virtual const GenICam::gcstring& GetUnit() = 0;
};

class IFloat : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::Float;

    virtual double GetValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual void SetValue(double value, bool verify = true) = 0;
    virtual double GetMin() = 0;
    virtual double GetMax() = 0;
    virtual bool HasInc() = 0;
    /// A step for user interfaces, which writes are not held to. Throws unless `HasInc`.
    virtual double GetInc() = 0;
    virtual EIncMode GetIncMode() = 0;
    virtual std::vector<double> GetListOfValidValues(bool bounded = true) = 0;
    virtual ERepresentation GetRepresentation() = 0;
    virtual const GenICam::gcstring& GetUnit() = 0;
    virtual EDisplayNotation GetDisplayNotation() = 0;
    virtual std::int64_t GetDisplayPrecision() = 0;
};

/// Its text is "1" or "0"; "true" and "false" are accepted too.
class IBoolean : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::Boolean;

    virtual bool GetValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual void SetValue(bool value, bool verify = true) = 0;
};

/// Its text is "1" while it runs, else "0"; setting the text "1" executes it.
class ICommand : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::Command;

    virtual void Execute(bool verify = true) = 0;
    /// Whether the device has taken the command value back. A command that cannot be read is done at once.
    virtual bool IsDone(bool verify = true) = 0;
};

class IString : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::String;

    virtual GenICam::gcstring GetValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual void SetValue(const GenICam::gcstring& value, bool verify = true) = 0;
};

/// Bytes of the port. Integer, float and string registers offer this interface beside their principal one.
class IRegister : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::Register;

    /// Fills the first `length` bytes of the register, or all of them when `buffer` has room for more.
    virtual void Get(std::uint8_t* buffer, std::int64_t length, bool verify = false, bool ignoreCache = false) = 0;
    /// Writes the first `length` bytes of the register; more than it has are refused.
    virtual void Set(const std::uint8_t* buffer, std::int64_t length, bool verify = true) = 0;
    virtual std::int64_t GetLength() = 0;
    virtual std::int64_t GetAddress() = 0;
};

/// A node named "EnumEntry_<feature>_<symbol>".
class IEnumEntry : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::EnumEntry;

    virtual std::int64_t GetValue() = 0;
    virtual const GenICam::gcstring& GetSymbolic() = 0;
    virtual bool IsSelfClearing() = 0;
};

/// Its text is the symbol of the current entry. A value that no entry has reads as a number and throws as a text.
class IEnumeration : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::Enumeration;

    virtual std::int64_t GetIntValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual void SetIntValue(std::int64_t value, bool verify = true) = 0;
    /// All entries, in the description's order.
    virtual const node_vector& GetEntries() = 0;
    /// The symbols of the entries that are available now.
    virtual GenICam::gcstring_vector GetSymbolics() = 0;
    /// Null when no entry has that symbol.
    virtual IEnumEntry* GetEntryByName(std::string_view symbol) = 0;
    /// Null when no entry has the current value.
    virtual IEnumEntry* GetCurrentEntry(bool verify = false, bool ignoreCache = false) = 0;
};

/// A category stands in feature lists like a value, but has none: its node taken as `IValue` gives an empty pointer.
class ICategory : public virtual IValue {
public:
    static constexpr EInterfaceType kInterfaceType = EInterfaceType::Category;

    virtual const value_vector& GetFeatures() = 0;
};

} // namespace GenApi
