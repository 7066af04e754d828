#include "driver/frameworkuser/genicam/featurehookcontroller.h"

#include "driver/command/vddriverthreadcontext.h"
#include "driver/frameworkuser/genicam/featureerrors.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/scopeguard.h"
#include "foundation/textconversion.h"
#include "host/constants.h"

#include <algorithm>
#include <mutex>

using namespace GenApi;

namespace {

/// By FeatureHookKind.
constexpr std::int64_t kHookTypes[] = {V_FEATURE_CHANGE_ALL, V_FEATURE_CHANGE, V_FEATURE_CHANGE_BY_CLIENT};

/// By GenTLModule.
constexpr std::int64_t kModuleCodes[] = {V_GENTL_SYSTEM,        V_GENTL_INTERFACE, V_GENTL_DEVICE,
                                         V_GENTL_REMOTE_DEVICE, V_GENTL_STREAM,    V_GENTL_BUFFER};

std::uint64_t ReadCounter(BOOL(WINAPI* query)(LARGE_INTEGER*)) {
    LARGE_INTEGER value{};
    query(&value);
    return value.QuadPart;
}

const FeatureHookController::Context* ContextOf(HostId eventId) {
    const HookData* record = nullptr;
    HostGenericInquire(eventId, V_DRIVER_RECORD, &record);
    const bool ours = record != nullptr && record->recordKind == HookData::kFeatureChange;
    return ours ? static_cast<const FeatureHookController::Context*>(record) : nullptr;
}

void AnswerNodeText(const INode& node, std::int64_t infoType, void* result) {
    const bool wantsName = StripTypeModifier(infoType) == V_FEATURE_CHANGE_NAME;
    AnswerText(Utf8ToWString(wantsName ? node.GetName() : node.GetNodeMap()->GetModelName()), infoType, result);
}

/// False when the event does not have this information.
bool Answer(const FeatureHookController::Context& context, std::int64_t infoType, void* result) {
    switch (infoType) {
    case V_TIME_STAMP:
        *static_cast<double*>(result) =
            static_cast<double>(context.eventTime) / static_cast<double>(context.counterFrequency);
        return true;
    case V_EVENT_OBJECT:
    case V_EVENT_OBJECT_2:
    case V_EVENT_SOURCE:
        AnswerInteger(context.hostObjectId, result);
        return true;
    case V_NODE_MAP:
        AnswerInteger(AddressValue(context.nodeMap.get()), result);
        return true;
    case V_FEATURE_CHANGE_NAME:
    case V_FEATURE_CHANGE_NAME + V_STRING_SIZE:
    case V_FEATURE_CHANGE_MODEL_NAME:
    case V_FEATURE_CHANGE_MODEL_NAME + V_STRING_SIZE:
        if (context.node != nullptr) {
            AnswerNodeText(*context.node, infoType, result);
            return true;
        }
        if (infoType == V_FEATURE_CHANGE_MODEL_NAME + V_STRING_SIZE) {
            AnswerInteger(0, result);
            return true;
        }
        return false;
    case V_FEATURE_CHANGE_MODULE:
        if (context.module == GenTLModule::None) {
            return false;
        }
        AnswerInteger(kModuleCodes[static_cast<std::size_t>(context.module)], result);
        return true;
    default:
        return false;
    }
}

} // namespace

FeatureHookController::FeatureHookController(GenTLModule module) : module_(module) {}

FeatureHookController::~FeatureHookController() {
    Unhook(FeatureHookKind::Any, nullptr);
    Unhook(FeatureHookKind::Watched, nullptr);
    for (const auto& event : eventPool_) {
        HostGenericControl(event->id.Get(), V_OBJECT_CONTROL_1043, 0);
        event->id.Reset();
    }
}

void FeatureHookController::Attach(HostId hostObjectId, std::shared_ptr<CNodeMapRef> nodeMap) {
    const bool isSystem = HostGenericInquire(hostObjectId, V_OBJECT_KIND, nullptr) == V_SYSTEM;
    const HostId ownerSystemId = isSystem ? hostObjectId : HostGenericInquire(hostObjectId, V_OWNER_SYSTEM, nullptr);

    const std::lock_guard guard(lock_);
    ownerSystemId_ = ownerSystemId;
    hostObjectId_ = hostObjectId;
    nodeMap_ = std::move(nodeMap);
}

void FeatureHookController::SetHookFunction(FeatureHookKind kind, HostHookFunction function, void* userData,
                                            VDDriverThreadContext& thread) {
    const std::lock_guard guard(lock_);
    DeregisterCallbacks(kind, &thread);
    HookOf(kind).function = function;
    HookOf(kind).userData = userData;
    if (kind == FeatureHookKind::ByClient) {
        return;
    }
    if (nodeMap_ == nullptr || nodeMap_->Get() == nullptr) {
        thread.SetError(errors::FeatureHookNeedsXml);
    } else if (kind == FeatureHookKind::Any) {
        RegisterAll(thread);
    } else {
        RegisterWatched();
    }
}

void FeatureHookController::Unhook(FeatureHookKind kind, VDDriverThreadContext* thread) {
    const std::lock_guard guard(lock_);
    if (DeregisterCallbacks(kind, thread)) {
        HookOf(kind) = {};
    }
}

void FeatureHookController::WatchFeature(const GenICam::gcstring& name, bool watch) {
    const std::lock_guard guard(lock_);
    if (watch) {
        watchedFeatures_.insert(name);
    } else {
        watchedFeatures_.erase(name);
    }
}

bool FeatureHookController::IsWatched(const GenICam::gcstring& name) const {
    const std::lock_guard guard(lock_);
    return watchedFeatures_.contains(name);
}

void FeatureHookController::OnFeatureChangedByClient(INode* node) {
    Fire(FeatureHookKind::ByClient, node);
}

void FeatureHookController::RegisterAll(VDDriverThreadContext& thread) {
    // The walk probes every feature through commands that share this thread's error: they must neither fail on an
    // earlier error nor leave one of their own.
    ThreadError earlier = thread.TakeError();
    try {
        if (const CCategoryPtr root = nodeMap_->_GetNode("Root")) {
            for (IValue* feature : root->GetFeatures()) {
                RegisterSubtree(*feature->GetNode());
            }
        }
        thread.ClearError();
    } catch (const GenICam::GenericException& exception) {
        thread.SetErrorSubWithTexts(errors::FeatureHookFailed, DescriptionText(exception.what()).c_str());
    }
    thread.RestoreError(std::move(earlier));
}

void FeatureHookController::RegisterSubtree(INode& node) {
    if (node.GetVisibility() == EVisibility::Invisible || !IsImplemented(node.GetAccessMode())) {
        return;
    }
    const CCategoryPtr category = &node;
    if (!category || category->GetFeatures().empty()) {
        RegisterNode(FeatureHookKind::Any, node);
        return;
    }
    for (IValue* feature : category->GetFeatures()) {
        RegisterSubtree(*feature->GetNode());
    }
}

void FeatureHookController::RegisterWatched() {
    for (const GenICam::gcstring& name : watchedFeatures_) {
        if (INode* node = nodeMap_->_GetNode(name)) {
            RegisterNode(FeatureHookKind::Watched, *node);
        }
    }
}

void FeatureHookController::RegisterNode(FeatureHookKind kind, INode& node) {
    const auto [entry, added] = HookOf(kind).callbacks.try_emplace(node.GetName());
    if (!added) {
        return;
    }
    // Deregistering does not wait for a call under way on another thread, so the call itself keeps the controller.
    entry->second = Register(&node, [weakSelf = weak_from_this(), kind](INode* changed) {
        if (const auto self = weakSelf.lock()) {
            self->Fire(kind, changed);
        }
    });
}

/// Each callback leaves the map once it is deregistered, so that a later attempt begins with the one that failed.
bool FeatureHookController::DeregisterCallbacks(FeatureHookKind kind, VDDriverThreadContext* thread) try {
    auto& callbacks = HookOf(kind).callbacks;
    while (!callbacks.empty()) {
        Deregister(callbacks.begin()->second);
        callbacks.erase(callbacks.begin());
    }
    return true;
} catch (const GenICam::GenericException& exception) {
    if (thread != nullptr) {
        thread->SetErrorSubWithTexts(errors::FeatureUnhookFailed, DescriptionText(exception.what()).c_str());
    }
    return false;
}

void FeatureHookController::Fire(FeatureHookKind kind, INode* node) {
    if (PooledEvent* event = AcquireContext(node)) {
        const ScopeGuard release([&] { ReleaseContext(*event); });
        Dispatch(event->id.Get(), kind);
    }
}

void FeatureHookController::Dispatch(HostId eventId, FeatureHookKind kind) {
    // Each kind fires while its own function is set: one switch for all kinds would let an unhook silence the others.
    std::unique_lock guard(lock_);
    const HostHookFunction function = HookOf(kind).function;
    void* userData = HookOf(kind).userData;
    guard.unlock();
    if (function != nullptr) {
        function(kHookTypes[static_cast<std::size_t>(kind)], eventId, userData);
    }
}

/// Null when the host cannot make another event; the change is then not reported.
FeatureHookController::PooledEvent* FeatureHookController::AcquireContext(INode* node) {
    const std::lock_guard guard(lock_);
    const auto idle = std::ranges::find_if(eventPool_, [](const auto& event) { return !event->inUse; });
    PooledEvent* event = idle != eventPool_.end() ? idle->get() : AddEventToPool();
    if (event != nullptr) {
        event->inUse = true;
        event->context.eventTime = ReadCounter(QueryPerformanceCounter);
        event->context.hostObjectId = hostObjectId_;
        event->context.nodeMap = nodeMap_;
        event->context.node = node;
        event->context.module = module_;
    }
    return event;
}

void FeatureHookController::ReleaseContext(PooledEvent& event) {
    const std::lock_guard guard(lock_);
    event.inUse = false;
}

FeatureHookController::PooledEvent* FeatureHookController::AddEventToPool() {
    auto event = std::make_unique<PooledEvent>();
    event->context.counterFrequency = ReadCounter(QueryPerformanceFrequency);
    HookData* record = &event->context;
    event->id.Reset(HostHookEventAlloc(ownerSystemId_, V_DEFAULT, V_HOOK_EVENT, record));
    if (!event->id) {
        return nullptr;
    }
    HostGenericControl(event->id.Get(), V_OBJECT_CONTROL_1043, 1);
    return eventPool_.emplace_back(std::move(event)).get();
}

void FeatureHookController::GetHookInfo(HostId eventId, std::int64_t infoType, void* result, std::int64_t* flags) {
    const Context* context = ContextOf(eventId);
    const bool answered = context != nullptr && result != nullptr && Answer(*context, infoType, result);
    if (flags != nullptr) {
        *flags = answered ? 0 : V_HOOK_INFO_NOT_AVAILABLE;
    }
}
