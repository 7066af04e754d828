#pragma once

#include "genapi/cfirmwareupdater.h"

namespace GenApi {

/// The updates of the file at a UTF-8 path, with the content of every file that they upload. `CFirmwareUpdater`
/// describes the format. Throws `GenICam::RuntimeException` when any part of it is missing or damaged.
std::vector<CFirmwareUpdateInfo> ReadUpdateFile(const GenICam::gcstring& path);

} // namespace GenApi
