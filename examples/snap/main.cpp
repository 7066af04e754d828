// Grabs one frame from the first digitizer of board 0 and prints its size and its centre pixel.

#include "sim/host/include/vyx.h"

#include <cstdint>
#include <cstdio>
#include <vector>

/// Tells whether the calling thread's last call has failed, and prints its error. The next call clears it.
bool Failed(const char* call) {
    const VYX_INT error = VappGetError(V_DEFAULT, V_ERROR_CODE);
    if (error != 0)
        std::fprintf(stderr, "%s: error %lld\n", call, error);
    return error != 0;
}

int wmain() {
    const VyxApplication application(VappAlloc(nullptr, V_DEFAULT));
    const VyxSystem system(VsysAlloc(application, V_SYSTEM_TARVIK_HD, V_DEV0, V_DEFAULT));
    const VyxDigitizer digitizer(VdigAlloc(system, V_DEV0, L"V_DEFAULT", V_DEFAULT)); // V_DEFAULT detects the input
    const VYX_INT sizeX = VdigInquire(digitizer, V_SIZE_X);
    const VYX_INT sizeY = VdigInquire(digitizer, V_SIZE_Y);
    const VyxBuffer frame(
        VbufAllocColor(system, 3, sizeX, sizeY, 8 | V_UNSIGNED, V_IMAGE | V_GRAB | V_PACKED | V_BGR32));
    if (Failed("VbufAllocColor")) // a failed allocation above leaves a null id, on which this one fails
        return 1;
    VdigGrab(digitizer, frame);
    if (Failed("VdigGrab"))
        return 1;

    std::vector<std::uint32_t> pixels(sizeX * sizeY);
    VbufGetColor2d(frame, V_PACKED | V_BGR32, V_ALL_BANDS, 0, 0, sizeX, sizeY, pixels.data());
    if (Failed("VbufGetColor2d"))
        return 1;
    std::printf("Grabbed %lldx%lld; the centre pixel is 0x%06X\n", sizeX, sizeY,
                pixels[sizeY / 2 * sizeX + sizeX / 2] & 0xFFFFFF);
    return 0;
}
