/*
 * Checks how an element answers with and without an implementation behind it, and how a table ends
 * the process when memory runs out. Front stands for the element and CountingImplementation for
 * what it forwards to; the test moves the pair from no implementation to one not ready, ready,
 * invalidated and deleted.
 */
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/vdirectxelement.h"
#include "foundation/textconversion.h"
#include "sim/common/patch.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using enum DisplayStatus;

/// An implementation that counts what reaches it.
class CountingImplementation : public VDirectXElementImplementation {
public:
    // The counter belongs to the test, because it is read after this object is gone.
    explicit CountingImplementation(int& destroyed)
        : VDirectXElementImplementation(ElementType::Surface), destroyed_(destroyed) {}
    ~CountingImplementation() override { ++destroyed_; }

    void Free() override { ++frees; }
    void SetUp() { MarkReady(DirectXVersion::DirectDraw7); }

    int frees = 0;

private:
    int& destroyed_;
};

class Front : public VDirectXElement {
public:
    Front() : VDirectXElement(ElementType::Surface) {}

    void ReAllocImplementation() override {}
    using VDirectXElement::SetOwnStatus;
};

TEST(Element, AnswersForItsImplementationOrElseForItself) {
    Front front;
    front.SetOwnStatus(InvalidParent);
    // Without an implementation these calls must do nothing, and the element's own status shows.
    front.Free();
    front.Invalidate();
    EXPECT_EQ(front.GetVersion(), DirectXVersion::None);
    EXPECT_FALSE(front.Valid());
    EXPECT_EQ(front.GetStatus(), InvalidParent);

    int destroyed = 0;
    auto made = std::make_unique<CountingImplementation>(destroyed);
    CountingImplementation& implementation = *made;
    front.ElementImplementation(std::move(made));
    EXPECT_FALSE(front.Valid());
    EXPECT_EQ(front.GetStatus(), NotSetUp);
    EXPECT_EQ(front.GetVersion(), DirectXVersion::None);

    implementation.SetUp();
    front.Free();
    EXPECT_TRUE(front.Valid());
    EXPECT_EQ(implementation.frees, 1);

    // Invalidating stops Free from being forwarded, but version and status still come from the
    // implementation.
    front.Invalidate();
    front.Free();
    EXPECT_FALSE(front.Valid());
    EXPECT_EQ(front.GetVersion(), DirectXVersion::DirectDraw7);
    EXPECT_EQ(front.GetStatus(), Ok);
    EXPECT_EQ(implementation.frees, 1);

    front.DeleteImplementation();
    // The second deletion finds nothing, so the count stays at 1 and the element's own status
    // returns.
    front.DeleteImplementation();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(front.GetImplementation(), nullptr);
    EXPECT_EQ(front.GetStatus(), InvalidParent);
}

TEST(ElementTableDeathTest, ATableThatCannotGrowEndsTheProcess) {
    const auto exhaust = [] {
        // A death test matches what the process writes to stderr, so the message box is redirected
        // there.
        const sim::ScopedRedirect box(
            "MessageBoxW", +[](HWND, const wchar_t* text, const wchar_t* caption, UINT) {
                // The process ends without flushing.
                std::fprintf(stderr, "%s %s", WStringToAnsi(caption).c_str(), WStringToAnsi(text).c_str());
                return std::fflush(stderr);
            });
        DisplayTable<Front*> table;
        // 2^58 pointers of 8 bytes are 2^61 bytes, far more than a process can get.
        table.reserve(std::size_t{1} << 58);
    };
    EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1), "Fatal memory error. Not enough heap memory to continue.");
}

} // namespace
} // namespace test
