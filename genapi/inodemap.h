#pragma once

#include "genapi/inode.h"

#include <string_view>

namespace GenApi {

/// The recursive lock that guards the values of one node map; use it with `std::lock_guard`.
///
/// Every value operation takes it and keeps it while it calls the port, so a lock that the port needs must be taken
/// before this one. Holding it makes several operations one step; the callbacks of their writes then run when the
/// outermost holder lets go.
class ILock {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;

protected:
    ~ILock() = default;
};

struct DeviceVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t subMinor = 0;
};

/// The attributes of a description's root element.
class IDeviceInfo {
public:
    virtual const GenICam::gcstring& GetModelName() const = 0;
    virtual const GenICam::gcstring& GetVendorName() const = 0;
    virtual const GenICam::gcstring& GetToolTip() const = 0;
    virtual const GenICam::gcstring& GetProductGuid() const = 0;
    virtual const GenICam::gcstring& GetVersionGuid() const = 0;
    virtual DeviceVersion GetDeviceVersion() const = 0;

protected:
    ~IDeviceInfo() = default;
};

/// The nodes of one description. It owns them; the set of nodes never changes, so looking one up takes no lock.
class INodeMap : public IDeviceInfo {
public:
    virtual ~INodeMap() = default;

    /// Null when no node has that name.
    virtual INode* GetNode(std::string_view name) const = 0;
    /// In the description's order; the entries of an enumeration follow it.
    virtual const node_vector& GetNodes() const = 0;
    virtual const GenICam::gcstring& GetDeviceName() const = 0;

    /// Puts `port`, which must outlive its use, behind the port node of that name. False when there is no such node.
    virtual bool Connect(IPort* port, std::string_view portName) = 0;

    /// Fires the callbacks of the nodes whose polling time has run out, and those of their dependants.
    virtual void Poll(std::int64_t elapsedMilliseconds) = 0;

    virtual ILock& GetLock() const = 0;
};

} // namespace GenApi
