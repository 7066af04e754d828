#pragma once

#include "foundation/errorid.h"

#include <cstdint>
#include <exception>
#include <string>

/// Where an exception was raised, and what its kind is called.
struct ExceptionSourceInfo {
    std::wstring sourceFile;
    std::uint32_t line = 0;
    std::wstring typeName;
};

/// An error code with a description and the place that raised it. It does not change after construction.
class VyxDrvException : public std::exception {
public:
    VyxDrvException(std::wstring description, ExceptionSourceInfo source, ErrorId error);

    /// The formatted text, in the code page of the thread that raised it.
    const char* what() const noexcept override { return narrowText_.c_str(); }
    const wchar_t* GetFormattedText() const { return formattedText_.c_str(); }
    const wchar_t* GetDescription() const { return description_.c_str(); }
    const wchar_t* GetSourceFileName() const { return source_.sourceFile.c_str(); }
    std::uint32_t GetSourceLine() const { return source_.line; }
    std::uint64_t GetErrorCode() const { return error_.code; }
    std::uint64_t GetSubErrorCode() const { return error_.subCode; }

private:
    std::wstring description_;
    ExceptionSourceInfo source_;
    ErrorId error_;
    std::wstring formattedText_;
    std::string narrowText_;
};

/// The kind that is raised. Handlers catch its base.
class VyxDrvRuntimeException : public VyxDrvException {
public:
    using VyxDrvException::VyxDrvException;
};
