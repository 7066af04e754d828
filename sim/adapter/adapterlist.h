#pragma once

#include "sim/adapter/adapter.h"

#include <optional>

namespace sim {

/// The adapters that Direct3D 9 lists. Each is the real primary adapter under another ordinal.
struct AdapterList {
    UINT count = 1;
    /// Those before it are another maker's.
    UINT firstOnBoard = 0;
    /// One whose identifier cannot be read.
    std::optional<UINT> unidentified = {};
};

/// Attaches the adapter if need be. `ResetAdapter` goes back to the default list.
SIMADAPTER_API void SetAdapterList(const AdapterList& list);

void ResetAdapterList();

} // namespace sim
