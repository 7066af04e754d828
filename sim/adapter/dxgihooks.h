#pragma once

#include "sim/adapter/adapter.h"

#include <dxgi.h>

/// What the real DXGI shows of the machine, once the adapter is attached. Any thread may call.
namespace sim {

struct DxgiSettings {
    /// One entry for each adapter. The real primary adapter and its output stand behind all of them. Each has the
    /// identity of `AdapterSettings`, and its index as the high part of its LUID.
    std::vector<UINT> outputCounts = {1};

    /// The present mode of every output, whose size is that of the desktop.
    DXGI_RATIONAL refreshRate = {60000, 1001};
    DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM;
    /// What the question for that mode answers.
    HRESULT modeResult = S_OK;
};

/// Holds until the next `ResetAdapter`.
SIMADAPTER_API void SetDxgiSettings(const DxgiSettings& settings);

/// For `AttachAdapter`.
void HookDxgi();

} // namespace sim
