#pragma once

#include <cstdint>

/// What every operation of the display library answers. The library throws no exceptions.
enum class DisplayStatus : std::int64_t {
    Ok = 0,
    /// The implementation, the hardware or the configuration does not offer the operation.
    NotAvailable = 1,
    /// A DirectX call failed in a way that has no code of its own.
    Failed = 2,
    NotSetUp = 3,
    /// An interface, a device, a surface or its memory could not be obtained.
    CreationFailed = 4,
    OutOfMemory = 5,
    NoDirectDraw = 6,
    PrimarySurfaceFailed = 7,
    UnsuitableSurface = 9,
    /// There is no valid surface, handle or resource to work on.
    NoObject = 10,
    /// There is no valid display object or device behind the caller, or the caller has been freed.
    NoDisplayObject = 11,
    InvalidArgument = 13,
    InvalidClipper = 14,
    UnsupportedAttribute = 15,
    InvalidKeying = 16,
    InvalidParent = 17,
    NotInTable = 19,
    ClipperNotAssociated = 20,
    Lost = 23,
    LostDuringCreation = 24,
    LockFailed = 25,
    NoVersionInUse = 27,
    UnknownVersion = 28,
    UnlockFailed = 31,
    TooWide = 32,
    TooHigh = 33,
    WindowRefused = 34,
    InvalidCaps = 35,
    SourceSetUpFailed = 38,
    DestinationSetUpFailed = 39,

    /// These four name the argument that was refused. Which one that is depends on the operation.
    BadParameter1 = 40,
    BadParameter2 = 41,
    BadParameter3 = 42,
    BadParameter4 = 43,

    PrimarySurfaceBusy = 49,
    ImplicitlyCreated = 50,
    LibraryNotLoaded = 53,
    NoEntryPoint = 54,
    NoInterface = 55,
    /// The surface or device stays lost, because the display mode has changed or is not supported.
    WrongMode = 56,
    DriverChanged = 57,
    ConflictingAttributes = 58,
    EnumerationFailed = 59,
    NotFound = 60,
    UnsupportedAdapter = 61,
    NoSwapChain = 62,
    WrongMonitor = 63,
};

constexpr bool Failed(DisplayStatus status) {
    return status != DisplayStatus::Ok;
}
