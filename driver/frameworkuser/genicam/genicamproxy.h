#pragma once

#include "driver/frameworkuser/genicam/nodemapresources.h"
#include "foundation/criticalsection.h"
#include "genapi/genapi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class VDDriverThreadContext;

/// What the access mode of a node must allow.
enum class FeatureAccessCheck { CheckNone, CheckReadable, CheckWritable, CheckImplemented, CheckAvailable };

/// Holds the node map of one host object with its port, and works on single nodes of it.
///
/// Any thread may call it once it is connected. An operation with a `sink` records there why it failed, unless the sink
/// is null, and lets no GenICam exception out. The lock guards the two cached names and is never held across a call.
class GenICamProxy {
public:
    using ErrorSink = VDDriverThreadContext*;

    GenICamProxy(std::int64_t deviceNumber, bool waitForCommands);
    GenICamProxy(const GenICamProxy&) = delete;
    GenICamProxy& operator=(const GenICamProxy&) = delete;
    virtual ~GenICamProxy();

    void ConnectNodeMap(std::shared_ptr<GenApi::CNodeMapRef> nodeMap, std::shared_ptr<GenApi::IPort> transportLayer,
                        const GenICam::gcstring& portName, bool waitForCommands);
    /// False when the engine refused one; that one and those after it stay registered.
    bool DeregisterAllCallbacks();

    /// Never null. Whoever keeps a copy keeps the node map's port alive as well.
    const std::shared_ptr<GenApi::CNodeMapRef>& NodeMap() const { return nodeMap_; }
    bool HasNodeMap() const { return nodeMap_->Get() != nullptr; }
    std::int64_t DeviceNumber() const { return deviceNumber_; }
    const NodeMapResourceInfo& ResourceInfo() const { return resourceInfo_; }
    void SetResourceInfo(NodeMapResourceInfo info) { resourceInfo_ = std::move(info); }

    // The device's names: those of its features "DeviceVendorName" and "DeviceModelName", else of its description.

    GenICam::gcstring GetDeviceVendorName();
    GenICam::gcstring GetDeviceModelName();
    /// The model name, after the vendor name unless the device is one of ours.
    GenICam::gcstring GetDeviceDisplayName();

    /// Finds a feature that passes the access check and, unless it is 0, suits the feature type. Nothing when that
    /// fails; an empty pointer when the feature passes but lacks the interface `T`.
    template <typename T = GenApi::INode>
    std::optional<GenApi::CPointer<T>> GetFeatureNode(std::string_view name, FeatureAccessCheck check, ErrorSink sink,
                                                      std::int64_t featureType = 0) {
        GenApi::INode* node = FindFeature(name, check, sink, featureType);
        return node != nullptr ? std::optional(GenApi::CPointer<T>(node)) : std::nullopt;
    }

    // Features by name. Those that answer a `bool` answer whether they succeeded.

    bool ReadStringFeature(const GenICam::gcstring& name, GenICam::gcstring& text, ErrorSink sink);
    bool WriteFeature(const GenICam::gcstring& name, const GenICam::gcstring& text, ErrorSink sink, bool verify = true);
    /// Reads and writes an integer, boolean or enumeration. On any other feature both succeed and do nothing.
    bool AccessFeature(const GenICam::gcstring& name, std::int64_t& value, ErrorSink sink);
    bool SetFeatureValue(const GenICam::gcstring& name, std::int64_t value, ErrorSink sink, bool verify = true);
    bool ExecuteCommand(const GenICam::gcstring& name, ErrorSink sink);
    /// In bytes; 0 for a feature that has no value.
    std::int64_t GetFeatureValueSize(const GenICam::gcstring& name, bool narrowText, ErrorSink sink);
    /// One of the V_TYPE constants, or 0.
    std::int64_t GetFeatureDataType(const GenICam::gcstring& name, ErrorSink sink);

    // Commands. The pointer must not be empty.

    bool ExecuteCommandNode(GenApi::CCommandPtr command, ErrorSink sink);
    bool WaitCommandDone(GenApi::CCommandPtr command, ErrorSink sink);
    /// The node's own polling time, else that of the node that holds its value. A GenICam error gives none.
    std::int64_t GetPollingTime(GenApi::INode& node, ErrorSink sink);

    // Enumerations. The pointer must not be empty. Entries that are not implemented are neither listed nor counted.

    /// Empty when it fails.
    GenApi::CEnumEntryPtr GetEnumEntry(GenApi::CEnumerationPtr enumeration, const GenICam::gcstring& entryName,
                                       FeatureAccessCheck check, ErrorSink sink);
    static GenICam::gcstring_vector GetEnumEntryNames(GenApi::CEnumerationPtr enumeration, bool displayNames,
                                                      ErrorSink sink);
    static std::optional<GenICam::gcstring> GetEnumEntryName(std::uint64_t index, GenApi::CEnumerationPtr enumeration,
                                                             bool displayNames, VDDriverThreadContext& thread);
    static std::int64_t GetEnumEntryCount(GenApi::CEnumerationPtr enumeration, ErrorSink sink);

    // The features of a category, or those that a selector selects.

    static std::int64_t GetSelectedFeatureCount(GenApi::CNodePtr node);
    /// Empty for a node that is neither, and with an error for an index out of range.
    static GenApi::CNodePtr GetSelectedFeature(GenApi::CNodePtr node, std::int64_t index,
                                               VDDriverThreadContext& thread);
    /// The implemented features up to a visibility. GenICam exceptions pass.
    static GenApi::value_vector FilterFeatures(const GenApi::value_vector& features, GenApi::EVisibility highest);

    // The texts of a node; empty for an empty pointer.

    static std::wstring GetNodeName(GenApi::CNodePtr node);
    static std::wstring GetDisplayName(GenApi::CNodePtr node);
    static std::wstring GetToolTip(GenApi::CNodePtr node);
    static std::wstring GetDescription(GenApi::CNodePtr node);

protected:
    /// Node callbacks by feature name, which go before the node map does.
    std::map<GenICam::gcstring, GenApi::CallbackHandleType> callbacks_;

private:
    using DeviceInfoText = const GenICam::gcstring& (GenApi::IDeviceInfo::*)() const;

    GenApi::INode* FindFeature(std::string_view name, FeatureAccessCheck check, ErrorSink sink,
                               std::int64_t featureType);
    GenICam::gcstring GetCachedName(GenICam::gcstring& cache, const char* feature, DeviceInfoText described);
    std::wstring CameraInfoText();

    NodeMapResourceInfo resourceInfo_;
    std::shared_ptr<GenApi::CNodeMapRef> nodeMap_;
    bool waitForCommands_;
    const std::int64_t deviceNumber_;

    CriticalSection namesLock_;
    GenICam::gcstring vendorName_;
    GenICam::gcstring modelName_;
};
