#pragma once

#include "display/vyxdx/head/displaytracer.h"
#include "display/vyxdx/head/resultmap.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

/// `Ok`, or for a failure, which is traced, the status that `table` gives it or else `Failed`.
inline DisplayStatus CallStatus(const TracedCall& trace, HRESULT result, std::span<const ResultMapping> table = {}) {
    return trace.Failed(result) ? MapResult(result, table) : DisplayStatus::Ok;
}
