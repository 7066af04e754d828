#pragma once

#include "genapi/types.h"

#include <string_view>

namespace GenApi {

class INodeMap;

/// Anything that has an access mode: a node, a value or a port.
class IBase {
public:
    virtual ~IBase() = default;

    /// A node works this out anew on every call, which may read the port and so may throw.
    virtual EAccessMode GetAccessMode() const = 0;
};

/// The register space behind a node map. The engine calls it with the node map's lock held; it may throw
/// `GenICam::GenericException` and may re-enter the node map.
class IPort : public virtual IBase {
public:
    virtual void Read(void* buffer, std::int64_t address, std::int64_t length) = 0;
    virtual void Write(const void* buffer, std::int64_t address, std::int64_t length) = 0;
};

/// Which features a node selects, and which select it. Every node offers this interface, so ask `IsSelector`.
class ISelector {
public:
    virtual bool IsSelector() const = 0;
    virtual const value_vector& GetSelectedFeatures() const = 0;
    virtual const value_vector& GetSelectingFeatures() const = 0;

protected:
    ~ISelector() = default;
};

/// A node of a node map, which owns it. Any thread may call it. What is declared here never changes after loading,
/// takes no lock and does not touch the port.
class INode : public virtual IBase, public ISelector {
public:
    virtual const GenICam::gcstring& GetName() const = 0;
    /// The name (of an enumeration entry: the symbol) when the description gives no display name.
    virtual const GenICam::gcstring& GetDisplayName() const = 0;
    virtual const GenICam::gcstring& GetToolTip() const = 0;
    virtual const GenICam::gcstring& GetDescription() const = 0;
    virtual const GenICam::gcstring& GetDocuURL() const = 0;
    virtual const GenICam::gcstring& GetDeviceName() const = 0;
    virtual INodeMap* GetNodeMap() const = 0;

    virtual EInterfaceType GetPrincipalInterfaceType() const = 0;
    virtual ENameSpace GetNamespace() const = 0;
    virtual EVisibility GetVisibility() const = 0;
    virtual ECachingMode GetCachingMode() const = 0;
    /// In milliseconds, or `kNoPollingTime`.
    virtual std::int64_t GetPollingTime() const = 0;

    virtual bool IsCachable() const = 0;
    virtual bool IsDeprecated() const = 0;
    virtual bool IsStreamable() const = 0;
    /// Whether the node is "Root" or is listed by a category below it.
    virtual bool IsFeature() const = 0;

    virtual const node_vector& GetChildren(ELinkType link) const = 0;

    /// The text of the description's element `name` of this node ("pValue", "CommandValue", ...) and the value of its
    /// attribute, if it has one. Those of a repeated element are joined by tabs. False when there is no such element.
    virtual bool GetProperty(std::string_view name, GenICam::gcstring& value, GenICam::gcstring& attribute) const = 0;

    /// The node as the value interface of that type, or null. Use `CPointer`, which casts the result.
    virtual void* QueryInterface(EInterfaceType type) = 0;
};

} // namespace GenApi
