#pragma once

#include "foundation/criticalsection.h"
#include "host/types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GenICamControl;

/// The node maps of one system, by the id of their host object and their name.
///
/// Any thread may call it. The lock guards the map only: a control that is taken out goes to the caller, so that none
/// is destroyed while the lock is held.
class GenICamControlRegistry {
public:
    /// The id of a node map that is not tied to one host object.
    static constexpr HostId kAnyObject = -1;

    struct Entry {
        HostId objectId;
        std::wstring name;
        std::shared_ptr<GenICamControl> control;
    };

    /// False, with nothing changed, when the key is taken.
    bool Insert(HostId objectId, std::wstring_view name, const std::shared_ptr<GenICamControl>& control);

    /// The object's control of that name, else the one for any object, else null.
    std::shared_ptr<GenICamControl> Find(HostId objectId, std::wstring_view name) const;

    /// Take out the entry of that key, or the object's first one. Null when there is none.
    std::shared_ptr<GenICamControl> Remove(HostId objectId, std::wstring_view name);
    std::shared_ptr<GenICamControl> RemoveFirst(HostId objectId);

    /// The entries present now, by id and then by name.
    std::vector<Entry> Entries() const;

private:
    using KeyView = std::pair<HostId, std::wstring_view>;

    struct KeyOrder {
        using is_transparent = void;
        bool operator()(KeyView left, KeyView right) const { return left < right; }
    };

    mutable CriticalSection lock_;
    std::map<std::pair<HostId, std::wstring>, std::shared_ptr<GenICamControl>, KeyOrder> controls_;
};

/// Picks node maps by name: "*", or any of several pieces of a name between semicolons. An empty filter picks the host
/// objects' own node maps.
class NodeMapFilter {
public:
    explicit NodeMapFilter(const std::wstring& filter);

    bool Matches(std::wstring_view name) const;

private:
    std::vector<std::wstring> parts_;
};
