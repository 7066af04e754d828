#include "foundation/clog.h"

#include "foundation/cerror.h"
#include "sim/host/include/vyx.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

constexpr std::uint32_t kFirstRecord = sizeof(TraceRingHeader);
constexpr std::uint32_t kWrapped = 6;

class TraceLog : public testing::Test {
protected:
    static constexpr std::uint32_t kRecords = 16;

    void SetUp() override { application_ = VappAlloc(nullptr, V_DEFAULT, nullptr); }
    void TearDown() override {
        CLog::Instance().DetachBuffer();
        CLog::DestroyInstance();
        VappFree(application_);
    }

    int Attach(std::uint32_t capacity = kFirstRecord + kRecords * sizeof(CLogRecord)) {
        ring.header.writeOffset = kFirstRecord;
        ring.header.totalSize = offsetof(Ring, guard);
        ring.header.capacity = capacity;
        return CLog::Instance().AttachBuffer(&ring, ring.header.totalSize);
    }

    struct Ring {
        TraceRingHeader header;
        CLogRecord records[kRecords];
        CLogRecord guard;
    } ring{};
    CLogProvider provider{providers::Digitizer, 3, 2};

private:
    HostId application_ = 0;
};

TEST_F(TraceLog, WritesARecordForASwitchThatIsOn) {
    ASSERT_EQ(Attach(), 0);
    Trace(TraceSwitch::Commands, provider, 1);
    CLog::Instance().SetSwitch(TraceSwitch::Commands, true);
    const std::uint32_t sequence = provider.NextSequence();
    Trace(TraceSwitch::Commands, provider, 77, {Tag("OUT"), -1});

    std::uint32_t words[20];
    std::memcpy(words, ring.records, sizeof words);
    EXPECT_EQ(words[0], 0x86E143U);
    EXPECT_EQ(words[1], sequence | 1 << 20);
    EXPECT_EQ(words[2], GetCurrentThreadId());
    EXPECT_EQ(words[4], 77U);
    EXPECT_NE(ring.records[0].timeStamp, 0U);
    EXPECT_EQ(words[8], 0x4F5554U);
    EXPECT_EQ(ring.records[0].fields[0].value, UINT64_MAX);
    EXPECT_EQ(words[12], 0x20U);
    EXPECT_EQ(ring.header.writeOffset, 168U);
}

TEST_F(TraceLog, MarksAWrapOnlyWhenItOverran) {
    ASSERT_EQ(Attach(), 0);
    ring.header.writeOffset = ring.header.capacity;
    CLog::Instance().Trace(provider, 100);
    EXPECT_EQ(ring.records[0].code, 100U);

    ring.header.writeOffset = ring.header.capacity + 8;
    CLog::Instance().Trace(provider, 101);
    EXPECT_EQ(ring.records[0].code, kWrapped);
    EXPECT_EQ(ring.records[1].code, 101U);
}

TEST_F(TraceLog, RacingWritersStayInsideTheRing) {
    ASSERT_EQ(Attach(kFirstRecord + (kRecords - 1) * sizeof(CLogRecord) + 1), 0);
    const TraceRingHeader header = ring.header;
    {
        std::vector<std::jthread> writers;
        for (int i = 0; i < 4; ++i) {
            writers.emplace_back([this] {
                for (int count = 0; count < 20'000; ++count)
                    CLog::Instance().Trace(provider, 100);
            });
        }
    }
    for (const CLogRecord& record : ring.records)
        EXPECT_TRUE(record.timeStamp != 0 && (record.code == 100 || record.code == kWrapped));
    EXPECT_EQ(ring.guard.identity, 0U);
    ring.header.writeOffset = header.writeOffset;
    EXPECT_EQ(std::memcmp(&ring.header, &header, sizeof header), 0);
}

TEST_F(TraceLog, RefusesARingWithoutRoom) {
    EXPECT_EQ(Attach(kFirstRecord + 8), 1);
    CLog::Instance().Trace(provider, 100);
    EXPECT_EQ(ring.header.writeOffset, kFirstRecord);
}

TEST_F(TraceLog, SavesClearsAndDetaches) {
    const test::TempFolder folder;
    CLog& log = CLog::Instance();
    ASSERT_EQ(Attach(), 0);
    log.Trace(provider, 100);
    log.SetFolder(folder.Path().c_str());
    log.SaveInFolder(L"ring.vym");
    EXPECT_EQ(test::ReadBytes(folder.Path() / L"ring.vym"),
              std::string(reinterpret_cast<const char*>(&ring), ring.header.totalSize));

    TraceRingHeader cleared = ring.header;
    cleared.writeOffset = kFirstRecord;
    log.Clear();
    EXPECT_EQ(ring.records[0].code, 0U);
    EXPECT_EQ(std::memcmp(&ring.header, &cleared, sizeof cleared), 0) << "clearing leaves the rest of the header";
    EXPECT_EQ(log.DetachBuffer(), 0);
    EXPECT_EQ(log.DetachBuffer(), 1);
    log.Trace(provider, 100);
    EXPECT_EQ(ring.header.writeOffset, kFirstRecord);
}

TEST_F(TraceLog, AnErrorRecordKeepsAndTracesOnlyItsFirstError) {
    ASSERT_EQ(Attach(), 0);
    CLog::Instance().SetSwitch(TraceSwitch::Errors, true);
    CError error({2807, 3});
    error.SetError({2810, 1});
    error.Merge(ErrorBlock{.errorCode = 2836, .warningCode = 9, .errorSet = 1, .warningSet = 1, .quiet = 1});

    EXPECT_EQ(error.Id(), (ErrorId{2807, 3}));
    EXPECT_FALSE(error.IsQuiet());
    EXPECT_EQ(error.WarningCode(), 9U);
    EXPECT_EQ(ring.records[0].identity, ErrorBlock::kIdentity);
    EXPECT_EQ(ring.records[0].fields[1].value, 3U);
    EXPECT_EQ(ring.records[1].timeStamp, 0U);
}

TEST_F(TraceLog, AnErrorRecordIsNotTracedWhenQuietOrWhenTheSwitchIsOff) {
    ASSERT_EQ(Attach(), 0);
    CError unswitched({2801, 1});
    CLog::Instance().SetSwitch(TraceSwitch::Errors, true);
    CError quiet;
    quiet.Merge(ErrorBlock{.quiet = 1});
    quiet.SetError({2802, 2});

    EXPECT_EQ(unswitched.Id(), (ErrorId{2801, 1}));
    EXPECT_EQ(quiet.Id(), (ErrorId{2802, 2}));
    EXPECT_EQ(ring.header.writeOffset, kFirstRecord);
}

TEST(TraceProvider, NeverTakesTheSequenceZero) {
    CLogProvider provider;
    for (int i = 0; i < 1 << (CLogProvider::kSequenceBits + 1); ++i) {
        provider.NextSequence();
        ASSERT_NE(provider.Words().sequence, 0U);
    }
}

} // namespace
