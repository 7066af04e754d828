// What buffer allocation and control leave in the record, which no inquire shows.

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <numeric>

#include "driver/kernel/bufferrecords.h"
#include "sim/common/patch.h"
#include "tests/driver/framework/baresystem.h"

namespace {

using namespace testing;

// Allocates and controls buffers through a bare system and then reads the record's fields
// directly. The fixture owns the host buffers behind the records, so a test need not free them.
class BufferRecord : public test::BareSystemSimulation {
protected:
    /// An 8-bit image of 64 x 16 pixels, or null.
    VDBufferInfo* Alloc(std::int64_t bands, std::int64_t attributes, std::int64_t initFlags = 0,
                        const std::uint64_t* addresses = nullptr) {
        // Stays 0 when the allocation fails; the lookup then finds no record and the result is
        // null.
        std::int64_t number = 0;
        system_.BufferAlloc(bands, 64, 16, 8, V_IMAGE | attributes, initFlags, V_DEFAULT, addresses, &number, thread_);
        const auto record = system_.FindBuffer(number);
        if (record) {
            // Takes over the host buffer so that it is freed with the fixture. The pointer
            // returned stays valid because the system keeps the record.
            hostBuffers_.emplace_back(record->descriptor.hostBufferId);
        }
        return record.get();
    }

    void Control(const VDBufferInfo& record, std::int64_t type, TypedValue value) {
        system_.BufferControl(record.descriptor.number, type, value, thread_);
    }

    /// Has every host buffer answer the type with the value.
    static void Answer(std::int64_t type, std::int64_t value) {
        sim::OverrideHostInquire(sim::kAnyHostObject, type, [=](void*) { return value; });
    }

private:
    // Destroyed before the base class and its system, as members of a derived class are.
    std::vector<UniqueHostBuffer> hostBuffers_;
};

TEST_F(BufferRecord, IsSizedByItsFormat) {
    const UniqueHostBuffer colour(
        HostBufferAlloc(V_DEFAULT_HOST, 3, 640, 480, 8, V_IMAGE | V_PLANAR | V_RGB24, nullptr));
    const UniqueHostBuffer deep(HostBufferAlloc(V_DEFAULT_HOST, 1, 640, 480, V_SIGNED | 16, V_IMAGE, nullptr));
    VDBufferInfo record(nullptr);
    ASSERT_TRUE(record.LoadFromHost(colour.Get()));
    // Three bands of 640 x 480 at one byte each: 921600. The 16-bit buffer below takes 640 x 480 x
    // 2 = 614400, and its sign bit leaves 32767 as the largest value.
    EXPECT_EQ(record.descriptor.byteSize, 921600);
    EXPECT_EQ(record.descriptor.maximumValue, 255);
    // Loads a one-band buffer over the three-band one, so the second band's address must be
    // cleared and not left from the first load.
    ASSERT_TRUE(record.LoadFromHost(deep.Get()));
    EXPECT_EQ(record.descriptor.byteSize, 614400);
    EXPECT_EQ(record.descriptor.maximumValue, 32767);
    EXPECT_EQ(record.descriptor.hostAddresses[1], 0u);
}

TEST_F(BufferRecord, TakesEachFieldFromItsWordOfTheHostDescriptor) {
    // Laid out by word number, as a host writes it, so that no field name of ours can hide a word out of place.
    std::array<std::int64_t, 40> words{};
    words[4] = 40, words[5] = 6, words[6] = 2, words[7] = 8, words[8] = 0x5EED, words[9] = 48, words[11] = V_SIGNED;
    words[12] = 0x1200, words[13] = V_IMAGE | V_MONO8, words[14] = 1;
    // These ranges hold their own word numbers, so a field taken from the wrong word shows which
    // word it came from.
    std::iota(words.begin() + 16, words.begin() + 23, 16);
    std::iota(words.begin() + 30, words.begin() + 34, 30);
    std::iota(words.begin() + 36, words.end(), 36);
    const UniqueHostBuffer buffer(HostBufferAlloc(V_DEFAULT_HOST, 1, 64, 16, 8, V_IMAGE, nullptr));
    // The host answers with the address of its descriptor and not with a copy, so the words must
    // stay alive while the override is in place.
    sim::OverrideHostInquire(buffer.Get(), V_BUFFER_DESCRIPTOR, [&](void* result) {
        const void* const address = words.data();
        std::memcpy(result, &address, sizeof address);
        return AddressValue(address);
    });

    VDBufferInfo record(nullptr);
    ASSERT_TRUE(record.LoadFromHost(buffer.Get()));
    const BufferDescriptor& loaded = record.descriptor;
    EXPECT_THAT(std::tuple(loaded.sizeX, loaded.sizeY, loaded.bands, loaded.bits, loaded.significantBits, loaded.type),
                FieldsAre(40, 6, 2, 8, 8, 8 | V_SIGNED));
    EXPECT_THAT(std::tuple(loaded.attributesWord12, loaded.attributesWord13, loaded.pitchBytes, loaded.pitch),
                FieldsAre(0x1200, V_IMAGE | V_MONO8, 0x5EED, 48));
    const BufferPlacement& at = loaded.placement;
    EXPECT_THAT(std::tuple(at.parentOffsetX, at.parentOffsetY, at.parentOffsetBand, at.rootOffsetX, at.rootOffsetY,
                           at.rootOffsetBand, at.word5038),
                FieldsAre(16, 17, 18, 19, 20, 21, 22));
    // Words 30 to 33 are all filled, but the descriptor states two bands, so the other two
    // addresses stay 0. The physical addresses follow the same rule.
    EXPECT_THAT(loaded.hostAddresses, ElementsAre(30, 31, 0, 0));
    EXPECT_THAT(loaded.physicalAddresses, ElementsAre(36, 37, 0, 0));
    // Eight signed bits reach 127. The size is the pitch of 48 times 2 bands times 6 lines, 576
    // bytes; neither the width of 40 nor pitchBytes enters into it.
    EXPECT_EQ(loaded.maximumValue, 127);
    EXPECT_EQ(loaded.byteSize, 48 * 2 * 6);
    EXPECT_TRUE(record.hostAddressed);
    // Removes the override, whose lambda refers to locals of this test.
    sim::OverrideHostInquire(buffer.Get(), V_BUFFER_DESCRIPTOR, {});
}

TEST_F(BufferRecord, TakesTheBitsPerPixelOfItsColourFormat) {
    // Formats without a known depth give -1, and so does 0, no format at all. The flags added in
    // the loop must not change the result.
    const std::pair<std::int64_t, std::int64_t> formats[] = {
        {0x100, 1},   {0x200, 8},   {0x300, 16},   {0x400, 32}, {0x600, 16},  {0x700, 16},  {0x800, 24},  {0x900, 32},
        {0xA00, 32},  {0xB00, 48},  {0xC00, 96},   {0xD00, 3},  {0xE00, 16},  {0xF00, 16},  {0x1000, 24}, {0x1100, 32},
        {0x1200, 32}, {0x1300, 32}, {0x1400, 192}, {0x1500, 9}, {0x1600, 12}, {0x1700, 16}, {0x1B00, 24}, {0x1C00, 16},
        {0x1D00, 16}, {0x1F00, 12}, {0x2900, 64},  {0x500, -1}, {0x1800, -1}, {0x3F00, -1}, {0, -1},
    };
    for (const auto& [format, bits] : formats) {
        EXPECT_EQ(BitsPerPixelOfFormat(V_IMAGE | V_PACKED | format), bits) << std::hex << format;
    }
}

TEST_F(BufferRecord, AReloadKeepsTheNumberAndFlagAndSaysWhetherThePagesMayMove) {
    const UniqueHostBuffer paged(HostBufferAlloc(V_DEFAULT_HOST, 1, 64, 16, 8, V_IMAGE | V_PAGED, nullptr));
    const UniqueHostBuffer fixed(HostBufferAlloc(V_DEFAULT_HOST, 1, 64, 16, 8, V_IMAGE | V_NON_PAGED, nullptr));
    VDBufferInfo record(nullptr);
    // Sets values that a load must treat differently: the number and the flag survive, while
    // word288 returns to -1 and the user address to 0.
    record.descriptor.number = 5;
    record.SetFlag(false);
    record.descriptor.word288 = 0;
    record.descriptor.userAddresses[0] = 1;
    // Both buffers go into the same record, so the second load must also undo the paged state left
    // by the first.
    for (const auto& [buffer, isPaged] : {std::pair(paged.Get(), true), {fixed.Get(), false}}) {
        ASSERT_TRUE(record.LoadFromHost(buffer));
        EXPECT_EQ(record.descriptor.paged, isPaged);
        EXPECT_NE(record.descriptor.nonPaged, isPaged);
    }
    EXPECT_EQ(record.descriptor.number, 5);
    EXPECT_FALSE(record.GetFlag());
    EXPECT_FALSE(record.descriptor.modificationHook);
    EXPECT_EQ(record.descriptor.word288, -1);
    EXPECT_EQ(record.descriptor.userAddresses[0], 0U);
}

TEST_F(BufferRecord, OfACompressedImageHasRoomForTheUncompressedOne) {
    constexpr std::int64_t kResizable = 0x8000000000000;
    const VDBufferInfo* resizable = Alloc(3, V_COMPRESS | V_COMPRESSION_8400000 | V_PACKED | V_BGR32);
    ASSERT_NE(resizable, nullptr);
    EXPECT_NE(resizable->descriptor.attributesWord13 & kResizable, 0);
    // The uncompressed image needs 64 x 16 pixels of 4 bytes, 4096 bytes, and the capacity is
    // raised to that.
    EXPECT_EQ(HostBufferInquire(resizable->descriptor.hostBufferId, V_COMPRESSED_CAPACITY, nullptr), 64 * 16 * 4);

    // The host now reports 1024 bytes, just what the one-band image needs. No capacity control is
    // sent, so the log still holds the single one from the first buffer.
    Answer(V_COMPRESSED_SIZE, 64 * 16);
    const VDBufferInfo* roomy = Alloc(1, V_COMPRESS | V_COMPRESSION_400000);
    ASSERT_NE(roomy, nullptr);
    EXPECT_EQ(roomy->descriptor.attributesWord13 & kResizable, 0);
    EXPECT_THAT(sim::HostControlLog(V_COMPRESSED_CAPACITY), SizeIs(1));

    // A host that cannot make the room leaves an error, and the buffer goes again.
    sim::ObserveHostControls([](const sim::HostControl&) { HostBufferFree(V_DEFAULT); });
    const std::size_t objects = sim::LiveHostObjects().size();
    // The reported 1024 bytes fall short of the 4096 needed, so the capacity control is sent and
    // fails. The host object count shows that the buffer made for it was freed.
    EXPECT_EQ(Alloc(3, V_COMPRESS | V_COMPRESSION_400000 | V_PACKED | V_BGR32), nullptr);
    EXPECT_EQ(sim::LiveHostObjects().size(), objects);
    sim::ObserveHostControls({});
}

TEST_F(BufferRecord, OfAStreamKeepsHeadroomBeforeItsAlignedData) {
    // The rows fit adding 0x40 and rounding up to a multiple of 0x80: 0x1040 gives 0x1080 exactly,
    // while 0x1041 gives 0x1081 and so 0x1100. An address of 0 stays 0 and gains no headroom.
    for (const auto& [address, aligned] : {std::pair{0x1040, 0x1080U}, {0x1041, 0x1100U}, {0, 0U}}) {
        Answer(V_COMPRESSED_DATA_ADDRESS, address);
        const VDBufferInfo* stream = Alloc(3, V_COMPRESS | V_COMPRESSION_8C00000 | V_PACKED | V_BGR32);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->descriptor.alignedAddress, aligned);
        EXPECT_EQ(stream->descriptor.bitsPerPixel, 8);
    }
}

TEST_F(BufferRecord, KnowsWhoseMemoryItDescribes) {
    std::vector<std::uint8_t> memory(64 * 16);
    // Holds four addresses although no buffer here has more than three bands, so the last must
    // never turn up in a record.
    const BandAddresses list{static_cast<std::uint64_t>(AddressValue(memory.data())), 0x2000, 0x3000, 0x4000};

    const VDBufferInfo* borrowed = Alloc(1, 0, V_HOST_ADDRESS, list.data());
    ASSERT_NE(borrowed, nullptr);
    EXPECT_FALSE(borrowed->ownsMemory);
    EXPECT_EQ(borrowed->descriptor.hostAddresses[0], list[0]);

    // Asked to allocate, the buffer gets memory of its own, and the address in the list is not
    // used.
    const VDBufferInfo* named = Alloc(1, 0, V_ALLOCATE_MEMORY | V_NAMED_BUFFER, list.data());
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->ownsMemory);
    EXPECT_THAT(named->descriptor.hostAddresses[0], Not(AnyOf(0U, list[0])));

    // Without a mapping the host addresses stay 0, but the caller's list is kept for the three
    // bands; the fourth entry is left out.
    const VDBufferInfo* unmapped = Alloc(3, V_PLANAR | V_RGB24, V_NO_MAP | V_KEEP_ADDRESS_LIST, list.data());
    ASSERT_NE(unmapped, nullptr);
    EXPECT_TRUE(unmapped->noMap);
    EXPECT_THAT(unmapped->descriptor.hostAddresses, Each(0U));
    EXPECT_THAT(unmapped->descriptor.userAddresses, ElementsAre(list[0], 0x2000, 0x3000, 0));
}

TEST_F(BufferRecord, ReadsEachBandsAddressAgainOnRequest) {
    const VDBufferInfo& planar = *Alloc(3, V_PLANAR | V_RGB24);
    const VDBufferInfo& mono = *Alloc(1, 0);
    // Each band gets an answer of its own. The one-band buffer must read the first alone, although
    // the host would answer for the others too.
    Answer(V_HOST_ADDRESS | V_BAND_0, 100);
    Answer(V_HOST_ADDRESS | V_BAND_1, 200);
    Answer(V_HOST_ADDRESS | V_BAND_2, 300);
    Control(planar, V_REFRESH_ADDRESSES, {});
    Control(mono, V_REFRESH_ADDRESSES, {});
    EXPECT_THAT(planar.descriptor.hostAddresses, ElementsAre(100, 200, 300, 0));
    EXPECT_THAT(mono.descriptor.hostAddresses, ElementsAre(100, 0, 0, 0));
    EXPECT_THAT(sim::HostControlLog(V_REFRESH_ADDRESSES), SizeIs(2));
}

TEST_F(BufferRecord, CountsTheBitsThatItsMaximumValueNeeds) {
    const VDBufferInfo& record = *Alloc(1, 0);
    // The maximum is cut to a whole number first, so 63.5 counts as 63 and gives 6, while 62 gives
    // 5. 1023 is held to the buffer's 8 bits, and 0 and -9 also give 8.
    for (const auto& [maximum, bits] : {std::pair{63.5, 6}, {62.0, 5}, {255.0, 8}, {1023.0, 8}, {0.0, 8}, {-9.0, 8}}) {
        Control(record, V_MAX_VALUE, TypedValue::FromDouble(maximum));
        EXPECT_EQ(record.descriptor.maximumValue, static_cast<std::int64_t>(maximum));
        EXPECT_EQ(record.descriptor.significantBits, bits) << maximum;
    }
    EXPECT_THAT(sim::HostControlLog(V_MAX_VALUE), IsEmpty());
}

TEST_F(BufferRecord, QueuesTheRegionThatATransferWritesWhateverItsScale) {
    // Static because the redirect takes a plain function, which cannot capture. The record is
    // copied during the call, since the sender's memory need not outlast it.
    static QueueGrabBufferRecord sent;
    const sim::ScopedRedirect capture(
        "DeviceIoControl", +[](HANDLE, DWORD, void* input, DWORD, void*, DWORD, DWORD*, OVERLAPPED*) -> BOOL {
            sent = *static_cast<QueueGrabBufferRecord*>(input);
            return TRUE;
        });
    const VDBufferInfo& buffer = *Alloc(1, 0);
    Control(buffer, V_HOST_ID, TypedValue::FromInt64(buffer.descriptor.hostBufferId));
    // The target starts at 10, 4 in a buffer of 64 x 16, which leaves 54 x 12. Without a source
    // the limit of 5 has no effect. At scale 3 the source fills 21 x 5, and a limit of 7 cuts the
    // width but not the height, which is already smaller. A scale of 0 queues the whole remainder.
    const struct {
        const VDBufferInfo* source;
        std::int64_t scale, limit, width, height;
    } cases[] = {{nullptr, 1, 5, 54, 12}, {&buffer, 3, -1, 21, 5}, {&buffer, 3, 7, 7, 5}, {&buffer, 0, -1, 54, 12}};
    for (const auto& c : cases) {
        system_.QueueGrabBuffer(c.source, buffer, c.scale, c.scale, {2, 2, c.limit, c.limit}, {10, 4}, thread_);
        EXPECT_THAT(std::tuple(sent.offsetX, sent.offsetY, sent.width, sent.height),
                    FieldsAre(10, 4, c.width, c.height))
            << "case " << &c - cases;
    }
}

} // namespace
