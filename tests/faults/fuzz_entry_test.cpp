// Wild requests through the real DLL: feature names, feature-browser messages and raw command blocks. Each ends in an
// error or a success, and the next good request is served.

#include "host/commandcodes.h"
#include "sim/host/command.h"
#include "tests/faults/mutator.h"
#include "tests/support/browserclient.h"
#include "tests/support/simulation.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

using namespace std::string_literals;
using test::NoError;

constexpr int kRounds = 10'000;

/// Room for whatever a request writes or reads at an address; the host is trusted to give enough.
struct Scratch {
    static constexpr std::size_t kBytes = 1 << 16;
    /// At most this many elements of 8 bytes fit, so that a count never reaches beyond the end.
    static constexpr std::int64_t kMostElements = kBytes / 8;

    void* Get() {
        bytes.fill(std::byte{0});
        return bytes.data();
    }

    alignas(8) std::array<std::byte, kBytes> bytes{};
};

constexpr std::int64_t kEdgeNumbers[] = {0,
                                         1,
                                         -1,
                                         2,
                                         7,
                                         255,
                                         0x10000,
                                         0x7FFFFFFF,
                                         0x80000000,
                                         std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min()};

std::int64_t WildNumber(std::mt19937_64& random) {
    return random() % 2 == 0 ? kEdgeNumbers[random() % std::size(kEdgeNumbers)] : static_cast<std::int64_t>(random());
}

/// A system with its first digitizer.
class FuzzEntry : public test::SystemSimulation {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SystemSimulation::SetUp());
        digitizer_ = AllocDigitizer(system_);
        ASSERT_TRUE(digitizer_);
    }

    void TearDown() override { digitizer_.Reset(); }

    /// The next good request is served.
    void ExpectServed() const {
        EXPECT_GT(VdigInquire(digitizer_, V_SIZE_X), 0);
        EXPECT_TRUE(NoError());
    }

    VyxDigitizer digitizer_;
    Scratch scratch_;
};

constexpr std::int64_t kFeatureInquiries[] = {V_FEATURE_VALUE,        V_FEATURE_VALUE_AS_STRING,
                                              V_FEATURE_MIN,          V_FEATURE_MAX,
                                              V_FEATURE_INCREMENT,    V_FEATURE_TYPE,
                                              V_FEATURE_NAME,         V_FEATURE_DISPLAY_NAME,
                                              V_FEATURE_TOOLTIP,      V_FEATURE_ACCESS_MODE,
                                              V_FEATURE_PRESENT,      V_FEATURE_REPRESENTATION,
                                              V_FEATURE_UNIT,         V_FEATURE_VALUE + V_STRING_SIZE,
                                              V_FEATURE_LENGTH,       V_FEATURE_SIZE,
                                              V_FEATURE_POLLING_TIME, V_FEATURE_CHANGE_HOOK};
constexpr std::int64_t kFeatureTypes[] = {V_DEFAULT,      V_TYPE_INT64,   V_TYPE_INT32,       V_TYPE_INT16,
                                          V_TYPE_UINT8,   V_TYPE_DOUBLE,  V_TYPE_FLOAT,       V_TYPE_STRING,
                                          V_TYPE_BOOLEAN, V_TYPE_COMMAND, V_TYPE_ENUMERATION, V_TYPE_REGISTER};

TEST_F(FuzzEntry, AWildFeatureNameIsFoundOrRefused) {
    const test::Mutator names({"VdigControl:V_GRAB_TIMEOUT", "VdigControl:V_BRIGHTNESS_REF", "VdigControl:V_SIZE_X",
                               "VdigControl:V_SCAN_MODE", "VdigControl:f_DCFInfo", "VdigControl:V_HUE_REF"});
    int found = 0;
    test::RunFuzzRounds(1, kRounds, [&](std::uint64_t seed) {
        std::mt19937_64 random(~seed);
        const std::string bytes = names.Make(seed);
        const std::wstring name(bytes.begin(), bytes.end());
        const std::int64_t operation = kFeatureInquiries[random() % std::size(kFeatureInquiries)];
        std::int64_t type = kFeatureTypes[random() % std::size(kFeatureTypes)];
        if (random() % 4 == 0)
            type += V_FEATURE_USER_ARRAY_SIZE(random() % Scratch::kMostElements);
        void* value = scratch_.Get();
        if (random() % 2 == 0) {
            VdigInquireFeature(digitizer_, operation, name.c_str(), type, value);
            found += NoError();
        } else {
            *static_cast<std::int64_t*>(value) = WildNumber(random);
            VdigControlFeature(digitizer_, operation == V_FEATURE_VALUE_AS_STRING ? operation : V_FEATURE_VALUE,
                               name.c_str(), type, value);
            found += NoError();
        }
        ExpectServed();
    });
    EXPECT_GT(found, 0) << "no name survived";
}

TEST_F(FuzzEntry, AWildBrowserMessageIsAnsweredOrDropped) {
    VdigControl(digitizer_, V_FEATURE_BROWSER, V_DEFAULT);
    ASSERT_TRUE(NoError());
    const test::BrowserClient client(system_, 1);
    client.Connect();
    ASSERT_EQ(client.Ask(test::browser_tag::kHello).tag, test::browser_tag::kPublished);

    const std::string map = test::DigitizerMapName(digitizer_);
    const test::Mutator bodies({map, map + ":V_BRIGHTNESS_REF:100", "::" + map + ":V_GRAB_TIMEOUT:55:more",
                                map + ":f_DCFInfo", "poll:true", test::SystemMapName(system_)});
    constexpr std::int64_t kTags[] = {test::browser_tag::kSnapshot,  test::browser_tag::kSnapshot2,
                                      test::browser_tag::kSet,       test::browser_tag::kNode,
                                      test::browser_tag::kSubscribe, test::browser_tag::kUnsubscribe,
                                      test::browser_tag::kCode,      test::browser_tag::kPolling,
                                      test::browser_tag::kPublished, test::browser_tag::kError};
    int answered = 0;
    test::RunFuzzRounds(1, kRounds, [&](std::uint64_t seed) {
        std::mt19937_64 random(~seed);
        client.Send(random() % 8 == 0 ? WildNumber(random) : kTags[random() % std::size(kTags)], bodies.Make(seed));
        // A hello is answered after all that came before it, so the last message is its answer.
        const std::vector<test::BrowserMessage> earlier = client.Flush();
        answered += !earlier.empty();
        EXPECT_TRUE(earlier.empty() || earlier.back().tag != test::browser_tag::kNone) << "no answer to the hello";
    });
    EXPECT_GT(answered, 0) << "no message was answered";
    ExpectServed();
    VdigControl(digitizer_, V_FEATURE_BROWSER, V_BROWSER_CLOSE);
}

/// The known commands that the test sends, each with the slots where the host puts an address. Left out are those
/// that start or end an object or a reference, or call back an address, since the host alone gives those for objects
/// whose lives it keeps; those that hand a caller's addresses on to the host unread; and the waits, whose time-out
/// may rightly be endless.
struct CommandShape {
    std::uint16_t code;
    std::initializer_list<int> addressSlots;
};

const CommandShape kCommands[] = {
    {0x0003, {2}},          {0x0004, {}},  {0x0008, {}},     {0x0206, {}},     {0x0207, {}},
    {0x020A, {2}},          {0x0210, {}},  {0x0215, {}},     {0x0233, {}},     {0x0603, {}},
    {0x0604, {}},           {0x0605, {}},  {0x0607, {2}},    {0x0608, {}},     {0x0609, {}},
    {0x060E, {}},           {0x060F, {}},  {0x0611, {2, 3}}, {0x0612, {2, 4}}, {0x0613, {2, 4}},
    {0x1802, {2, 3, 4, 5}}, {0x1803, {2}}, {0x1805, {}},     {0x2E02, {}},     {0x2E04, {2}},
};

/// The codes of all commands that the module knows, sent or not.
bool IsKnown(std::uint16_t code) {
    constexpr std::uint16_t kOtherKnownCodes[] = {
        0x0001, 0x0002, 0x0202, 0x0203, 0x0204, 0x0205, 0x0208, 0x0209, 0x020B, 0x020F, 0x0213, 0x0229, 0x0230,
        0x0237, 0x0601, 0x0602, 0x060A, 0x060C, 0x0610, 0x1804, 0x1806, 0x2E01, 0x2E03, 0x2E05, 0x2E06};
    return std::ranges::find(kOtherKnownCodes, code) != std::end(kOtherKnownCodes) ||
           std::ranges::any_of(kCommands, [&](const CommandShape& shape) { return shape.code == code; });
}

constexpr std::uint32_t kTypeFlags[] = {param_type::kNarrow, param_type::kWide,  param_type::kFileName,
                                        param_type::kArray,  param_type::kBit28, param_type::kProbeBuffer};

/// Whether the type word says that the value is an address.
bool IsAddressType(std::uint32_t type) {
    const std::uint32_t base = type & param_type::kBaseMask;
    return (type & (param_type::kArray | param_type::kProbeBuffer)) != 0 || base == param_type::kPointer ||
           base == param_type::kBytes || base == param_type::kText || base == param_type::kCountedText;
}

TEST_F(FuzzEntry, AWildCommandBlockIsRefusedOrServed) {
    const VYX_ID objects[] = {system_.Get(), digitizer_.Get()};
    const std::int64_t systemNumber = sim::DriverNumber(system_);
    int served = 0;
    test::RunFuzzRounds(1, kRounds, [&](std::uint64_t seed) {
        std::mt19937_64 random(seed);
        // An unknown code is a command of no shape, which the module must refuse without reading it.
        CommandShape shape = kCommands[random() % std::size(kCommands)];
        if (random() % 4 == 0) {
            shape = {static_cast<std::uint16_t>(random()), {}};
            if (IsKnown(shape.code))
                return;
        }
        sim::Command command(static_cast<CommandCode>(shape.code),
                             random() % 4 == 0 ? WildNumber(random) : systemNumber);
        if (random() % 4 == 0)
            command.Flags(static_cast<std::uint32_t>(random()));
        void* scratch = scratch_.Get();
        const int count = static_cast<int>(random() % (CommandBlock::kMaxParams + 1));
        for (int slot = 0; slot < static_cast<int>(CommandBlock::kMaxParams); ++slot) {
            std::uint32_t type = random() % 4 == 0 ? static_cast<std::uint32_t>(random()) : random() % 32;
            if (random() % 3 == 0)
                type |= kTypeFlags[random() % std::size(kTypeFlags)];
            CommandParam param{.type = type, .flags = static_cast<std::uint32_t>(random() % 2 ? 0 : random())};
            if (IsAddressType(type) || std::ranges::find(shape.addressSlots, slot) != shape.addressSlots.end()) {
                param.value = param.driverValue = reinterpret_cast<std::uint64_t>(scratch);
                param.count = static_cast<std::int64_t>(random() % Scratch::kMostElements);
            } else if ((type & param_type::kBaseMask) == param_type::kObjectId || (slot == 0 && random() % 2 == 0)) {
                // Most commands name their object first; a real one takes them past the look-up.
                param.type = param_type::kObjectId;
                const VYX_ID object = objects[random() % std::size(objects)];
                param.value = static_cast<std::uint64_t>(object);
                param.driverValue = static_cast<std::uint64_t>(sim::DriverNumber(object));
            } else {
                param.value = static_cast<std::uint64_t>(WildNumber(random));
                param.driverValue = static_cast<std::uint64_t>(WildNumber(random));
                param.count = WildNumber(random);
            }
            command.Add(param);
        }
        command.Block().paramCount = static_cast<std::uint8_t>(count);
        served += sim::SendRawCommand(command) == command_status::kSuccess;
        ExpectServed();
    });
    EXPECT_GT(served, 0) << "no block got past the checks";
}

} // namespace
