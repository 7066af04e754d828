#pragma once

// What the examples share: the command line, and errors as exceptions. Narrow text is UTF-8.

#include "sim/host/include/vyx.h"

#include <CLI/CLI.hpp>
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

inline std::wstring Widen(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), text.size(), wide.data(), wide.size()));
    return wide;
}

inline std::string Narrow(const std::wstring& text) {
    std::string narrow(text.size() * 3, '\0');
    narrow.resize(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), text.size(), narrow.data(), narrow.size(), nullptr, nullptr));
    return narrow;
}

/// Throws the error of the calling thread's last call, if it has one, with its code and texts. The subject, when given,
/// names what the call was given that the user chose, such as an option and its value.
inline void ThrowOnError(const std::string& subject = {}) {
    const VYX_INT code = VappGetError(V_DEFAULT, V_ERROR_CODE);
    if (code == 0)
        return;
    const auto text = [](VYX_INT part) {
        std::vector<wchar_t> characters(VappGetError(V_DEFAULT, part | V_STRING_SIZE));
        VappGetError(V_DEFAULT, part, characters.data());
        return Narrow(characters.data());
    };
    std::string message =
        "Error " + std::to_string(code) + "/" + std::to_string(VappGetError(V_DEFAULT, V_ERROR_SUB_CODE_1)) + " in " +
        text(V_ERROR_FUNCTION) + (subject.empty() ? "" : " for " + subject) + ": " + text(V_ERROR_MESSAGE);
    for (const VYX_INT part : {V_ERROR_SUB_MESSAGE_1, V_ERROR_SUB_MESSAGE_2, V_ERROR_SUB_MESSAGE_3}) {
        if (const std::string detail = text(part); !detail.empty())
            message += "\n  " + detail;
    }
    throw std::runtime_error(message);
}

/// Parses the arguments and runs the example. Returns the program's exit code, having printed what went wrong.
int RunExample(CLI::App& commandLine, int argc, wchar_t** argv, auto example) {
    try {
        std::vector<std::string> lastFirst;
        for (int i = argc - 1; i > 0; --i)
            lastFirst.push_back(Narrow(argv[i]));
        commandLine.parse(lastFirst);
        example();
        return 0;
    } catch (const CLI::ParseError& error) {
        return commandLine.exit(error);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
