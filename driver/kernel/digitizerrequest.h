#pragma once

#include "driver/kernel/chwspecdigproperties.h"

#include <array>

/// State that the kernel driver keeps in a digitizer request. The module only carries it.
struct DigitizerRequestEntry {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint8_t flag = 0;
    std::array<std::uint8_t, 7> reserved17{};
    std::uint64_t third = 0;
};
WIRE_SIZE(DigitizerRequestEntry, 32);
WIRE_OFFSET(DigitizerRequestEntry, first, 0);
WIRE_OFFSET(DigitizerRequestEntry, second, 8);
WIRE_OFFSET(DigitizerRequestEntry, flag, 16);
WIRE_OFFSET(DigitizerRequestEntry, third, 24);

/// The complete description of a digitizer. The digitizer owns one, and a copy heads each of its kernel requests.
struct DigitizerRequest {
    std::int64_t index = -1;        ///< In the system's digitizer table.
    std::int64_t hostId = -1;       ///< The digitizer as the application knows it.
    std::uint64_t kernelHandle = 0; ///< This field and the next two come from the allocation request.
    std::uint64_t secondKernelHandle = 0;
    std::uint64_t kernelValue = 0;
    std::array<DigitizerRequestEntry, 15> entries{};
    CHwSpecDigProperties properties;

    DigitizerRequest() = default;
    DigitizerRequest(std::int64_t deviceNumber, std::int64_t initFlag, const DcfRegisterImage& image);

    /// The partial copy that most requests carry: all but the properties, and of these only the carried fields.
    void CopyFrom(const DigitizerRequest& source);
};
WIRE_SIZE_WITH_FLOATS(DigitizerRequest, 2328);
WIRE_OFFSET(DigitizerRequest, index, 0);
WIRE_OFFSET(DigitizerRequest, hostId, 8);
WIRE_OFFSET(DigitizerRequest, kernelHandle, 16);
WIRE_OFFSET(DigitizerRequest, secondKernelHandle, 24);
WIRE_OFFSET(DigitizerRequest, kernelValue, 32);
WIRE_OFFSET(DigitizerRequest, entries, 40);
WIRE_OFFSET(DigitizerRequest, properties, 520);
