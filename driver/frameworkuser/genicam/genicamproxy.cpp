/*
 * Reads, writes and runs camera features by name on one connected node map. Most operations first
 * get the node through GetFeatureNode with the access they need, then do the GenApi work inside
 * Attempt, which turns a GenICam exception into a false result and an error in the sink. Commands
 * can also wait until the device reports that they are done. ConnectNodeMap comes before feature
 * access, and ties the life of the port to that of the node map.
 */
#include "driver/frameworkuser/genicam/genicamproxy.h"

#include "driver/command/vddriverthreadcontext.h"
#include "driver/frameworkuser/genicam/featureerrors.h"
#include "foundation/textconversion.h"
#include "host/calls.h"
#include "host/constants_feature.h"

#include <mutex>

using namespace GenApi;
using GenICam::gcstring;
using enum FeatureAccessCheck;

namespace {

// A device of this vendor is shown by its model name alone.
constexpr char kOwnVendorName[] = "Brevan";
constexpr std::int64_t kDefaultCommandPollMilliseconds = 50;

std::wstring ReadErrorText(const gcstring& name) {
    return L"Error reading from feature <" + ErrorTextOf(name) + L">.";
}

std::wstring WriteErrorText(const gcstring& name) {
    return L"Error writing to feature <" + ErrorTextOf(name) + L">.";
}

std::wstring WriteValueErrorText(const gcstring& value, const gcstring& name) {
    return L"Error writing <" + ErrorTextOf(value) + L"> to feature <" + ErrorTextOf(name) + L">.";
}

/// Runs `action`, which answers whether it succeeded. A GenICam exception is a failure that `activity` explains.
template <typename Action, typename Activity>
bool Attempt(Action action, Activity activity, GenICamProxy::ErrorSink sink) {
    try {
        return action();
    } catch (const GenICam::GenericException& exception) {
        // The activity text is built only here, so a successful call, or one without a sink, does
        // not pay for it.
        if (sink != nullptr) {
            sink->SetErrorWithTexts(errors::kFeatureAccess, activity().c_str(),
                                    ErrorTextOf(exception.GetDescription()).c_str());
        }
        return false;
    }
}

// The member pointer lets one function serve all the node texts. An exception gives the same empty
// text as an empty node.
std::wstring NodeText(CNodePtr node, const gcstring& (INode::*text)() const) try {
    return node ? Utf8ToWString((*node.*text)()) : std::wstring();
} catch (const GenICam::GenericException&) {
    return {};
}

} // namespace

// Starts with an empty node map reference instead of a null pointer, so that NodeMap and
// HasNodeMap work before the connection is made.
GenICamProxy::GenICamProxy(std::int64_t deviceNumber, bool waitForCommands)
    : nodeMap_(std::make_shared<CNodeMapRef>()), waitForCommands_(waitForCommands), deviceNumber_(deviceNumber) {}

GenICamProxy::~GenICamProxy() {
    // Runs while the node map member still exists, as the handles belong to its nodes. The
    // function catches GenICam exceptions, so none leaves the destructor.
    DeregisterAllCallbacks();
}

void GenICamProxy::ConnectNodeMap(std::shared_ptr<CNodeMapRef> nodeMap, std::shared_ptr<IPort> transportLayer,
                                  const gcstring& portName, bool waitForCommands) {
    // A hook event or a publisher can hold the node map longer than this object lives, so the port goes with the map.
    const auto connection = std::make_shared<std::pair<std::shared_ptr<IPort>, std::shared_ptr<CNodeMapRef>>>(
        std::move(transportLayer), std::move(nodeMap));
    // The new pointer points to the node map but owns the whole pair, so any copy of it keeps the
    // port as well. A pair destroys its second member first, which lets go of the node map before
    // the port it talks through.
    nodeMap_ = std::shared_ptr<CNodeMapRef>(connection, connection->second.get());
    nodeMap_->_Connect(connection->first.get(), portName);
    waitForCommands_ = waitForCommands;
}

bool GenICamProxy::DeregisterAllCallbacks() try {
    for (const auto& [name, handle] : callbacks_) {
        Deregister(handle);
    }
    callbacks_.clear();
    return true;
} catch (const GenICam::GenericException&) {
    return false;
}

// The lock is released while the device is read, so two threads may both read the name; the later
// one then stores its result over the other's. An empty name does not count as cached and is read
// again at the next call.
gcstring GenICamProxy::GetCachedName(gcstring& cache, const char* feature, DeviceInfoText described) {
    if (const std::lock_guard guard(namesLock_); !cache.empty()) {
        return cache;
    }
    gcstring name;
    // A missing feature is an expected case here, so no error is recorded and the node map's own
    // device description is asked instead.
    if (!ReadStringFeature(feature, name, nullptr) && HasNodeMap()) {
        name = (nodeMap_->Get()->*described)();
    }
    // The return value is copied before the guard goes, so the caller never shares the cached
    // string.
    const std::lock_guard guard(namesLock_);
    return cache = name;
}

gcstring GenICamProxy::GetDeviceVendorName() {
    return GetCachedName(vendorName_, "DeviceVendorName", &IDeviceInfo::GetVendorName);
}

gcstring GenICamProxy::GetDeviceModelName() {
    return GetCachedName(modelName_, "DeviceModelName", &IDeviceInfo::GetModelName);
}

gcstring GenICamProxy::GetDeviceDisplayName() {
    const gcstring vendor = GetDeviceVendorName();
    // With vendor "V" and model "M1" this gives "V M1".
    return vendor == kOwnVendorName ? GetDeviceModelName() : vendor + " " + GetDeviceModelName();
}

bool GenICamProxy::ReadStringFeature(const gcstring& name, gcstring& text, ErrorSink sink) {
    const auto value = GetFeatureNode<IValue>(name, CheckReadable, sink);
    const auto read = [&] {
        text = (*value)->ToString();
        return true;
    };
    // An absent optional means that the access check failed, and ends the call here. A feature
    // that passed but lacks the interface gives an empty pointer, whose use throws inside Attempt
    // and so becomes a read error.
    return value && Attempt(
                        read, [&] { return ReadErrorText(name); }, sink);
}

bool GenICamProxy::WriteFeature(const gcstring& name, const gcstring& text, ErrorSink sink, bool verify) {
    // This check applies whatever `verify` says; `verify` is handed on to GenApi for its own
    // checks during the write.
    const auto value = GetFeatureNode<IValue>(name, CheckWritable, sink);
    const auto write = [&] {
        (*value)->FromString(text, verify);
        return true;
    };
    return value && Attempt(
                        write, [&] { return WriteValueErrorText(text, name); }, sink);
}

bool GenICamProxy::AccessFeature(const gcstring& name, std::int64_t& value, ErrorSink sink) {
    const auto node = GetFeatureNode(name, CheckReadable, sink);
    const auto read = [&] {
        // Each condition casts the node to one interface and is false when the node lacks it, so
        // the first interface that fits decides how the value is read.
        if (const CBooleanPtr boolean = *node) {
            value = boolean->GetValue() ? 1 : 0;
        } else if (const CEnumerationPtr enumeration = *node) {
            value = enumeration->GetIntValue();
        } else if (const CIntegerPtr integer = *node) {
            value = integer->GetValue();
        }
        return true;
    };
    return node && Attempt(
                       read, [&] { return ReadErrorText(name); }, sink);
}

bool GenICamProxy::SetFeatureValue(const gcstring& name, std::int64_t value, ErrorSink sink, bool verify) {
    const auto node = GetFeatureNode(name, CheckWritable, sink);
    const auto write = [&] {
        if (const CBooleanPtr boolean = *node) {
            // Any value but 0 writes true, so a written 2 is read back by AccessFeature as 1.
            boolean->SetValue(value != 0, verify);
        } else if (const CEnumerationPtr enumeration = *node) {
            enumeration->SetIntValue(value, verify);
        } else if (const CIntegerPtr integer = *node) {
            integer->SetValue(value, verify);
        }
        return true;
    };
    return node && Attempt(
                       write, [&] { return WriteValueErrorText(std::to_string(value), name); }, sink);
}

bool GenICamProxy::ExecuteCommand(const gcstring& name, ErrorSink sink) {
    const auto command = GetFeatureNode<ICommand>(name, CheckWritable, sink);
    const auto execute = [&] {
        // ExecuteCommandNode needs a command that is not empty, because even its error text asks
        // the command for its name. The failure is raised here, where the text can use the name
        // that was passed in.
        if (!*command) {
            ThrowNullPointer();
        }
        return ExecuteCommandNode(*command, sink);
    };
    return command && Attempt(
                          execute, [&] { return WriteErrorText(name); }, sink);
}

bool GenICamProxy::ExecuteCommandNode(CCommandPtr command, ErrorSink sink) {
    const auto execute = [&] {
        command->Execute();
        // The wait has an Attempt of its own and returns false after recording its error, so the
        // outer one does not record it a second time.
        return WaitCommandDone(command, sink);
    };
    return Attempt(
        execute, [&] { return WriteErrorText(command->GetNode()->GetName()); }, sink);
}

bool GenICamProxy::WaitCommandDone(CCommandPtr command, ErrorSink sink) {
    // Without waiting, success means only that the command was issued, not that the device has
    // finished it.
    if (!waitForCommands_) {
        return true;
    }
    const auto wait = [&] {
        // Read once before the loop. A node that gives a time of 200 is asked every 200 ms, and
        // one that gives none every 50 ms. The loop ends when the command is done or when IsDone
        // throws.
        const std::int64_t pollingTime = GetPollingTime(*command->GetNode(), sink);
        while (!command->IsDone()) {
            HostSleep(pollingTime == kNoPollingTime ? kDefaultCommandPollMilliseconds : pollingTime);
        }
        return true;
    };
    return Attempt(
        wait, [&] { return WriteErrorText(command->GetNode()->GetName()); }, sink);
}

std::int64_t GenICamProxy::GetPollingTime(INode& node, ErrorSink sink) {
    std::int64_t pollingTime = kNoPollingTime;
    const auto read = [&] {
        gcstring holderName;
        gcstring attribute;
        pollingTime = node.GetPollingTime();
        // A command often has no polling time itself but refers to the node that holds its value.
        // Only this one reference is followed, not a chain of them.
        if (pollingTime == kNoPollingTime && node.GetProperty("pValue", holderName, attribute)) {
            // Any holder: a polled feature's holder is mostly read-only, and asking for a writable one would fail.
            const auto holder = GetFeatureNode(holderName, CheckNone, sink);
            pollingTime = holder ? (*holder)->GetPollingTime() : kNoPollingTime;
        }
        return true;
    };
    // The result of Attempt is not needed, since the polling time keeps its initial value when
    // reading the node throws.
    Attempt(
        read, [&] { return WriteErrorText(node.GetName()); }, sink);
    return pollingTime;
}

std::int64_t GenICamProxy::GetFeatureValueSize(const gcstring& name, bool narrowText, ErrorSink sink) try {
    const auto node = GetFeatureNode(name, CheckNone, sink);
    if (!node)
        return 0;
    switch ((*node)->GetPrincipalInterfaceType()) {
    case EInterfaceType::Value:
    case EInterfaceType::String:
        // Counts the terminator: "Mono8" needs 6 bytes as narrow text and 12 as wide text. The
        // length is that of the UTF-8 text, which is never less than the number of wide characters
        // it converts to.
        return (CValuePtr(*node)->ToString().size() + 1) * (narrowText ? sizeof(char) : sizeof(wchar_t));
    case EInterfaceType::Integer:
    case EInterfaceType::Float:
    case EInterfaceType::Enumeration:
        // An enumeration is sized as its integer value, not as the name of its entry.
        return sizeof(std::int64_t);
    case EInterfaceType::Boolean:
        return sizeof(std::int32_t);
    case EInterfaceType::Register:
        return CRegisterPtr(*node)->GetLength();
    default:
        return 0;
    }
} catch (const GenICam::GenericException&) {
    return 0;
}

std::int64_t GenICamProxy::GetFeatureDataType(const gcstring& name, ErrorSink sink) {
    const auto node = GetFeatureNode(name, CheckNone, sink);
    if (!node)
        return 0;
    // The principal interface is the node's main kind, so a node that offers several interfaces
    // still gets one type. A kind without a case gives 0, the same as a feature that was not
    // found.
    switch ((*node)->GetPrincipalInterfaceType()) {
    case EInterfaceType::Integer:
        return V_TYPE_INT64;
    case EInterfaceType::Float:
        return V_TYPE_DOUBLE;
    case EInterfaceType::Boolean:
        return V_TYPE_BOOLEAN;
    case EInterfaceType::Value:
    case EInterfaceType::String:
        return V_TYPE_STRING;
    case EInterfaceType::Command:
        return V_TYPE_COMMAND;
    case EInterfaceType::Register:
        return V_TYPE_REGISTER;
    case EInterfaceType::Category:
        return V_TYPE_CATEGORY;
    case EInterfaceType::Enumeration:
        return V_TYPE_ENUMERATION;
    default:
        return 0;
    }
}

// This and the three functions below take no sink, so a caller cannot tell a text that failed to
// read from one that is empty.
std::wstring GenICamProxy::GetNodeName(CNodePtr node) {
    return NodeText(node, &INode::GetName);
}

std::wstring GenICamProxy::GetDisplayName(CNodePtr node) {
    return NodeText(node, &INode::GetDisplayName);
}

std::wstring GenICamProxy::GetToolTip(CNodePtr node) {
    return NodeText(node, &INode::GetToolTip);
}

std::wstring GenICamProxy::GetDescription(CNodePtr node) {
    return NodeText(node, &INode::GetDescription);
}
