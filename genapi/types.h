#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GenICam {

/// Every text of the engine is UTF-8.
using gcstring = std::string;
using gcstring_vector = std::vector<gcstring>;

} // namespace GenICam

namespace GenApi {

class INode;
class IValue;

/// Lists of nodes. The node map owns the elements.
using node_vector = std::vector<INode*>;
using value_vector = std::vector<IValue*>;

// The numbers of these enumerations reach applications and browser clients, so they are fixed.

enum class EInterfaceType {
    Value = 0,
    Base = 1,
    Integer = 2,
    Boolean = 3,
    Command = 4,
    Float = 5,
    String = 6,
    Register = 7,
    Category = 8,
    Enumeration = 9,
    EnumEntry = 10,
    Port = 11,
};

/// Not implemented, not available, write-only, read-only, read-write.
enum class EAccessMode { NI = 0, NA = 1, WO = 2, RO = 3, RW = 4 };

enum class EVisibility { Beginner = 0, Expert = 1, Guru = 2, Invisible = 3, Undefined = 99 };

/// What a description allows a cache to do. The engine only reports it: every read reaches the port.
enum class ECachingMode { NoCache = 0, WriteThrough = 1, WriteAround = 2, Undefined = 3 };

enum class EDisplayNotation { Automatic = 0, Fixed = 1, Scientific = 2, Undefined = 3 };

enum class EIncMode { None = 0, Fixed = 1, List = 2 };

enum class ENameSpace { Custom = 0, Standard = 1, Undefined = 2 };

enum class ERepresentation {
    Linear = 0,
    Logarithmic = 1,
    Boolean = 2,
    PureNumber = 3,
    HexNumber = 4,
    IPV4Address = 5,
    MACAddress = 6,
    Undefined = 7,
};

enum class ELinkType {
    /// The features of a category; for any other node, the nodes that are read to get its value, limits and access.
    ctReadingChildren = 1,
};

/// The polling time of a node that is not polled.
inline constexpr std::int64_t kNoPollingTime = -1;

constexpr bool IsImplemented(EAccessMode mode) {
    return mode != EAccessMode::NI;
}

constexpr bool IsAvailable(EAccessMode mode) {
    return mode != EAccessMode::NI && mode != EAccessMode::NA;
}

constexpr bool IsReadable(EAccessMode mode) {
    return mode == EAccessMode::RO || mode == EAccessMode::RW;
}

constexpr bool IsWritable(EAccessMode mode) {
    return mode == EAccessMode::WO || mode == EAccessMode::RW;
}

} // namespace GenApi
