#include "tests/support/sandbox.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

/// The tests of one Wine session share its registry, and one that crashed cannot clean up after itself.
class RegistryCleaner : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { test::WipeVendorRegistry(); }
};

} // namespace

int main(int argc, char** argv) {
    // CTest reads the list of cases from here, and expects plain line ends.
    _setmode(_fileno(stdout), _O_BINARY);
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new RegistryCleaner);
    return RUN_ALL_TESTS();
}
