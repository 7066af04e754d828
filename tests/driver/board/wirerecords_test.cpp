// Every byte of a request record is a field with a value, so that nothing of what the stack held before goes to the
// kernel driver. The compiler checks this for the records without floating-point fields; these have some.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "driver/kernel/digitizerrecords.h"
#include "driver/kernel/eventwaitrecord.h"
#include "driver/kernel/processrecords.h"

namespace {

/// The bytes of a record made as a sender makes it, on storage that held `stale` before.
template <typename Record>
std::vector<unsigned char> MadeOver(unsigned char stale) {
    alignas(Record) static std::array<unsigned char, sizeof(Record)> storage;
    storage.fill(stale);
    // Keeps the compiler from dropping the fill as dead, since the record's lifetime starts here.
    asm volatile("" : : "r"(storage.data()) : "memory");
    const auto* record = new (storage.data()) Record;
    std::vector<unsigned char> bytes(sizeof(Record));
    std::memcpy(bytes.data(), record, sizeof(Record));
    return bytes;
}

/// The offsets of the bytes that no field sets.
template <typename Record>
std::vector<std::size_t> UnsetBytes() {
    const std::vector<unsigned char> overZeros = MadeOver<Record>(0x00);
    const std::vector<unsigned char> overOnes = MadeOver<Record>(0xFF);
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < sizeof(Record); ++i) {
        if (overZeros[i] != overOnes[i]) {
            offsets.push_back(i);
        }
    }
    return offsets;
}

template <typename Record>
class WireRecord : public testing::Test {};

using RecordsWithFloats =
    testing::Types<CHwSpecDigProperties, DigitizerRequest, HOOK_ELEMENT_INFO, EventWaitRecord, DigitizerAllocRecord,
                   DigitizerFreeRecord, DigitizerHaltRecord, DigitizerInquireRecord, DigitizerControlRecord,
                   DigitizerChannelRecord, DigitizerReferenceRecord, DigitizerHookRecord, DigitizerGrabRecord,
                   DigitizerBoardInquireRecord, ProcessStartRecord>;
TYPED_TEST_SUITE(WireRecord, RecordsWithFloats);

TYPED_TEST(WireRecord, SetsEveryByte) {
    EXPECT_EQ(UnsetBytes<TypeParam>(), std::vector<std::size_t>{});
}

} // namespace
