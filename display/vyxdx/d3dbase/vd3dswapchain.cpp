/*
 * Translates tearing control values into sync intervals, and the results of swap chain calls into
 * display statuses, for the Direct3D 9 and DXGI objects alike.
 */
#include "display/vyxdx/d3dbase/vd3dswapchain.h"

#include "host/constants_application.h"
#include "host/constants_common.h"

#include <d3d9.h>

unsigned NoTearingValueToSyncInterval(std::int64_t noTearing) {
    switch (noTearing) {
    case V_DISABLE:
    case V_DEFAULT:
        return 0;
    // Plain enabling and the special modes all wait for one blank; just the three values below ask
    // for more.
    case V_ENABLE:
    case V_NO_TEARING_BASIC:
    case V_NO_TEARING_ADVANCED:
    case V_NO_TEARING_402712:
    case V_NO_TEARING_EVERY_BLANK:
        return 1;
    case V_NO_TEARING_EVERY_2_BLANKS:
        return 2;
    case V_NO_TEARING_EVERY_3_BLANKS:
        return 3;
    case V_NO_TEARING_EVERY_4_BLANKS:
        return 4;
    default:
        TraceDisplayError("Invalid V_NO_TEARING control value");
        return 0;
    }
}

DisplayStatus SwapChainStatus(const TracedCall& trace, HRESULT result) {
    // Both codes report a bad argument, so callers need not know which API answered. `CallStatus`
    // deals with the results that are not listed.
    static constexpr ResultMapping kResults[] = {
        {E_INVALIDARG, DisplayStatus::InvalidArgument},
        {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
    };
    return CallStatus(trace, result, kResults);
}
