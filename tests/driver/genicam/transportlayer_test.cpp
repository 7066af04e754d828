/*
 * Checks how a GenICam port is mapped onto a simulated video host. A proxy class for each kind of
 * host object sorts type numbers into value classes and sends controls to its object. A transport
 * layer built on a proxy takes the port address as such a type, with flag bits that turn a read
 * into a question about the object or the type. The tests go through the port or the proxy, then
 * compare the bytes, the exception text, the host's pending error and its log of controls.
 */
#include "driver/frameworkuser/genicam/genicamvyxtransportlayer.h"
#include "tests/driver/genicam/camerafixture.h"
#include "tests/genapi/fakedevice.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace test {
namespace {

using testing::StartsWith;

// Added to a type, this flag makes a read answer 1 or 0 for whether the object supports the type,
// where a plain read of an unsupported type throws.
constexpr std::int64_t kAvailability = CVyxTransportLayerBase::kAvailabilityBit;
// The tests need a type that the host refuses for a digitizer; a number that the host knows would
// break them.
constexpr std::int64_t kUnknownType = 4999;

// The word starts at -1, so a read that stores nothing cannot pass for an answer of 0. Exceptions
// from the port go through to the caller.
std::int64_t ReadWord(GenApi::IPort& port, std::int64_t address) {
    std::int64_t word = -1;
    port.Read(&word, address, sizeof word);
    return word;
}

using TransportLayer = FeatureSimulation;

TEST(TLProxy, ClassifiesTypesWhateverTheirModifiers) {
    using enum HostValueClass;
    // Object 0 is enough here, because sorting a type takes only its number and the kind of proxy.
    // The test therefore runs without the simulation fixture.
    const VappTLProxy application(0);
    const VbufTLProxy buffer(0);
    const VdigTLProxy digitizer(0);
    const VdispTLProxy display(0);
    const VseqTLProxy sequence(0);
    const VsysTLProxy system(0);
    const std::tuple<const BaseTLProxy&, std::int64_t, HostValueClass> cases[] = {
        {application, 15890 + V_NARROW_TEXT, String},
        {application, V_CURRENT_APPLICATION, PresetZero},
        {buffer, V_HOST_ADDRESS + V_BAND_2, Byte},
        {buffer, V_MAX_VALUE, Double},
        {digitizer, V_FORMAT + V_BOARD, String},
        {digitizer, V_FORMAT + V_STRING_SIZE, PresetDefault},
        {digitizer, 6650 + V_CH0, Double},
        {digitizer, V_GRAB_INPUT_GAIN + V_CHROMINANCE, PresetDefault},
        {digitizer, V_OWNER_SYSTEM + V_CAMERA, PresetZero},
        {display, 8600 + INT64_MIN, PresetZero},
        {sequence, 3712 + 0x1000000, Double},
        {system, V_FIRMWARE_UPDATE + 0x30000, String},
        {system, V_TEMPERATURE, Double},
    };
    // Each type twice: searched, then remembered. Neighbours differ only in their modifiers.
    for (const auto& [proxy, type, expected] : cases) {
        EXPECT_EQ(proxy.Classify(type), expected) << type;
        EXPECT_EQ(proxy.Classify(type), expected) << type;
    }
    // A miss must be remembered as a miss. The second query repeats it, the third finds a String,
    // and the fourth must again return no class instead of the String just found.
    constexpr std::int64_t kInNoRange = 1;
    for (const std::int64_t type : {kInNoRange, kInNoRange, V_FORMAT + V_BOARD, kInNoRange})
        EXPECT_EQ(digitizer.FindClass(type), type == kInNoRange ? std::nullopt : std::optional(String)) << type;
}

TEST_F(TransportLayer, EachKindControlsItsOwnObjectAndOnlyTheApplicationDropsDoubles) {
    // This host hands out no display or sequence; their calls are logged all the same.
    constexpr HostId kDisplay = 0x7E01;
    constexpr HostId kSequence = 0x7E02;
    const VyxBuffer image = AllocImage(V_DEFAULT_HOST, 16, 8);
    const VappTLProxy application(V_DEFAULT);
    const VbufTLProxy buffer(image);
    const VdigTLProxy digitizer(digitizer_);
    const VdispTLProxy display(kDisplay);
    const VseqTLProxy sequence(kSequence);
    const VsysTLProxy system(system_.Get());
    const std::initializer_list<const BaseTLProxy*> proxies = {&application, &buffer,   &digitizer,
                                                               &display,     &sequence, &system};
    for (const BaseTLProxy* proxy : proxies) {
        proxy->Control(kUnknownType, 7);
        proxy->ControlDouble(kUnknownType, 2.5);
    }

    // Six proxies with two calls each would make twelve entries; the application's ControlDouble
    // sends nothing, which leaves eleven. The order follows the loop above, with the whole number
    // before the double.
    const std::pair<HostId, bool> expected[] = {
        {V_DEFAULT, false}, {image, false},         {image, true},         {digitizer_, false},
        {digitizer_, true}, {kDisplay, false},      {kDisplay, true},      {kSequence, false},
        {kSequence, true},  {system_.Get(), false}, {system_.Get(), true},
    };
    // The module passes a system type it does not know on to the host's own system; only the proxies' objects count.
    auto log = sim::HostControlLog(kUnknownType);
    std::erase_if(log, [&](const sim::HostControl& control) {
        return std::ranges::none_of(proxies,
                                    [&](const BaseTLProxy* proxy) { return proxy->Object() == control.object; });
    });
    ASSERT_EQ(log.size(), std::size(expected));
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].object, expected[i].first) << i;
        EXPECT_EQ(log[i].isDouble, expected[i].second) << i;
        // The log keeps whole numbers, so the 2.5 sent as a double is compared as 2.
        EXPECT_EQ(log[i].value, log[i].isDouble ? 2 : 7) << i;
    }
}

TEST_F(TransportLayer, KnowsItsObject) {
    CVyxTransportLayer<VdigTLProxy> port(digitizer_);
    EXPECT_EQ(port.GetOwnerSystem(), system_.Get());
    EXPECT_EQ(port.GetXmlFileName(), L"VdigControl_tarvik_hd.xml");
    // The object type bit wins over the availability bit and over the 5 beneath them, so the
    // answer is the kind of object and says nothing about type 5.
    EXPECT_EQ(ReadWord(port, CVyxTransportLayerBase::kObjectTypeBit + kAvailability + 5), V_DIGITIZER);

    // With id 0 the layer is bound to nothing, which a caller can tell from the id of -1 and the
    // empty file name.
    const CVyxTransportLayer<VappTLProxy> unbound(0);
    EXPECT_EQ(unbound.GetProxyObjectId(), -1);
    EXPECT_EQ(unbound.GetXmlFileName(), L"");
}

TEST_F(TransportLayer, AProbeNeverThrowsAndAnAccessSaysWhatTheHostSaid) {
    CVyxTransportLayer<VdigTLProxy> port(digitizer_);
    // Both passes must agree: the results may not depend on whether the host's error generation is
    // on, and no error may stay pending once the exception has reported it.
    for (const std::int64_t generation : {1, 0}) {
        VappControl(V_DEFAULT, V_ERROR_GENERATION, generation);
        EXPECT_EQ(ReadWord(port, kAvailability + V_SIZE_X), 1);
        EXPECT_EQ(ReadWord(port, kAvailability + kUnknownType), 0);
        const std::string text = Thrown<GenICam::AccessException>([&] { ReadWord(port, kUnknownType); });
        EXPECT_THAT(text, StartsWith("Error in "));
        EXPECT_THAT(text, testing::EndsWith("\nInquire type is not supported.\n"));
        EXPECT_TRUE(NoError());
    }
}

TEST_F(TransportLayer, AHostErrorTextLeavesOutEmptyPartsAndClearsOnlyTheOwnersError) {
    // Answers a text inquiry and its size inquiry together, as the size has to count the
    // terminator: "Refused." has 8 characters and reports 9. The inner lambdas capture by value
    // because they run after this helper has returned.
    const auto answerText = [](std::int64_t type, const std::wstring& text) {
        sim::OverrideHostInquire(V_DEFAULT, type + V_STRING_SIZE, [=](void* result) {
            return *static_cast<std::int64_t*>(result) = std::ssize(text) + 1;
        });
        sim::OverrideHostInquire(V_DEFAULT, type, [=](void* result) {
            std::ranges::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(result));
            return 0;
        });
    };
    sim::OverrideHostInquire(V_DEFAULT, V_ERROR_CODE,
                             [](void* result) { return *static_cast<std::int64_t*>(result) = 12; });
    answerText(V_ERROR_FUNCTION, L"VdigControl");
    answerText(V_ERROR_MESSAGE, L"Refused.");
    answerText(V_ERROR_SUB_MESSAGE_1, L"Null.");
    answerText(V_ERROR_SUB_MESSAGE_2, L"");
    answerText(V_ERROR_SUB_MESSAGE_3, L"Last.");

    const CVyxTransportLayer<VappTLProxy> unbound(0);
    std::wstring text;
    EXPECT_EQ(unbound.GetHostErrorText(text), 12);
    // The first sub-message reads "Null." and is dropped like the empty second one, so the third
    // follows the message directly.
    EXPECT_EQ(text, L"Error in VdigControl().\nRefused.\nLast.");
    EXPECT_TRUE(sim::HostControlLog(V_CLEAR_ERROR).empty());

    const CVyxTransportLayer<VdigTLProxy> port(digitizer_);
    EXPECT_EQ(port.GetHostErrorText(text), 12);
    const auto cleared = sim::HostControlLog(V_CLEAR_ERROR);
    ASSERT_EQ(cleared.size(), 1U);
    EXPECT_EQ(cleared[0].object, system_.Get());
}

TEST_F(TransportLayer, AnErrorThatWasPendingIsNeitherBlamedNorLost) {
    CVyxTransportLayer<VdigTLProxy> port(digitizer_);
    // A timeout of 0 is refused, which leaves InvalidControlValue pending. The good read must not
    // throw because of it, and the failed probe must neither replace nor clear it.
    VdigControl(digitizer_, V_GRAB_TIMEOUT, 0);
    EXPECT_EQ(ReadWord(port, V_NUMBER), V_DEV0);
    EXPECT_EQ(ReadWord(port, kAvailability + kUnknownType), 0);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
}

TEST_F(TransportLayer, TextsStayInsideTheirRegister) {
    CVyxTransportLayer<VdigTLProxy> port(digitizer_);
    // Four bytes end just after the two-byte é, so nothing from the dash onwards may reach the
    // host.
    port.Write("ab\xC3\xA9-beyond", V_NODE_MAP_FILTER, 4);
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_NODE_MAP_FILTER), L"ab\u00E9");

    std::string buffer = "######";
    port.Read(buffer.data(), V_NODE_MAP_FILTER, 0);
    EXPECT_EQ(buffer, "######");
    // The text would need five bytes: a, b, two for é and the terminator. As only four fit, é is
    // dropped whole instead of being cut in half, the rest of the register is zeroed, and the two
    // marks behind it stay.
    port.Read(buffer.data(), V_NODE_MAP_FILTER, 4);
    EXPECT_EQ(buffer, std::string("ab\0\0##", 6));

    // Null data stands for an empty text, even though the length is 4.
    port.Write(nullptr, V_NODE_MAP_FILTER, 4);
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_NODE_MAP_FILTER), L"");
}

TEST_F(TransportLayer, AWordFillsItsRegisterWhateverItsLength) {
    CVyxTransportLayer<VdigTLProxy> port(digitizer_);
    const std::int64_t width = VdigInquire(digitizer_, V_SIZE_X);
    // A width above 0xFF has a second significant byte, so the one-byte read shows that the low
    // byte is the one kept.
    ASSERT_GT(width, 0xFF);
    constexpr std::uint8_t kUntouched = 0xFF;
    for (const std::size_t length : {1, 4, 8, 12}) {
        // One spare byte behind the register catches an overrun. For a length of 12 the expected
        // bytes are the eight of the word, four zeros and the untouched spare.
        std::vector<std::uint8_t> bytes(length + 1, kUntouched);
        port.Read(bytes.data(), V_SIZE_X, std::ssize(bytes) - 1);
        std::vector<std::uint8_t> expected(length + 1, 0);
        std::memcpy(expected.data(), &width, std::min(length, sizeof width));
        expected.back() = kUntouched;
        EXPECT_EQ(bytes, expected) << length;
    }
}

TEST_F(TransportLayer, ServesBuffersAndTheApplication) {
    const VyxBuffer image = AllocImage(V_DEFAULT_HOST, 16, 8);
    CVyxTransportLayer<VbufTLProxy> buffer(image);
    EXPECT_EQ(ReadWord(buffer, V_SIZE_Y), 8);
    constexpr std::int64_t kByteType = 9002;
    // Only the first byte counts for this type, and it is signed: 0xFF reaches the host as -1,
    // whereas both bytes together would give 511. The control is logged even though the port
    // throws.
    EXPECT_THROW(buffer.Write("\xFF\1", kByteType, 2), GenICam::AccessException);
    EXPECT_EQ(sim::HostControlLog(kByteType).at(0).value, -1);

    CVyxTransportLayer<VappTLProxy> application(V_DEFAULT);
    const double version = 2.0;
    // The application's proxy drops the double without an error, so the write returns normally and
    // nothing is logged.
    application.Write(&version, V_DRIVER_VERSION, sizeof version);
    EXPECT_TRUE(sim::HostControlLog(V_DRIVER_VERSION).empty());
}

} // namespace
} // namespace test
