// The lock-free lookup of the first numbers must always agree with the table, across inserts, removals and reuse.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "driver/command/vdinfolist.h"

namespace {

struct Record {
    std::int64_t number = 0;
};

void ExpectLookupsAgree(const VDInfoList<Record>& list, std::int64_t highestNumber) {
    for (std::int64_t number = -1; number <= highestNumber; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(list.GetAt(number), list.Find(number).get());
    }
}

TEST(VDInfoList, GetAtAgreesWithFindOnBothSidesOfTheQuickNumbers) {
    constexpr std::int64_t kRecords = 24;
    VDInfoList<Record> list;
    std::vector<std::int64_t> numbers;
    for (int i = 0; i < kRecords; ++i) {
        numbers.push_back(list.Insert(std::make_shared<Record>(),
                                      [](Record& record, std::int64_t number) { record.number = number; }));
    }
    ASSERT_EQ(numbers.back(), kRecords);
    ExpectLookupsAgree(list, kRecords + 1);
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(7)->number, 7);
    EXPECT_EQ(list.GetAt(20)->number, 20);

    for (const std::int64_t removed : {3, 15, 16, 20, 99}) {
        list.Remove(removed);
    }
    ExpectLookupsAgree(list, kRecords + 1);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(16), nullptr);

    // A new record takes the lowest free number, and is found there at once.
    auto reused = std::make_shared<Record>();
    EXPECT_EQ(list.Insert(reused), 3);
    EXPECT_EQ(list.GetAt(3), reused.get());
    ExpectLookupsAgree(list, kRecords + 1);
}

} // namespace
