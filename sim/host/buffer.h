#pragma once

#include "host/bufferdescriptor.h"
#include "sim/host/object.h"
#include "sim/host/pixelview.h"

namespace sim {

/// What every buffer has besides its pixels: the area for its users, and its part in grab-and-process.
class Buffer : public Object {
public:
    /// The pixels, or nothing, with an error pending, when the process cannot reach them. They live as long as the
    /// buffer.
    std::optional<PixelView> RequirePixels() const;
    virtual PixelView Pixels() const = 0;

    /// Takes the module's two processing hooks; any other is an ordinary hook.
    void SetHook(std::int64_t event, Hook hook) override;
    /// Runs the hooks that are due when the board has finished with the buffer.
    void OnModified(const Region& region, std::int64_t flags);

protected:
    Buffer(std::int64_t attributes, HostId ownerSystem, std::initializer_list<Setting> settings);

    /// Serve what is the host's affair for every buffer; nothing, and false, for any other type.
    std::optional<std::int64_t> InquireBookkeeping(std::int64_t type, void* result);
    bool ControlBookkeeping(std::int64_t type, std::int64_t value);

private:
    struct ProcessHooks {
        Hook application;
        Hook grabbed;
        Hook notGrabbed;
    };

    void RunProcessHook(Hook ProcessHooks::*which, std::int64_t hookType, HostId event);

    BufferDriverRecord driverRecord_;
    HostBufferUserArea userArea_{.driverRecord = &driverRecord_};
    std::atomic<std::int64_t> grabState_ = 0;
    CriticalSection processLock_;
    ProcessHooks processHooks_; ///< Under `processLock_`.
};

/// The object type of a buffer with these attributes.
inline std::int64_t BufferType(std::int64_t attributes) {
    return attributes & V_ARRAY ? V_ARRAY : V_IMAGE;
}

} // namespace sim
