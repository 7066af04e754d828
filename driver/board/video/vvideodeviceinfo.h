#pragma once

#include "display/vyxdx/head/vdirectxobject.h"
#include "foundation/cvyxstring.h"
#include "host/owners.h"

#include <memory>
#include <optional>

/// One display adapter of the machine, as the video device manager found it. The manager owns it, and never moves it:
/// the display object refers to `guid`.
struct VVideoDeviceInfo {
    /// Keeps the object only when it is valid, and tells whether it did.
    bool CreateDirectXObject(std::int64_t adapterIndex);

    AdapterIdentity identity;
    std::optional<GUID> guid; ///< Only DirectDraw names an adapter so, and not the primary one.
    CVYXString deviceName;
    CVYXString description;
    std::int64_t directXVersion = 0;
    UniqueHostSystem hostSystem; ///< Of a board adapter alone.
    bool busy = false;           ///< While it is set, transfers keep away from the adapter's memory.
    std::unique_ptr<VDirectXObject> directXObject;
};
