/*
 * Checks which feature changes reach a function hooked on a digitizer, and what the event tells
 * it. A listener travels as the hook's user data, notes each name and may run an action while the
 * event is still open. V_FEATURE_CHANGE reports the features that were marked for watching,
 * V_FEATURE_CHANGE_ALL goes without such marks. Marks and node map filter are set before hooking,
 * and the tests hook again to apply later changes.
 */
#include "tests/driver/genicam/camerafixture.h"

#include <functional>

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Notes the names of the features that it hears of.
struct Listener {
    static std::int64_t Hook(std::int64_t hookType, HostId event, void* userData) {
        auto& self = *static_cast<Listener*>(userData);
        self.hookType = hookType;
        // The name is stored before the action runs, so an action finds the current feature at the
        // back of the list.
        self.names.push_back(InquireText(VdigGetHookInfo, event, V_FEATURE_CHANGE_NAME));
        if (self.action)
            self.action(event);
        return 0;
    }

    // Hands over the names and leaves the list empty, so that each phase of a test sees its own
    // events.
    std::vector<std::wstring> Take() { return std::exchange(names, {}); }

    std::int64_t hookType = 0;
    std::vector<std::wstring> names;
    std::function<void(HostId event)> action;
};

class FeatureHooks : public CameraSimulation {
protected:
    void Hook(std::int64_t hookType, Listener* listener) const {
        VdigHook(digitizer_, hookType, Listener::Hook, listener);
        EXPECT_TRUE(NoError());
    }

    void Watch(const wchar_t* name, std::int64_t state) const {
        Control(V_FEATURE_CHANGE_HOOK, name, V_TYPE_INT64, &state);
    }

    Listener all_;
    Listener watched_;
};

TEST_F(FeatureHooks, ReportEachVisibleFeatureOnceAndDescribeTheEvent) {
    all_.action = [&](HostId event) {
        VdigGetHookInfo(event, V_BUFFER_INDEX);
        EXPECT_TRUE(FailedWith(V_ERROR_NOT_SUPPORTED));
        EXPECT_EQ(InquireText(VdigGetHookInfo, event, V_FEATURE_CHANGE_MODEL_NAME), L"VdigControl");
        EXPECT_EQ(VdigGetHookInfo(event, V_EVENT_SOURCE), digitizer_.Get());
        EXPECT_EQ(VdigGetHookInfo(event, V_FEATURE_CHANGE_MODULE), V_GENTL_REMOTE_DEVICE);
        EXPECT_EQ(VdigGetHookInfo(event, V_NODE_MAP), VdigInquire(digitizer_, V_OBJECT_NODE_MAP));
        EXPECT_GT(InquireDouble(VdigGetHookInfo, event, V_TIME_STAMP), 0.0);
        EXPECT_EQ(Get(L"Width"), 100);
    };
    // A second hook of the same kind replaces the first, which is why this listener stays empty.
    Hook(V_FEATURE_CHANGE_ALL, &watched_);
    Hook(V_FEATURE_CHANGE_ALL, &all_);

    Set(L"Width", 100);
    EXPECT_TRUE(NoError());
    // 101 is not a valid width, since the steps of 2 start at 16. The failed change makes no
    // event.
    Set(L"Width", 101);
    Set(L"Hidden", 1);
    EXPECT_THAT(all_.Take(), ElementsAre(L"Width"));
    EXPECT_EQ(all_.hookType, V_FEATURE_CHANGE_ALL);
    EXPECT_THAT(watched_.names, IsEmpty());
}

TEST_F(FeatureHooks, TheWatchedSetTakesEffectWhenItIsHooked) {
    Watch(L"Width", V_ENABLE);
    Hook(V_FEATURE_CHANGE, &watched_);
    Watch(L"Gain", V_ENABLE);
    // V_DEFAULT ends the watching, as the inquiry below confirms. Neither change touches the hook
    // already set, so "Width" is still reported at 100 and "Gain" at 1 is not; after hooking again
    // it is the reverse.
    Watch(L"Width", V_DEFAULT);
    EXPECT_EQ(Get(L"Gain", V_FEATURE_CHANGE_HOOK), V_ENABLE);
    EXPECT_EQ(Get(L"Width", V_FEATURE_CHANGE_HOOK), V_DISABLE);

    Set(L"Width", 100);
    Set(L"Gain", 1);
    Hook(V_FEATURE_CHANGE, &watched_);
    Set(L"Width", 102);
    Set(L"Gain", 2);
    EXPECT_THAT(watched_.Take(), ElementsAre(L"Width", L"Gain"));
    EXPECT_EQ(watched_.hookType, V_FEATURE_CHANGE);
}

TEST_F(FeatureHooks, UnhookingOneKindLeavesTheOthers) {
    Watch(L"Width", V_ENABLE);
    Hook(V_FEATURE_CHANGE, &watched_);
    Hook(V_FEATURE_CHANGE_ALL, &all_);
    // Unhooking a kind that was never hooked succeeds and disturbs nothing.
    Hook(V_FEATURE_CHANGE_BY_CLIENT + V_UNHOOK, &all_);
    Hook(V_FEATURE_CHANGE_ALL + V_UNHOOK, &all_);
    Set(L"Width", 100);
    EXPECT_THAT(all_.Take(), IsEmpty());
    EXPECT_THAT(watched_.Take(), ElementsAre(L"Width"));

    // Null user data ends the hook. If the function were still called, it would go through a null
    // listener.
    Hook(V_FEATURE_CHANGE, nullptr);
    Set(L"Width", 102);
    EXPECT_THAT(watched_.Take(), IsEmpty());
}

TEST_F(FeatureHooks, TheFilterChoosesTheNodeMaps) {
    const auto changeBoth = [&] {
        Set(L"Width", 100);
        Set(L"VsysControl:V_TIMEOUT", 9);
        return all_.Take();
    };
    VdigControl(digitizer_, V_NODE_MAP_FILTER, L"Other;Vsys");
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_NODE_MAP_FILTER), L"Other;Vsys");
    Hook(V_FEATURE_CHANGE_ALL, &all_);
    EXPECT_THAT(changeBoth(), ElementsAre(L"V_TIMEOUT"));

    VdigControl(digitizer_, V_NODE_MAP_FILTER, L"*");
    // The second round sets the values that the features already have, and they are reported all
    // the same.
    Hook(V_FEATURE_CHANGE_ALL, &all_);
    EXPECT_THAT(changeBoth(), ElementsAre(L"Width", L"V_TIMEOUT"));
}

TEST_F(FeatureHooks, EventsAreReusedAndOneThatCannotBeMadeIsNotKept) {
    std::vector<HostId> events;
    all_.action = [&](HostId event) {
        events.push_back(event);
        // Changing "Mirror" from within the event of "Gain" keeps two events open at once, so a
        // second object is needed. Once both are done, "Width" gets the first object again.
        if (all_.names.back() == L"Gain")
            Set(L"Mirror", 1);
    };
    Hook(V_FEATURE_CHANGE_ALL, &all_);

    // The next event object can't be allocated: that change goes unreported, and the null must not
    // be kept for reuse.
    sim::FailHostAllocation(1, V_HOOK_EVENT);
    Set(L"Width", 100);
    EXPECT_THAT(events, IsEmpty());

    Set(L"Gain", 1);
    Set(L"Width", 102);
    EXPECT_THAT(all_.Take(), ElementsAre(L"Gain", L"Mirror", L"Width"));
    ASSERT_EQ(events.size(), 3U);
    EXPECT_NE(events[0], V_NULL);
    EXPECT_NE(events[1], events[0]);
    EXPECT_EQ(events[2], events[0]);
}

} // namespace
} // namespace test
