#pragma once

#include "sim/adapter/adapter.h"

#include <d3d9.h>

/// How tests disturb the real Direct3D 9, once the adapter is attached. Any thread may call.
namespace sim {

/// The calls that can be made to fail; those of plain and extended objects count as one. GetDeviceCaps is the
/// interface's, and GetRasterStatus that of every swap chain.
enum class D3D9Call {
    ColorFill,
    CreateOffscreenPlainSurface,
    GetDeviceCaps,
    GetRasterStatus,
    LockRect,
};

/// Makes calls answer `result` without reaching Direct3D 9. Holds until the next `ResetAdapter`.
SIMADAPTER_API void FailD3D9Call(D3D9Call call, HRESULT result, FaultSchedule schedule = {});
/// Makes locks of channel surfaces succeed without showing any memory, until the next `ResetAdapter`.
SIMADAPTER_API void HideChannelMemory(bool hide);

/// For `AttachAdapter`.
void HookDirect3D9();
void ResetDirect3D9();

} // namespace sim
