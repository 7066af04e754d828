#pragma once

#include "sim/host/object.h"

#include <d3d9.h>
#include <wrl/client.h>

#include <mutex>

namespace sim {

/// The host's display on one adapter, a built-in object with the id V_FIRST_DISPLAY plus the adapter's index. Its
/// Direct3D 9 device, which it lends to whoever asks, is made at the first question for it; each answer carries a
/// reference of its own.
class Display : public Object {
public:
    explicit Display(std::uint64_t frameBufferAddress);

    std::int64_t Inquire(std::int64_t type, void* result) override;

private:
    IDirect3DDevice9* Device();

    std::once_flag deviceMade_;
    Microsoft::WRL::ComPtr<IDirect3DDevice9> device_;
};

std::int64_t DisplayCount();
void RemoveDisplays();

} // namespace sim
