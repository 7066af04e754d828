#include "tests/genapi/fakedevice.h"

#include <gmock/gmock.h>

#include <mutex>
#include <thread>

namespace {

using namespace GenApi;
using namespace GenICam;
using namespace test;
using testing::ElementsAre;

class Callbacks : public testing::Test {
protected:
    CallbackHandleType Watch(const char* name) { return Register(device_.map->GetNode(name), *this, &Callbacks::Note); }
    void Note(INode* node) { heard_.push_back(node->GetName()); }
    gcstring_vector TakeHeard() { return std::exchange(heard_, {}); }

    FakeDevice device_{RegisterXml("IntReg", "R", 1, 8, "<AccessMode>RW</AccessMode><PollingTime>100</PollingTime>") +
                       R"(
        <Integer Name="Width"><pValue>R</pValue></Integer>
        <Integer Name="Offset"><Value>0</Value><pMax>Width</pMax></Integer>
        <Integer Name="Index"><Value>0</Value><pSelected>Gain</pSelected></Integer>
        <Integer Name="Gain"><Value>0</Value></Integer>
        <Integer Name="Stale"><pInvalidator>Gain</pInvalidator><Value>0</Value></Integer>)"};
    gcstring_vector heard_;
};

TEST_F(Callbacks, AWriteTellsTheNodeAndItsDependants) {
    for (const char* name : {"Width", "Offset", "Index", "Gain", "Stale"})
        Watch(name);
    device_.Integer("Width")->SetValue(5);
    EXPECT_THAT(TakeHeard(), ElementsAre("Width", "Offset"));
    device_.Integer("Offset")->SetValue(5);
    EXPECT_THAT(TakeHeard(), ElementsAre("Offset"));
    device_.Integer("Index")->SetValue(1);
    EXPECT_THAT(TakeHeard(), ElementsAre("Index", "Gain", "Stale"));

    device_.failing = {1};
    EXPECT_THROW(device_.Integer("Width")->SetValue(6), AccessException);
    EXPECT_THAT(TakeHeard(), ElementsAre());
}

TEST_F(Callbacks, RunOnceAfterTheOutermostHolderHasReleasedTheLock) {
    std::int64_t seenByAnotherThread = 0;
    Register(device_.map->GetNode("Width"),
             [&](INode* node) { std::thread([&] { seenByAnotherThread = CIntegerPtr(node)->GetValue(); }).join(); });
    Watch("Width");
    {
        const std::lock_guard guard(device_.map->GetLock());
        device_.Integer("Width")->SetValue(1);
        device_.Integer("Width")->SetValue(2);
        EXPECT_THAT(heard_, ElementsAre());
    }
    EXPECT_THAT(heard_, ElementsAre("Width"));
    EXPECT_EQ(seenByAnotherThread, 2);
}

TEST_F(Callbacks, MayDeregisterWriteAndThrow) {
    CallbackHandleType later;
    const auto first = Register(device_.map->GetNode("Width"), [&](INode*) {
        Deregister(later);
        device_.Integer("Gain")->SetValue(1);
        throw RuntimeException("A listener failed.");
    });
    later = Watch("Width");
    Watch("Gain");
    Watch("Offset");
    device_.Integer("Width")->SetValue(1);
    EXPECT_THAT(heard_, ElementsAre("Gain", "Offset"));

    device_.map.reset();
    Deregister(first);
}

TEST_F(Callbacks, PollingCountsTheElapsedTimePerNode) {
    Watch("Width");
    Watch("Gain");
    for (int round = 0; round < 2; ++round) {
        device_.map->Poll(60);
        EXPECT_THAT(TakeHeard(), ElementsAre());
        device_.map->Poll(40);
        EXPECT_THAT(TakeHeard(), ElementsAre("Width"));
    }
}

} // namespace
