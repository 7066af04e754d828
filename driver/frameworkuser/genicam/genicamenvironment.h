#pragma once

#include "foundation/cvyxstring.h"

class VDDriverThreadContext;

// The GenICam installation, and the environment variables through which GenICam tools in the process find it.

/// The folder "v3_1" of the installation; a relative path when "VYX_GENICAM_PATH" is not set.
CVYXString GetGenICamRoot();

/// Answers whether GenICam can be used, and records why not.
bool CheckGenICamInstallation(VDDriverThreadContext& thread);

/// Sets the search path, the cache folder and the log configuration for the whole process.
void PrepareGenICamEnvironment(VDDriverThreadContext& thread);
