/*
 * Checks what the desktop reads about the screen and its windows: monitors, scale, stacking order,
 * names, frames, visibility and the window tree. The client changes the server's state directly
 * through Xlib, and the desktop has to see the change over its own connection. XSync makes sure
 * the server has handled a request before the desktop asks, and WaitUntil covers what the window
 * manager does later. Settings that belong to the whole server, such as monitors and resources,
 * are put back by the test that changes them.
 */
#include <optional>
#include <string>
#include <unistd.h>

#include "DesktopFixture.h"
// After the test framework, which some of Xlib's macros would break.
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

namespace {

using WindowsTest = X11DesktopTest;

TEST_F(WindowsTest, RootIsTheScreenAndNoTopLevelWindow) {
    const WindowId root = desktop().Root();
    EXPECT_EQ(root, client().root());
    // The size is fixed here and in the monitor test, so the suite needs a server with a screen of
    // 1920 by 1080.
    EXPECT_EQ(desktop().ScreenSize(), (Size{1920, 1080}));
    Rect r;
    ASSERT_TRUE(desktop().OuterRect(root, r));
    EXPECT_EQ(r, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(desktop().Parent(root), NoWindow);
    EXPECT_TRUE(desktop().IsVisible(root));
    EXPECT_EQ(IndexOf(desktop().TopLevelWindows(), root), -1);
}

TEST_F(WindowsTest, MonitorsAreWhatTheServerSaysThePrimaryFirst) {
    EXPECT_EQ(desktop().Monitors(), (std::vector<Rect>{{0, 0, 1920, 1080}}))
        << "one monitor shows the screen";

    // A second monitor, as a user's configuration adds one (xrandr --setmonitor), made primary.
    Display* d = client().display();
    // Zero outputs: the monitor is a mere rectangle of the screen, with no display hardware behind
    // it.
    XRRMonitorInfo* added = XRRAllocateMonitor(d, 0);
    ASSERT_NE(added, nullptr);
    added->name = XInternAtom(d, "ZEN-SIDE", False);
    added->primary = True;
    // Places the monitor in the bottom right corner: x runs from 1280 to 1920 and y from 280 to
    // 1080.
    added->x = 1920 - 640;
    added->y = 280;
    added->width = 640;
    added->height = 800;
    added->mwidth = 170;
    added->mheight = 210;
    XRRSetMonitor(d, client().root(), added);
    XSync(d, False);
    // The answer is taken first and checked only after the monitor is deleted, because a failing
    // ASSERT returns at once and would leave the extra monitor to the tests that follow.
    const std::vector<Rect> monitors = desktop().Monitors();
    XRRDeleteMonitor(d, client().root(), added->name);
    XSync(d, False);
    XFree(added);
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(monitors.front(), (Rect{1280, 280, 1920, 1080}));
    // The monitor that covers the whole screen stays in the list, now behind the primary one.
    EXPECT_EQ(monitors.size(), 2u);
}

TEST_F(WindowsTest, DesktopScaleIsTheResourceDatabasesXftDpi) {
    Display* d = client().display();
    // Replaces the whole property, so an entry missing from the new text is gone from the
    // database.
    const auto setResources = [&](const std::string& text) {
        XChangeProperty(d, client().root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(d, False);
    };
    // The server's resources as they were, put back at the end.
    char* before = XResourceManagerString(d);
    // Xlib read this string when the connection was opened and owns it, so it is copied and not
    // freed. Null means that the property was not set then.
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
    // The scale is relative to 96 dpi: 144 / 96 = 1.5.
    setResources("Xcursor.size:\t24\nXft.dpi:\t144\n");
    EXPECT_EQ(desktop().DesktopScale(), 1.5);
    setResources("Xcursor.size:\t24\n");
    EXPECT_EQ(desktop().DesktopScale(), 1.0);
    // No property at all is a different case from a property without the dpi entry, and both fall
    // back to 1.0.
    XDeleteProperty(d, client().root(), XA_RESOURCE_MANAGER);
    XSync(d, False);
    EXPECT_EQ(desktop().DesktopScale(), 1.0);
    // Without an earlier value the property stays deleted, which is how it was found. The checks
    // above are EXPECTs, so a failure among them does not skip this line.
    if (kept) setResources(*kept);
}

TEST_F(WindowsTest, TopLevelWindowsComeFrontToBackWithTheMostRecentlyRaisedFirst) {
    TestWindow a(client(), {.wmName = "A", .place = {50, 60, 350, 260}});
    TestWindow b(client(), {.wmName = "B", .place = {80, 90, 380, 290}});
    TestWindow c(client(), {.wmName = "C", .place = {110, 120, 410, 320}});
    // New windows open in front of older ones, so the last one made comes first.
    EXPECT_TRUE(client().WaitUntil([&] { return InFrontToBackOrder({c.wid(), b.wid(), a.wid()}); }));

    // Raised by the client itself and not through the desktop. Only A moves, and C and B keep
    // their order behind it.
    XRaiseWindow(client().display(), a.id());
    EXPECT_TRUE(client().WaitUntil([&] { return InFrontToBackOrder({a.wid(), c.wid(), b.wid()}); }));
    ASSERT_TRUE(desktop().Activate(b.wid()));
    EXPECT_TRUE(client().WaitUntil([&] { return InFrontToBackOrder({b.wid(), a.wid(), c.wid()}); }));
    // The window tree alone gives the same order, for managers without a stacking list.
    const std::vector<WindowId> fromTree = desktop().TopLevelWindowsFromTree();
    const std::vector<WindowId> listed = desktop().TopLevelWindows();
    EXPECT_EQ(fromTree, listed);
}

struct NamesCase {
    // Doubles as the test's name suffix, so it must be unique and consist of letters, digits and
    // underscores.
    const char* what;
    // Raw bytes in Latin-1, whereas the expected title is UTF-8.
    std::string wmName;
    std::string netWmName;
    std::string instance;
    std::string className;
    std::string title;  // what the desktop answers
};

class WindowNamesTest : public X11DesktopTest, public testing::WithParamInterface<NamesCase> {};

TEST_P(WindowNamesTest, TitleClassAndInstanceAreRead) {
    const NamesCase& c = GetParam();
    TestWindow w(
        client(),
        {.wmName = c.wmName, .netWmName = c.netWmName, .instanceName = c.instance, .className = c.className});
    EXPECT_EQ(desktop().Title(w.wid()), c.title);
    EXPECT_EQ(desktop().ClassName(w.wid()), c.className);
    EXPECT_EQ(desktop().InstanceName(w.wid()), c.instance);
    EXPECT_EQ(desktop().FindTopLevel(c.className, c.title), w.wid());
    // The title has to match in full: one character more and the window is not found.
    EXPECT_EQ(desktop().FindTopLevel(c.className, c.title + "x"), NoWindow);
}

// Between them the cases cover a plain title, a UTF-8 title that takes precedence over a differing
// wmName, a Latin-1 byte (E9) that has to come back as the two UTF-8 bytes of the same letter, and
// a window with an empty title, which can still be found by class.
INSTANTIATE_TEST_SUITE_P(Cases, WindowNamesTest,
                         testing::Values(NamesCase{"Ascii", "Practice - Chromium", "", "chromium", "Chromium",
                                                   "Practice - Chromium"},
                                         NamesCase{"Utf8WinsOverWmName", "plain", "Übung – Zentaro ✓",
                                                   "navigator", "firefox", "Übung – Zentaro ✓"},
                                         NamesCase{"Latin1WmName", "Caf\xe9 au lait", "", "inst", "Cls",
                                                   "Café au lait"},
                                         NamesCase{"NoTitle", "", "", "a", "B", ""}),
                         [](const testing::TestParamInfo<NamesCase>& info) { return info.param.what; });

TEST_F(WindowsTest, OuterRectIsTheClientGrownByTheFrame) {
    TestWindow w(client(), {.wmName = "framed", .place = {300, 200, 700, 500}});
    const Rect inner = w.ClientRect();
    // The order is left, right, top, bottom, as the sums below use it, so index 2 is the title
    // bar's side.
    const std::vector<long> f = w.FrameExtents();
    ASSERT_EQ(f.size(), 4u);
    EXPECT_GT(f[2], 0) << "openbox draws a title bar";
    Rect outer;
    ASSERT_TRUE(desktop().OuterRect(w.wid(), outer));
    EXPECT_EQ(outer, (Rect{inner.left - static_cast<int>(f[0]), inner.top - static_cast<int>(f[2]),
                           inner.right + static_cast<int>(f[1]), inner.bottom + static_cast<int>(f[3])}));
    EXPECT_EQ(inner.right - inner.left, 400);
    EXPECT_EQ(inner.bottom - inner.top, 300);

    // The manager's frame window, seen from the tree, covers exactly that rectangle.
    Window root = 0, frame = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(client().display(), w.id(), &root, &frame, &children, &count);
    if (children) XFree(children);
    // Climbs until the next parent is the root; the window reached then is the outermost one, the
    // manager's frame. The loop is needed because a manager may nest several windows around the
    // client. Each query allocates a new list of children, which is freed even though nothing here
    // reads it.
    while (true) {
        Window up = 0;
        XQueryTree(client().display(), frame, &root, &up, &children, &count);
        if (children) XFree(children);
        if (up == root) break;
        frame = up;
    }
    int fx = 0, fy = 0;
    unsigned int fw = 0, fh = 0, fb = 0, depth = 0;
    XGetGeometry(client().display(), frame, &root, &fx, &fy, &fw, &fh, &fb, &depth);
    // X reports width and height without the border, while x and y are the border's outer corner,
    // so the border counts twice in each direction.
    EXPECT_EQ(outer, (Rect{fx, fy, fx + static_cast<int>(fw + 2 * fb), fy + static_cast<int>(fh + 2 * fb)}));
}

TEST_F(WindowsTest, MinimisedWindowStaysListedAndVisibleButIsNotUnderThePointer) {
    TestWindow w(client(), {.wmName = "to minimise", .place = {500, 400, 800, 600}});
    EXPECT_TRUE(desktop().IsVisible(w.wid()));
    EXPECT_FALSE(desktop().IsMinimised(w.wid()));
    EXPECT_EQ(desktop().TopLevelAt({650, 500}), w.wid());

    // This merely asks the manager to minimise the window, so the state has to be waited for.
    XIconifyWindow(client().display(), w.id(), DefaultScreen(client().display()));
    ASSERT_TRUE(client().WaitUntil([&] { return desktop().IsMinimised(w.wid()); }));
    EXPECT_TRUE(desktop().IsVisible(w.wid()));
    EXPECT_NE(IndexOf(desktop().TopLevelWindows(), w.wid()), -1);
    // Not compared with the root, since another window may lie at that point.
    EXPECT_NE(desktop().TopLevelAt({650, 500}), w.wid());
}

TEST_F(WindowsTest, UnmappedWindowIsNotVisibleAndNotListed) {
    // Never mapped, which has to be told apart from minimised: the window exists, yet it is
    // neither visible nor listed.
    TestWindow w(client(), {.wmName = "never shown", .map = false});
    EXPECT_TRUE(desktop().Exists(w.wid()));
    EXPECT_FALSE(desktop().IsVisible(w.wid()));
    EXPECT_FALSE(desktop().IsMinimised(w.wid()));
    EXPECT_EQ(IndexOf(desktop().TopLevelWindows(), w.wid()), -1);
}

TEST_F(WindowsTest, DescendantsDepthFirstAndParents) {
    TestWindow top(client(), {.wmName = "browser", .place = {200, 200, 600, 500}});
    // A child's place is relative to its parent's client area, not to the screen.
    TestWindow first(client(), {.wmName = "first", .place = {0, 0, 100, 100}, .parent = top.id()});
    TestWindow grandchild(client(),
                          {.wmName = "Microsoft Edge", .place = {5, 5, 50, 50}, .parent = first.id()});
    TestWindow second(client(), {.wmName = "second", .place = {100, 0, 200, 100}, .parent = top.id()});

    // Siblings front to back (the later one is in front), each followed by its own children.
    EXPECT_EQ(desktop().Descendants(top.wid()),
              (std::vector<WindowId>{second.wid(), first.wid(), grandchild.wid()}));
    EXPECT_EQ(desktop().Title(grandchild.wid()), "Microsoft Edge");
    EXPECT_EQ(desktop().Parent(grandchild.wid()), first.wid());
    EXPECT_EQ(desktop().Parent(first.wid()), top.wid());
    // The manager's frame lies between this window and the root in the server's tree, but Parent
    // passes over it.
    EXPECT_EQ(desktop().Parent(top.wid()), desktop().Root());
    EXPECT_TRUE(desktop().IsVisible(grandchild.wid()));
    EXPECT_EQ(desktop().Descendants(grandchild.wid()), std::vector<WindowId>{});
}

TEST_F(WindowsTest, WindowGoneBetweenCallsIsNotThere) {
    TestWindow w(client(), {.wmName = "short-lived", .place = {100, 100, 400, 300}});
    const WindowId id = w.wid();
    ASSERT_TRUE(desktop().Exists(id));
    w.Destroy();

    // Besides the window just destroyed, the loop tries an id no window should have, one that
    // needs more than 32 bits, which cut short would become 0x23456789, and NoWindow.
    for (WindowId gone : {id, WindowId{0x1ffffff0}, WindowId{0x123456789}, NoWindow}) {
        SCOPED_TRACE(gone);
        // Recognisable values, to prove that a failing OuterRect leaves its output alone.
        Rect r{1, 2, 3, 4};
        EXPECT_FALSE(desktop().Exists(gone));
        EXPECT_EQ(desktop().Title(gone), "");
        EXPECT_EQ(desktop().ClassName(gone), "");
        EXPECT_EQ(desktop().InstanceName(gone), "");
        EXPECT_FALSE(desktop().OuterRect(gone, r));
        EXPECT_EQ(r, (Rect{1, 2, 3, 4}));
        EXPECT_FALSE(desktop().IsVisible(gone));
        EXPECT_FALSE(desktop().IsMinimised(gone));
        EXPECT_EQ(desktop().Descendants(gone), std::vector<WindowId>{});
        EXPECT_EQ(desktop().Parent(gone), NoWindow);
        EXPECT_FALSE(desktop().Activate(gone));
        EXPECT_FALSE(desktop().ResizeKeepingPosition(gone, 500, 400));
    }
    // The manager updates its list of windows some time after the window is gone, hence the wait.
    EXPECT_TRUE(client().WaitUntil([&] { return IndexOf(desktop().TopLevelWindows(), id) == -1; }));
}

}  // namespace

TEST_F(WindowsTest, FindTopLevelSeesWindowsOfTheClassComeAndGo) {
    // The process id keeps the class apart from windows that another run has open on the same
    // server.
    const std::string cls = "ZenReport" + std::to_string(::getpid());
    // Asked before the window exists, so that a remembered miss would show up as a failure in the
    // block below.
    EXPECT_EQ(desktop().FindTopLevel(cls, "Report"), NoWindow);
    WindowId found = NoWindow;
    {
        // Same title but another class, so a search that went by title alone could pick the wrong
        // window.
        TestWindow other(client(), {.wmName = "Report", .className = "ZenOther"});
        TestWindow report(client(), {.wmName = "Report", .className = cls});
        found = desktop().FindTopLevel(cls, "Report");
        EXPECT_EQ(found, report.wid()) << "a window shown after an earlier call is read";
        EXPECT_EQ(desktop().FindTopLevel(cls, "Report"), report.wid()) << "and found again";
        EXPECT_EQ(desktop().FindTopLevel(cls, "Other title"), NoWindow);
    }
    // Both windows went with the block above, so an id remembered from the earlier hits must not
    // be returned.
    EXPECT_EQ(desktop().FindTopLevel(cls, "Report"), NoWindow) << "a closed window is forgotten";
}

TEST_F(WindowsTest, SetWindowClassGivesAWindowItsClassBeforeItIsShown) {
    const std::string cls = "ZenGiven" + std::to_string(::getpid());
    TestWindow w(client(), {.wmName = "Given", .className = "ZenBefore", .map = false});
    // The instance name goes before the class name, as the two checks below confirm.
    ASSERT_TRUE(desktop().SetWindowClass(w.wid(), "zengiven", cls));
    EXPECT_EQ(desktop().ClassName(w.wid()), cls);
    EXPECT_EQ(desktop().InstanceName(w.wid()), "zengiven");
    // Mapped only now, so the manager meets the window with its new class already in place.
    XMapWindow(client().display(), w.id());
    EXPECT_TRUE(client().WaitUntil([&] { return desktop().FindTopLevel(cls, "Given") == w.wid(); }));
    EXPECT_FALSE(desktop().SetWindowClass(0x7ffffff0u, "x", "y")) << "no such window";
}
