#pragma once

#include "foundation/criticalsection.h"
#include "genapi/genapi.h"
#include "host/owners.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class VDDriverThreadContext;

/// Which changes of a node map a hook function hears of.
enum class FeatureHookKind {
    Any,      ///< Every visible feature below "Root".
    Watched,  ///< The features of the watched set.
    ByClient, ///< A feature that the user of a feature browser has just set.
};

/// The GenTL module that a node map belongs to.
enum class GenTLModule : std::int32_t { System, Interface, Device, RemoteDevice, Stream, Buffer, None };

/// The start of the record behind a hook event.
struct HookData {
    /// The first word of every event's record tells its kind; the board's own events have another.
    static constexpr std::int64_t kFeatureChange = 1;

    std::int64_t recordKind = kFeatureChange;
    std::uint64_t eventTime = 0; ///< In ticks of the performance counter.
    std::uint64_t counterFrequency = 0;
    HostId hostObjectId = 0;
};

/// Turns the changes of one node map into hook events of the host.
///
/// A GenICamControl shares it with whoever shows its node map; it must be owned by a `std::shared_ptr`. Hook functions
/// run on the thread that made the change. The lock guards every member and is never held while a hook function runs.
class FeatureHookController : public std::enable_shared_from_this<FeatureHookController> {
public:
    /// The record behind one feature-change event. It describes the change only while the hook function runs.
    struct Context : HookData {
        std::shared_ptr<GenApi::CNodeMapRef> nodeMap;
        GenApi::INode* node = nullptr;
        GenTLModule module = GenTLModule::None;
    };

    explicit FeatureHookController(GenTLModule module);
    FeatureHookController(const FeatureHookController&) = delete;
    FeatureHookController& operator=(const FeatureHookController&) = delete;
    ~FeatureHookController();

    /// Binds the controller to a node map and the system or digitizer that it describes.
    void Attach(HostId hostObjectId, std::shared_ptr<GenApi::CNodeMapRef> nodeMap);

    /// Replaces the function of that kind and registers the kind's node callbacks anew.
    void SetHookFunction(FeatureHookKind kind, HostHookFunction function, void* userData,
                         VDDriverThreadContext& thread);
    /// The other kinds stay hooked. When the engine refuses a deregistration, the function stays set and the callbacks
    /// from the refused one on stay registered; the refusal is reported to `thread`, if there is one.
    void Unhook(FeatureHookKind kind, VDDriverThreadContext* thread);

    /// A change of the watched set takes effect when the function for watched features is next set.
    void WatchFeature(const GenICam::gcstring& name, bool watch);
    bool IsWatched(const GenICam::gcstring& name) const;

    void OnFeatureChangedByClient(GenApi::INode* node);

    /// Answers a hook function's inquiry about its event. An unknown type or event writes no result, and the flags
    /// say that the information is not available.
    static void GetHookInfo(HostId eventId, std::int64_t infoType, void* result, std::int64_t* flags);

private:
    struct Hook {
        HostHookFunction function = nullptr;
        void* userData = nullptr;
        std::map<GenICam::gcstring, GenApi::CallbackHandleType> callbacks;
    };

    /// A host event with its record. Events are costly, so they are kept for reuse.
    struct PooledEvent {
        Context context;
        UniqueHostHookEvent id;
        bool inUse = false;
    };

    Hook& HookOf(FeatureHookKind kind) { return hooks_[static_cast<std::size_t>(kind)]; }
    void RegisterAll(VDDriverThreadContext& thread);
    void RegisterSubtree(GenApi::INode& node);
    void RegisterWatched();
    void RegisterNode(FeatureHookKind kind, GenApi::INode& node);
    bool DeregisterCallbacks(FeatureHookKind kind, VDDriverThreadContext* thread);

    void Fire(FeatureHookKind kind, GenApi::INode* node);
    void Dispatch(HostId eventId, FeatureHookKind kind);
    PooledEvent* AcquireContext(GenApi::INode* node);
    void ReleaseContext(PooledEvent& event);
    PooledEvent* AddEventToPool();

    const GenTLModule module_;
    mutable CriticalSection lock_;
    HostId ownerSystemId_ = 0;
    HostId hostObjectId_ = 0;
    std::shared_ptr<GenApi::CNodeMapRef> nodeMap_;
    std::array<Hook, 3> hooks_;
    std::set<GenICam::gcstring> watchedFeatures_;
    std::vector<std::unique_ptr<PooledEvent>> eventPool_;
};
