#include "genapi/cselectorset.h"
#include "tests/genapi/fakedevice.h"

#include <gmock/gmock.h>

namespace {

using namespace GenApi;
using namespace GenICam;
using namespace test;
using testing::ElementsAre;

std::string Settings(const value_vector& selectors) {
    std::string text;
    for (IValue* selector : selectors)
        text += selector->GetNode()->GetName() + "=" + selector->ToString() + " ";
    return text;
}

TEST(SelectorSet, WalksEveryCombinationListsWhatChangedAndRestores) {
    FakeDevice device(R"(
        <Integer Name="Never"><Value>0</Value></Integer>
        <Integer Name="Tap"><Value>3</Value><Min>1</Min><Max>4</Max><Inc>2</Inc><pSelected>Gain</pSelected></Integer>
        <Enumeration Name="Side">
            <EnumEntry Name="Left"><Value>5</Value></EnumEntry>
            <EnumEntry Name="Middle"><pIsAvailable>Never</pIsAvailable><Value>6</Value></EnumEntry>
            <EnumEntry Name="Right"><Value>7</Value></EnumEntry>
            <Value>5</Value><pSelected>Tap</pSelected><pSelected>Gain</pSelected>
        </Enumeration>
        <Integer Name="Fixed"><ImposedAccessMode>RO</ImposedAccessMode><Value>9</Value><pSelected>Gain</pSelected></Integer>
        <Integer Name="Gain"><Value>0</Value></Integer>)");
    CSelectorSet set(device.Node("Gain"));
    std::vector<std::string> steps;
    set.SetFirst();
    EXPECT_TRUE(set.SetNext(false));
    do
        steps.push_back(Settings(set.GetSelectorList(true)));
    while (set.SetNext());
    EXPECT_THAT(steps, ElementsAre("Side=Left Tap=1 Fixed=9 ", "Tap=3 ", "Side=Right Tap=1 ", "Tap=3 "));

    set.Restore();
    EXPECT_EQ(Settings(set.GetSelectorList(true)), "Side=Left Tap=3 ");
    EXPECT_EQ(Settings(set.GetSelectorList()), "Side=Left Tap=3 Fixed=9 ");

    CSelectorSet none(device.Node("Never"));
    none.SetFirst();
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.SetNext());
}

} // namespace
