#include "sim/host/display.h"

#include "sim/host/dispatch.h"

namespace sim {
namespace {

std::atomic<std::int64_t> displayCount = 0;

} // namespace

Display::Display(std::uint64_t frameBufferAddress)
    : Object(V_DISPLAY, V_DEFAULT_HOST,
             {{V_FRAME_BUFFER_ADDRESS, frameBufferAddress},
              {V_DISPLAY_D3D9_DEVICE, 0},
              {V_DISPLAY_CONTROL_8548, V_DISABLE}}) {}

std::int64_t DisplayCount() {
    return displayCount;
}

HostId AddHostDisplay(std::uint64_t frameBufferAddress) {
    return Register(std::make_shared<Display>(frameBufferAddress), V_FIRST_DISPLAY + displayCount++);
}

void RemoveDisplays() {
    for (std::int64_t index = displayCount.exchange(0); index-- > 0;)
        Unregister(V_FIRST_DISPLAY + index);
}

} // namespace sim

using namespace sim;

std::int64_t HostDisplayInquire(HostId display, std::int64_t type, void* result) {
    return Inquire<Display>(display, type, result);
}

void HostDisplayControl(HostId display, std::int64_t type, std::int64_t value) {
    Control<Display>(display, type, value);
}

void HostDisplayControlDouble(HostId display, std::int64_t type, double value) {
    Control<Display>(display, type, value);
}
