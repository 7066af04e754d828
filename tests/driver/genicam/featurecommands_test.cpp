// The control and inquire engines, on a description that has every kind of node.

#include "tests/driver/genicam/camerafixture.h"

#include <cstring>

namespace test {
namespace {

using FeatureCommands = CameraSimulation;

// These sums name the type of the variable and the kind of access together. With V_DEFAULT as the
// flag, V_TYPE_INT64 alone is refused for "Pattern", while the sum with V_TYPE_ENUMERATION is
// accepted.
constexpr std::int64_t kEnumerationAsInteger = V_TYPE_INT32 + V_TYPE_ENUMERATION;
constexpr std::int64_t kEnumerationAsText = V_TYPE_STRING + V_TYPE_ENUMERATION;
constexpr std::int64_t kValueAsText = V_TYPE_STRING + V_TYPE_VALUE;

/// A 64-bit variable that was filled with ones and then received `value` in its own width.
template <typename T>
std::int64_t Holding(T value) {
    // The bytes beyond the value stay 0xFF, so a wrong width shows on either side. A 16-bit 100
    // read as 64 bits would be -65436, and an answer written too wide would overwrite bytes that
    // the expected value still has as ones.
    std::int64_t variable = -1;
    std::memcpy(&variable, &value, sizeof value);
    return variable;
}

// Flag and type are printed in hexadecimal without a prefix, which keeps the parts of a summed
// constant apart. The name goes first, before the stream is switched.
std::string Describe(std::int64_t flag, const wchar_t* name, std::int64_t type) {
    return (testing::Message() << name << std::hex << ", flag " << flag << ", type " << type).GetString();
}

// The cases run in order on one digitizer, each reading its result back as text. "Width" accepts
// even numbers from 16 to 1024, so the values are chosen to fit: 254 also shows that a UINT8 isn't
// taken as signed, where it would be -2, and 32.9 loses its fraction and gives 32. V_FEATURE_MIN
// and V_FEATURE_MAX set the limit itself and ignore the variable, whose 0 would be out of range
// for "Width". Any nonzero boolean, here 5, is stored as 1.
TEST_F(FeatureCommands, SetNumbersFromEveryTypeOfVariable) {
    const struct {
        std::int64_t flag;
        const wchar_t* name;
        std::int64_t type;
        std::int64_t variable;
        const wchar_t* expected;
    } cases[] = {
        {V_FEATURE_VALUE, L"Width", V_TYPE_INT16, Holding<std::int16_t>(100), L"100"},
        {V_FEATURE_VALUE, L"Width", V_TYPE_UINT8, Holding<std::uint8_t>(254), L"254"},
        {V_FEATURE_VALUE, L"Width", V_TYPE_DOUBLE, Holding(32.9), L"32"},
        {V_DEFAULT, L"Width", V_DEFAULT, 34, L"34"},
        {V_DEFAULT, L"Width", V_TYPE_INT32, Holding<std::int32_t>(36), L"36"},
        {1, L"Width", V_TYPE_INT64 + V_NARROW_TEXT, 38, L"38"},
        {V_FEATURE_MIN, L"Width", V_DEFAULT, 0, L"16"},
        {V_FEATURE_MAX, L"Width", V_TYPE_INT32, 0, L"1024"},
        {V_FEATURE_VALUE, L"Gain", V_TYPE_FLOAT, Holding(1.5F), L"1.5"},
        {V_DEFAULT, L"Gain", V_TYPE_INT16, Holding<std::int16_t>(-2), L"-2"},
        {V_FEATURE_MAX, L"Gain", V_DEFAULT, 0, L"400.5"},
        {V_FEATURE_VALUE, L"Mirror", V_TYPE_BOOLEAN, Holding<std::int32_t>(5), L"1"},
        {V_FEATURE_VALUE, L"Pattern", V_TYPE_INT64, 7, L"Bars"},
        {V_DEFAULT, L"Pattern", kEnumerationAsInteger, 0, L"Off"},
    };
    for (const auto& [flag, name, type, variable, expected] : cases) {
        SCOPED_TRACE(Describe(flag, name, type));
        // The address of the 64-bit variable is passed for every type, so the command must take
        // the width from the type alone.
        Control(flag, name, type, &variable);
        // This check precedes GetText, whose own call would replace the error of the control.
        EXPECT_TRUE(NoError());
        EXPECT_EQ(GetText(name), expected);
    }
}

// For text the pointer leads to the characters themselves, not to a variable. The text may be
// announced by the type, by the flag V_FEATURE_VALUE_AS_STRING, or by a summed type with V_DEFAULT
// as the flag. "Pattern" starts as "Off", so it is first set to "Bars"; otherwise the later "Off"
// would pass without any effect.
TEST_F(FeatureCommands, SetAnyFeatureFromText) {
    const struct {
        std::int64_t flag;
        const wchar_t* name;
        std::int64_t type;
        const wchar_t* text;
    } cases[] = {
        {V_FEATURE_VALUE, L"Width", V_TYPE_STRING, L"20"},
        {V_FEATURE_VALUE, L"Label", V_TYPE_STRING, L"caf\u00E9"},
        {V_FEATURE_VALUE_AS_STRING, L"Gain", V_DEFAULT, L"7.5"},
        {V_FEATURE_VALUE_AS_STRING, L"Pattern", V_TYPE_ENUMERATION, L"Bars"},
        {V_DEFAULT, L"Pattern", kEnumerationAsText, L"Off"},
        {V_DEFAULT, L"Mirror", kValueAsText, L"1"},
    };
    for (const auto& [flag, name, type, text] : cases) {
        SCOPED_TRACE(Describe(flag, name, type));
        Control(flag, name, type, text);
        EXPECT_TRUE(NoError());
        EXPECT_EQ(GetText(name), text);
    }
}

TEST_F(FeatureCommands, ExecuteCommandsAndMoveRegisters) {
    // A command needs no value, so a null pointer is accepted here, while a number with a null
    // pointer is refused.
    Control(2, L"AcquisitionStart", V_TYPE_COMMAND, nullptr);
    EXPECT_EQ(Get(L"Started"), 1);
    // Inquiring V_FEATURE_EXECUTE asks whether the command is done: the start stays unfinished
    // until the stop is executed.
    EXPECT_EQ(Get(L"AcquisitionStart", V_FEATURE_EXECUTE), V_FALSE);
    Control(V_DEFAULT, L"AcquisitionStop", V_DEFAULT, nullptr);
    EXPECT_EQ(Get(L"AcquisitionStart", V_FEATURE_EXECUTE), V_TRUE);

    // The macro packs the array's capacity into the type. For V_TYPE_UINT8 it counts bytes, and 8
    // is the register's full length as well as the size of the 64-bit variable.
    const std::int64_t bytes = V_TYPE_UINT8 + V_FEATURE_USER_ARRAY_SIZE(8);
    std::int64_t timeout = 1234;
    Control(V_FEATURE_VALUE, L"Timeout", bytes, &timeout);
    // The register and the digitizer's grab timeout are the same value seen from two sides, so
    // each access to one is checked through the other.
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_TIMEOUT), 1234);

    // The text is taken while the register holds 1234. The kernel control then changes it to 99,
    // so that writing the text back has something to restore; without that step the last check
    // would pass even if nothing were written.
    const std::wstring text = GetText(L"Timeout", V_DEFAULT, V_TYPE_STRING + V_TYPE_REGISTER);
    VdigControl(digitizer_, V_GRAB_TIMEOUT, 99);
    Inquire(V_FEATURE_VALUE, L"Timeout", bytes, &timeout);
    EXPECT_EQ(timeout, 99);
    Control(V_DEFAULT, L"Timeout", V_TYPE_STRING + V_TYPE_REGISTER, text.c_str());
    EXPECT_EQ(VdigInquire(digitizer_, V_GRAB_TIMEOUT), 1234);
}

// One row of a table of calls that must fail: the call's flag or inquiry, the feature, the type
// and the error expected. Controls and inquiries share it.
struct Refusal {
    std::int64_t flag;
    const wchar_t* name;
    std::int64_t type;
    ErrorId error;
};

// The same flag can be refused for different reasons, and the table fixes which one is reported.
// V_FEATURE_CHANGE_HOOK with the value 20 fails for its value on "Width", but for the name on
// "Nothing", so an unknown feature is reported ahead of a bad value. V_FEATURE_MIN with
// V_TYPE_INT64 is refused, although V_DEFAULT is accepted as its type.
TEST_F(FeatureCommands, RefuseControlsThatDoNotSuitTheFeature) {
    const Refusal cases[] = {
        {1, L"AcquisitionStart", V_DEFAULT, errors::InvalidControlFlag},
        {V_DEFAULT, L"Mirror", V_TYPE_INT64, errors::InvalidControlFlag},
        {V_DEFAULT, L"Pattern", V_TYPE_INT64, errors::InvalidControlFlag},
        {V_DEFAULT, L"Timeout", V_TYPE_UINT8, errors::InvalidControlFlag},
        {V_FEATURE_EXECUTE, L"Width", V_TYPE_INT64, errors::InvalidControlFlag},
        {V_FEATURE_EXECUTE, L"Gain", V_TYPE_DOUBLE, errors::InvalidControlFlag},
        {V_FEATURE_MAX, L"Mirror", V_DEFAULT, errors::ControlFlagNeedsNumber},
        {V_FEATURE_MIN, L"Width", V_TYPE_INT64, errors::InvalidUserVarType},
        {V_FEATURE_VALUE, L"Gain", V_TYPE_COMMAND, errors::InvalidUserVarType},
        {V_FEATURE_VALUE, L"Timeout", V_TYPE_INT64, errors::InvalidUserVarType},
        {V_FEATURE_EXECUTE, L"AcquisitionStart", V_TYPE_INT64, errors::InvalidUserVarType},
        {V_FEATURE_VALUE_AS_STRING, L"Width", V_TYPE_INT64, errors::InvalidUserVarType},
        {V_FEATURE_VALUE, L"Label", V_TYPE_INT64, errors::UnknownFeatureType},
        {V_FEATURE_EXECUTE, L"Image", V_DEFAULT, errors::UnknownFeatureType},
        {V_FEATURE_CHANGE_HOOK, L"Width", V_TYPE_INT64, errors::ControlFeatureInvalidValue},
        {V_FEATURE_CHANGE_HOOK, L"Nothing", V_TYPE_INT64, errors::FeatureNotFound},
        {V_FEATURE_MIN, L"Nothing", V_TYPE_INT32, errors::FeatureNotFound},
    };
    // 20 is a value that "Width" would accept, so a control that was wrongly carried out would
    // show in the last check of this test.
    const std::int64_t value = 20;
    for (const auto& [flag, name, type, error] : cases) {
        Control(flag, name, type, &value);
        EXPECT_TRUE(FailedWith(error)) << Describe(flag, name, type);
    }
    Control(V_FEATURE_VALUE, L"Width", V_TYPE_INT64, nullptr);
    EXPECT_TRUE(FailedWith(errors::NullPointer));
    // 640 is the value the description starts with: no refused control may have changed it, not
    // even the ones that named "Width".
    EXPECT_EQ(Get(L"Width"), 640);
}

// Several checks may follow one failing call, since an error carries more than one free text. They
// look at the last application call, so no other call may come between the failure and its checks.
TEST_F(FeatureCommands, NameTheDeviceAndTheFeatureInTheirErrors) {
    Set(L"H\u00F6he", 1);
    EXPECT_TRUE(FailedSaying(2930, L"Camera specific info: Error occurred on the Maker Model 7."));
    EXPECT_TRUE(FailedSaying(2930, L"The device does not have a \"H\u00F6he\" feature."));
    // "Absent" is in the description but not available, which gives another text than a name that
    // the description lacks.
    Get(L"Absent");
    EXPECT_TRUE(FailedSaying(2930, L"Cannot access the camera's \"Absent\" feature. It is not available."));
    // An inquiry keeps a short plain name in place and converts any other: both reach the node map whole.
    for (const std::wstring& name : {std::wstring(L"Gr\u00F6\u00DFe"), std::wstring(100, L'W') + L"idth"}) {
        Get(name);
        EXPECT_TRUE(FailedSaying(2930, L"The device does not have a \"" + name + L"\" feature.")) << name;
    }

    // "Dots" is no entry of "Pattern", while "Ramp" is one that can't be used at present. The two
    // failures share a code and differ only in their texts.
    Control(V_DEFAULT, L"Pattern", kEnumerationAsText, L"Dots");
    EXPECT_TRUE(FailedSaying(2930, L"The device does not have a <Dots> entry name in the <Pattern> feature."));
    Control(V_DEFAULT, L"Pattern", kEnumerationAsText, L"Ramp");
    EXPECT_TRUE(FailedSaying(2930, L"<Ramp> entry in the <Pattern> feature. Entry is not available."));
    std::int64_t variable = -1;
    // Entry 2 is "Ramp". With the enumeration's integer type it is refused for being unavailable,
    // though its name and its value 9 can be read through the other inquiries. The variable must
    // keep its -1.
    Inquire(V_ENUM_ENTRY + 2, L"Pattern", kEnumerationAsInteger, &variable);
    EXPECT_TRUE(FailedSaying(2930, L"<Ramp> entry in the <Pattern> feature. Entry is not available."));
    EXPECT_EQ(variable, -1);

    // A mismatch of types is answered with the type and the pointer that the feature does need: a
    // double for "Gain", text for "Label" and a byte array for "Timeout".
    Inquire(V_FEATURE_VALUE, L"Gain", V_TYPE_COMMAND, &variable);
    EXPECT_TRUE(FailedSaying(2930, L"The feature \"Gain\" requires a FeatureDataType of V_TYPE_DOUBLE."));
    EXPECT_TRUE(FailedSaying(2930, L"The FeatureValuePtr passed should be a pointer to a VYX_DOUBLE."));
    Get(L"Label");
    EXPECT_TRUE(FailedSaying(2930, L"V_TYPE_STRING."));
    Get(L"Timeout");
    EXPECT_TRUE(FailedSaying(2930, L"a pointer to a byte array."));

    // "Width" goes from 16 in steps of 2, so 17 falls between two valid values and the node map
    // itself refuses it.
    Set(L"Width", 17);
    EXPECT_TRUE(FailedSaying(2933, L"A GenICam exception occurred.\nDescription: "));
    GetText(L"Width", V_SELECTED_FEATURE + V_FEATURE_NAME);
    EXPECT_TRUE(FailedSaying(2935, L"GenICam exception occurred accessing \"Width\" feature."));
}

TEST_F(FeatureCommands, AnswerNumbersInTheWidthOfTheVariable) {
    const struct {
        std::int64_t inquiry;
        const wchar_t* name;
        std::int64_t type;
        std::int64_t expected;
    } cases[] = {
        {V_FEATURE_VALUE + V_IGNORE_CACHE, L"Width", V_DEFAULT, 640},
        {V_FEATURE_VALUE, L"Width", V_TYPE_UINT8, Holding<std::uint8_t>(128)},
        {V_FEATURE_VALUE, L"Width", V_TYPE_INT16, Holding<std::int16_t>(640)},
        {V_FEATURE_VALUE, L"Width", V_TYPE_FLOAT, Holding(640.0F)},
        {V_FEATURE_VALUE, L"Width", V_TYPE_BOOLEAN, Holding<std::int32_t>(1)},
        {V_FEATURE_VALUE, L"Gain", V_DEFAULT, Holding(2.5)},
        {V_FEATURE_VALUE, L"Gain", V_TYPE_INT32, Holding<std::int32_t>(2)},
        {V_FEATURE_VALUE, L"Mirror", V_DEFAULT, Holding<std::int32_t>(0)},
        {V_FEATURE_VALUE, L"Pattern", V_TYPE_ENUMERATION, 0},
        {V_FEATURE_MIN, L"Gain", V_DEFAULT, Holding(-3.0)},
        {V_FEATURE_INCREMENT, L"Gain", V_DEFAULT, Holding(0.5)},
        {V_FEATURE_PRESENT, L"Width", V_DEFAULT, Holding<std::int32_t>(1)},
        {V_FEATURE_PRESENT, L"Absent", V_TYPE_DOUBLE, Holding(0.0)},
        {V_FEATURE_LENGTH, L"Timeout", V_TYPE_UINT8, 8},
        {V_DEFAULT, L"Width", V_TYPE_INT32, Holding<std::int32_t>(640)},
        {V_FEATURE_MAX, L"Width", V_TYPE_INT32, Holding<std::int32_t>(1024)},
        {V_DEFAULT, L"Pattern", kEnumerationAsInteger, 0},
        {V_ELEMENT_COUNT, L"Pattern", kEnumerationAsInteger, 3},
        {V_ENUM_ENTRY + 1, L"Pattern", kEnumerationAsInteger, 7},
        {V_ELEMENT_COUNT, L"Pattern", kEnumerationAsText, 3},
        {V_ENUM_ENTRY + V_FEATURE_LENGTH + 1, L"Pattern", kEnumerationAsText, 5},
        {V_STRING_SIZE, L"Pattern", kEnumerationAsText, 4},
        {V_FEATURE_LENGTH, L"Gain", kValueAsText, 4},
        {V_FEATURE_LENGTH, L"Label", V_TYPE_STRING, 6},
    };
    for (const auto& [inquiry, name, type, expected] : cases) {
        SCOPED_TRACE(Describe(inquiry, name, type));
        // The variable is filled with ones again for each case, or leftovers of the last answer
        // could hide a missing write.
        std::int64_t variable = -1;
        Inquire(inquiry, name, type, &variable);
        EXPECT_TRUE(NoError());
        EXPECT_EQ(variable, expected);
    }
}

// An element's index is added to the inquiry and counts from zero: V_ENUM_ENTRY + 2 +
// V_FEATURE_VALUE is the value 9 of the third entry. V_STRING_SIZE counts characters and
// V_FEATURE_SIZE counts bytes, both with the final null. The value "640" thus has 4 characters and
// 8 bytes, and the description of "Width", 10 characters long, takes 22 bytes as wide text but 11
// with V_NARROW_TEXT.
TEST_F(FeatureCommands, DescribeFeaturesAndTheirElements) {
    const std::tuple<const wchar_t*, std::int64_t, std::int64_t> numbers[] = {
        {L"Pattern", V_FEATURE_TYPE, V_TYPE_ENUMERATION},
        {L"Timeout", V_FEATURE_TYPE, V_TYPE_REGISTER},
        {L"Device", V_FEATURE_TYPE, 0},
        {L"Absent", V_FEATURE_ACCESS_MODE, 1},
        {L"SizeX", V_FEATURE_ACCESS_MODE, 4},
        {L"Width", V_FEATURE_VISIBILITY, 2},
        {L"Timeout", V_FEATURE_CACHING_MODE, 1},
        {L"Width", V_FEATURE_STREAMABLE, 1},
        {L"Hidden", V_FEATURE_DEPRECATED, 1},
        {L"Width", V_FEATURE_REPRESENTATION, 1},
        {L"Width", V_FEATURE_INCREMENT, 2},
        {L"Width", V_FEATURE_POLLING_TIME, -1},
        {L"SizeX", V_FEATURE_POLLING_TIME, 250},
        {L"Width", V_FEATURE_NAME + V_STRING_SIZE, 6},
        {L"Width", V_FEATURE_TOOLTIP + V_STRING_SIZE, 6},
        {L"Width", V_FEATURE_DESCRIPTION + V_FEATURE_SIZE, 22},
        {L"Width", V_FEATURE_DESCRIPTION + V_FEATURE_SIZE + V_NARROW_TEXT, 11},
        {L"Width", V_FEATURE_VALUE_AS_STRING + V_FEATURE_SIZE, 8},
        {L"Width", V_FEATURE_VALUE_AS_STRING + V_STRING_SIZE, 4},
        {L"Timeout", V_FEATURE_VALUE_AS_STRING + V_STRING_SIZE, std::ssize(GetText(L"Timeout")) + 1 + 16},
        {L"Label", V_FEATURE_VALUE + V_FEATURE_SIZE, 12},
        {L"Mirror", V_FEATURE_VALUE + V_FEATURE_SIZE, 4},
        {L"Root", V_SELECTED_FEATURE + V_ELEMENT_COUNT, 8},
        {L"Channel", V_SELECTED_FEATURE + V_FEATURE_VALUE, 5},
        {L"Pattern", V_ENUM_ENTRY + V_ELEMENT_COUNT, 3},
        {L"Pattern", V_ENUM_ENTRY + 2 + V_FEATURE_VALUE, 9},
        {L"Pattern", V_ENUM_ENTRY + 2 + V_FEATURE_ACCESS_MODE, 2},
        {L"Level", V_FEATURE_SELECTOR + V_ELEMENT_COUNT, 1},
        {L"Level", V_VALID_VALUE + V_ELEMENT_COUNT, 3},
        {L"Level", V_VALID_VALUE + 2 + V_FEATURE_VALUE, 8},
        {L"Level", V_ELEMENT_LIST_MASK + V_FEATURE_VALUE, 5},
    };
    for (const auto& [name, inquiry, expected] : numbers) {
        SCOPED_TRACE(Describe(inquiry, name, V_TYPE_INT64));
        // The value is read first, so that the check for errors below speaks of this inquiry.
        EXPECT_EQ(Get(name, inquiry), expected);
        EXPECT_TRUE(NoError());
    }

    EXPECT_EQ(GetText(L"Width", V_FEATURE_DISPLAY_NAME), L"Image Width");
    EXPECT_EQ(GetText(L"Width", V_FEATURE_TOOLTIP), L"Gr\u00F6\u00DFe");
    EXPECT_EQ(GetText(L"Width", V_FEATURE_UNIT), L"px");
    // Index 1 is the second feature that "Root" selects; without an index, as for "Level" below,
    // the inquiry means the first element.
    EXPECT_EQ(GetText(L"Root", V_SELECTED_FEATURE + 1 + V_FEATURE_NAME), L"Mirror");
    EXPECT_EQ(GetText(L"Level", V_FEATURE_SELECTOR + V_FEATURE_NAME), L"Channel");
    EXPECT_EQ(GetText(L"Pattern", V_ENUM_ENTRY + 1 + V_FEATURE_NAME), L"Bars");
    EXPECT_EQ(GetText(L"Pattern", V_ENUM_ENTRY + 1 + V_FEATURE_DISPLAY_NAME), L"Colour bars");
    EXPECT_EQ(GetText(L"Pattern", V_ENUM_ENTRY + 1 + V_FEATURE_TOOLTIP), L"Colours");
    EXPECT_EQ(GetText(L"Pattern", V_ENUM_ENTRY + 2, kEnumerationAsText), L"Ramp");
    EXPECT_EQ(GetText(L"Pattern", V_DEFAULT, kEnumerationAsText), L"Off");
}

// An index equal to the number of elements is already out of range: "Pattern" has entries 0 to 2
// and "Level" has valid values 0 to 2, so 3 is refused for both. With V_DEFAULT as the inquiry the
// type decides: "Width" answers a V_TYPE_INT32 but refuses a V_TYPE_INT64.
TEST_F(FeatureCommands, RefuseInquiriesThatDoNotSuitTheFeature) {
    const Refusal cases[] = {
        {V_ENUM_ENTRY + 3 + V_FEATURE_NAME, L"Pattern", V_TYPE_STRING, errors::InvalidElementNumber},
        {V_ENUM_ENTRY + 3, L"Pattern", kEnumerationAsInteger, errors::InvalidElementNumber},
        {V_ENUM_ENTRY + V_FEATURE_NAME, L"Pattern", kEnumerationAsText, errors::InvalidElementNumber},
        {V_FEATURE_SELECTOR + 1 + V_FEATURE_NAME, L"Level", V_TYPE_STRING, errors::InvalidElementNumber},
        {V_VALID_VALUE + 3 + V_FEATURE_VALUE, L"Level", V_TYPE_INT64, errors::InvalidElementNumber},
        {V_SELECTED_FEATURE + 2 + V_FEATURE_NAME, L"Image", V_TYPE_STRING, errors::ElementNotFound},
        {V_DEFAULT, L"Width", V_TYPE_INT64, errors::InvalidInquireFlag},
        {V_DEFAULT, L"Label", V_TYPE_STRING, errors::InvalidInquireFlag},
        {V_FEATURE_MIN, L"Mirror", V_DEFAULT, errors::InquireFlagNeedsNumber},
        {V_FEATURE_EXECUTE, L"Width", V_DEFAULT, errors::InquireFlagNeedsCommand},
        {V_FEATURE_TYPE, L"Width", V_TYPE_STRING, errors::InvalidUserVarType},
        {V_ENUM_ENTRY + V_FEATURE_NAME, L"Pattern", V_TYPE_INT64, errors::InvalidUserVarType},
        {V_FEATURE_VALUE, L"AcquisitionStart", V_DEFAULT, errors::UnknownFeatureType},
        {V_ENUM_ENTRY + V_ELEMENT_COUNT, L"Width", V_DEFAULT, errors::FeatureMustBeEnumeration},
        {V_VALID_VALUE + V_ELEMENT_COUNT, L"Mirror", V_DEFAULT, errors::InquireTypeNeedsNumber},
    };
    for (const auto& [inquiry, name, type, error] : cases) {
        SCOPED_TRACE(Describe(inquiry, name, type));
        std::int64_t variable = -1;
        Inquire(inquiry, name, type, &variable);
        EXPECT_TRUE(FailedWith(error));
        // A refused inquiry leaves the caller's variable as it was.
        EXPECT_EQ(variable, -1);
    }
}

// Text that doesn't fit is treated in three ways. Names and descriptions are cut and end in a
// null, so a capacity of 4 yields "012", and the error is reported. A string feature's value is
// not written at all: "hello" needs 6 characters, and with 5 the buffer stays whole. A register's
// text is cut without an error. The expected strings are built with a length of 6 because the null
// inside would otherwise end them early.
TEST_F(FeatureCommands, NeverWriteBeyondAShortBuffer) {
    const struct {
        std::int64_t inquiry;
        const wchar_t* name;
        std::int64_t type;
        std::int64_t capacity;
        std::wstring expected;
        bool reported;
    } cases[] = {
        {V_FEATURE_DESCRIPTION, L"Width", V_TYPE_STRING, 4, {L"012\0##", 6}, true},
        {V_FEATURE_DESCRIPTION, L"Width", V_TYPE_STRING, 0, L"######", true},
        {V_ENUM_ENTRY + 1 + V_FEATURE_NAME, L"Pattern", V_TYPE_STRING, 4, {L"Bar\0##", 6}, true},
        {V_FEATURE_VALUE, L"Label", V_TYPE_STRING, 5, L"######", true},
        {V_FEATURE_VALUE, L"Label", V_TYPE_STRING, 6, {L"hello\0", 6}, false},
        {V_DEFAULT, L"Timeout", V_TYPE_STRING + V_TYPE_REGISTER, 3, {L"0x\0###", 6}, false},
    };
    for (const auto& [inquiry, name, type, capacity, expected, reported] : cases) {
        SCOPED_TRACE(Describe(inquiry, name, type));
        // Six marks are fresh in every case, so each character beyond the capacity must still be a
        // mark afterwards.
        std::wstring buffer = L"######";
        // For text the capacity counts characters, not bytes, and 0 means that not even the final
        // null may be written.
        Inquire(inquiry, name, type + V_FEATURE_USER_ARRAY_SIZE(capacity), buffer.data());
        EXPECT_TRUE(reported ? FailedWith(errors::ArrayTooSmall) : NoError());
        EXPECT_EQ(buffer, expected);
    }
}

} // namespace
} // namespace test
