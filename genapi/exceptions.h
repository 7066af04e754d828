#pragma once

#include "genapi/types.h"

#include <string_view>

namespace GenICam {

/// The base of everything the engine throws. It is deliberately no `std::exception`: callers report the two
/// differently.
class GenericException {
public:
    /// `source` and `line` say where the failure was noticed; they appear in `what` only.
    explicit GenericException(gcstring description, std::string_view source = {}, unsigned line = 0);
    virtual ~GenericException() = default;

    /// What went wrong, for the user.
    const char* GetDescription() const noexcept { return description_.c_str(); }

    /// The description followed by the kind of the exception and its source, if it has one.
    const char* what() const noexcept { return message_.c_str(); }

protected:
    GenericException(std::string_view kind, gcstring description, std::string_view source, unsigned line);

private:
    gcstring description_;
    gcstring message_;
};

/// A node or a port cannot be read or written at this moment.
class AccessException : public GenericException {
public:
    explicit AccessException(gcstring description, std::string_view source = {}, unsigned line = 0);
};

/// The caller asked for something that can never work, such as an operation on an empty pointer.
class LogicalErrorException : public GenericException {
public:
    explicit LogicalErrorException(gcstring description, std::string_view source = {}, unsigned line = 0);
};

/// A file, a description or the device is not as it must be.
class RuntimeException : public GenericException {
public:
    explicit RuntimeException(gcstring description, std::string_view source = {}, unsigned line = 0);
};

/// A value is refused: it is out of range, off the increment, no entry of the enumeration or no number at all.
class InvalidValueException : public GenericException {
public:
    explicit InvalidValueException(gcstring description, std::string_view source = {}, unsigned line = 0);
};

} // namespace GenICam
