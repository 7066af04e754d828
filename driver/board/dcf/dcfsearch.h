#pragma once

#include "foundation/uniquefile.h"

#include <string>

namespace Dcf {

/// Opens a file as 8-bit text: by its name as it stands, or else in the folders of the registry's "DCFPATH" and then
/// of the variable "DIRURERADCF".
UniqueFile FindFile(const std::wstring& name);

} // namespace Dcf
