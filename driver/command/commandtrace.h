#pragma once

#include "foundation/clogprovider.h"

class CommandArgs;
class VDDeviceDriver;

/// Writes the begin record of a command when it is constructed, and the end record when it is destroyed.
class CommandTrace {
public:
    CommandTrace(const VDDeviceDriver& driver, const CommandArgs& args);
    CommandTrace(const CommandTrace&) = delete;
    CommandTrace& operator=(const CommandTrace&) = delete;
    ~CommandTrace();

private:
    const CommandArgs& args_;
    const CLogProvider provider_;
};
