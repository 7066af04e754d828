#pragma once

/// The outside program through which a user updates the firmware.
namespace FirmwareUpdater {

struct Availability {
    bool installed = false;
    bool running = false;
};

Availability IsAvailable();

/// Starts it in a console of its own, and does not wait for it.
void Launch();

} // namespace FirmwareUpdater
