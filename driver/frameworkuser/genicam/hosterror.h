#pragma once

#include "host/owners.h"

#include <cstdint>
#include <optional>
#include <string>

/// Brackets host calls whose failures the caller deals with itself: the host neither prints nor hooks them, and the
/// error that was pending on the thread before is pending again afterwards.
class QuietHostScope {
    /// Changes one setting of the application until the end of the scope.
    class Setting {
    public:
        Setting(std::int64_t type, std::int64_t value);
        Setting(const Setting&) = delete;
        Setting& operator=(const Setting&) = delete;
        ~Setting();

    private:
        const std::int64_t type_;
        std::optional<std::int64_t> saved_;
    };

public:
    QuietHostScope();

private:
    HostErrorScope errorScope_;
    Setting printing_;
    Setting setting15022_;
};

/// The code of the error that the host holds for the calling thread, or 0.
std::int64_t PendingHostError();

/// The function and the messages of that error, one to a line.
std::wstring PendingHostErrorText();

/// Clears that error and, unless `system` is 0, the error that the system's driver holds for the thread. A command that
/// fails inside another leaves both, and the second would fail every further command until the outer one ends.
void ClearHostError(HostId system);
