// The imaging and input layers on the real backend: a template found in a
// captured window, and a click at window coordinates landing on a real window.
#include <QCoreApplication>

#include "DesktopFixture.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "input/Mouse.h"
#include "platform/Platform.h"
#include "platform/qt/QtEventLoop.h"

namespace {

class WithPlatformTest : public X11DesktopTest {
protected:
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (HasFatalFailure()) return;
        static int argc = 1;
        static char name[] = "zen_x11_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        InstallPlatform(&desktop(), &loop_);
    }
    void TearDown() override { InstallPlatform(nullptr, nullptr); }

    // Where the client area starts inside the outer rectangle (window coordinates).
    Point ClientOffset(const TestWindow& w) {
        Rect outer;
        EXPECT_TRUE(desktop().OuterRect(w.wid(), outer));
        const Rect inner = w.ClientRect();
        return {inner.left - outer.left, inner.top - outer.top};
    }

    QtEventLoop loop_;
};

TEST_F(WithPlatformTest, TemplateIsFoundAtItsWindowCoordinates) {
    Sight sight(desktop());
    constexpr int TemplateId = 168;
    const Bitmap templ = BuiltInTemplate(TemplateId);
    ASSERT_FALSE(templ.IsNull());
    const Point at{137, 61};  // top-left of the template in the client area
    auto pattern = [&](int x, int y) {
        if (templ.Contains(x - at.x, y - at.y)) return templ.At(x - at.x, y - at.y);
        return GradientPattern(x, y);
    };
    TestWindow w(client(), {.wmName = "game", .place = {250, 180, 650, 480}, .pattern = pattern});
    const Point offset = ClientOffset(w);
    const Point expected{offset.x + at.x + templ.width / 2, offset.y + at.y + templ.height / 2};

    Rect outer;
    ASSERT_TRUE(desktop().OuterRect(w.wid(), outer));
    Point found{-1, -1};
    // Until the manager has the window on top and shown.
    EXPECT_TRUE(client().WaitUntil([&] {
        sight.Take(w.wid());
        return FindTemplateInWindow(sight, w.wid(), TemplateId, 0, 0, outer.right - outer.left,
                                    outer.bottom - outer.top, found);
    }));
    EXPECT_EQ(found, expected);

    // A search rectangle starting further in answers the same window coordinates.
    Point again{-1, -1};
    EXPECT_TRUE(FindTemplateInWindow(sight, w.wid(), TemplateId, expected.x - 20, expected.y - 15,
                                     expected.x + 20, expected.y + 15, again));
    EXPECT_EQ(again, expected);
}

// Where the server tells that nothing was drawn on the window, its snapshot is kept as it
// is, with its version; anything drawn on it makes the next one new.
TEST_F(WithPlatformTest, SnapshotIsKeptWhileNothingIsDrawnOnTheWindow) {
    Sight sight(desktop());
    TestWindow w(client(), {.wmName = "game", .place = {250, 180, 650, 480}});
    ASSERT_TRUE(client().WaitUntil([&] {
        const std::uint64_t version = sight.SnapshotVersion();
        sight.Take(w.wid());
        return sight.SnapshotVersion() == version;
    }));
    const std::uint32_t* block = sight.Snapshot().pixels.data();
    const std::uint64_t kept = sight.SnapshotVersion();
    sight.Take(w.wid());
    EXPECT_EQ(sight.SnapshotVersion(), kept);
    EXPECT_EQ(sight.Snapshot().pixels.data(), block);

    Display* d = client().display();
    GC gc = XCreateGC(d, w.id(), 0, nullptr);
    XSetForeground(d, gc, 0x0000FF);
    XFillRectangle(d, w.id(), gc, 100, 100, 3, 3);
    XFreeGC(d, gc);
    XSync(d, False);
    sight.Take(w.wid());
    EXPECT_GT(sight.SnapshotVersion(), kept);
    const Point offset = ClientOffset(w);
    EXPECT_EQ(CaptureRegion(sight, w.wid(), offset.x + 101, offset.y + 101, offset.x + 101, offset.y + 101)
                  .At(0, 0),
              0x0000FFu);
    sight.Forget();
}

TEST_F(WithPlatformTest, ClickAtLandsOnTheWindowAndPutsTheCursorBack) {
    TestWindow w(client(), {.wmName = "game",
                            .place = {700, 300, 1100, 600},
                            .eventMask = StructureNotifyMask | ButtonPressMask | ButtonReleaseMask});
    ASSERT_TRUE(desktop().Activate(w.wid()));
    const Rect inner = w.ClientRect();
    ASSERT_TRUE(client().WaitUntil([&] { return desktop().TopLevelAt({inner.left, inner.top}) == w.wid(); }));
    const Point offset = ClientOffset(w);
    const Point rest{1500, 950};
    desktop().SetCursorPos(rest);
    ASSERT_TRUE(client().WaitUntil([&] { return desktop().CursorPos() == rest; }));

    EXPECT_TRUE(ClickAt(desktop(), loop_, w.wid(), {}, offset.x + 31, offset.y + 42, 100, 20));

    XEvent press{}, release{};
    ASSERT_TRUE(client().WaitForEvent(w.id(), ButtonPress, press));
    ASSERT_TRUE(client().WaitForEvent(w.id(), ButtonRelease, release));
    EXPECT_EQ(press.xbutton.button, 1u);
    EXPECT_EQ(press.xbutton.x, 31);
    EXPECT_EQ(press.xbutton.y, 42);
    EXPECT_EQ(release.xbutton.button, 1u);
    EXPECT_TRUE(client().WaitUntil([&] { return desktop().CursorPos() == rest; }))
        << "cursor at " << desktop().CursorPos();
}

}  // namespace
