// The tray icon with a real tray host (trayer) on the test's X server.
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "DesktopSession.h"
#include "e2e/TrayHost.h"
// Last: Xlib's macros (None, Bool, Status) would clash with Qt's and gtest's names.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "XClient.h"

namespace {
// One host for the whole program, as a desktop session has.
TrayHost& Host() {
    static TrayHost host;
    return host;
}

// The windows of this process inside the tray host's panel (its WM_CLASS class is
// "trayer"): the embedded icon.
std::vector<Window> OurIconsInTheTray(XClient& x) {
    std::vector<Window> found;
    std::vector<std::pair<Window, bool>> pending{{x.root(), false}};
    while (!pending.empty()) {
        const auto [w, inTray] = pending.back();
        pending.pop_back();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x.display(), w, &root, &parent, &children, &count)) continue;
        for (unsigned i = 0; i < count; ++i) {
            XClassHint hint{};
            bool tray = inTray;
            if (XGetClassHint(x.display(), children[i], &hint)) {
                tray = tray || (hint.res_class && std::string(hint.res_class) == "trayer");
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            const std::vector<long> pid = x.Longs(children[i], "_NET_WM_PID");
            if (inTray && !pid.empty() && pid[0] == getpid()) found.push_back(children[i]);
            pending.push_back({children[i], tray});
        }
        if (children) XFree(children);
    }
    return found;
}

int IconCount(XClient& x) { return static_cast<int>(OurIconsInTheTray(x).size()); }

// The centre of the embedded icon on the screen, once it is shown there; (-1, -1) before.
QPoint IconCentre(XClient& x) {
    const std::vector<Window> icons = OurIconsInTheTray(x);
    if (icons.size() != 1) return {-1, -1};
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x.display(), icons[0], &a) || a.map_state != IsViewable) return {-1, -1};
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(x.display(), icons[0], x.root(), a.width / 2, a.height / 2, &rx, &ry, &child);
    return {rx, ry};
}

void Click(XClient& x, QPoint at, unsigned button, int times) {
    XTestFakeMotionEvent(x.display(), -1, at.x(), at.y(), CurrentTime);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(x.display(), button, True, CurrentTime);
        XTestFakeButtonEvent(x.display(), button, False, CurrentTime);
    }
    XFlush(x.display());
}

class Tray : public DesktopSession {
protected:
    void SetUp() override {
        DesktopSession::SetUp();
        Host().Start();
        ASSERT_TRUE(Host().Started()) << "trayer is installed by scripts/setup.sh";
        ASSERT_TRUE(WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
            << "the tray host took the tray selection";
        WriteSettings("[GENERAL]\nMinimizeToTray:=1\nAlwaysOnTop:=0\n");
    }
    // Minimises into the tray, and waits until the host has laid the icon out.
    void MinimiseToTray() {
        ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
        ASSERT_TRUE(WaitFor([&] { return IconCentre(x).x() >= 0 && dialog->TrayIconGeometry().isValid(); }))
            << "the icon is in the tray: " << IconCount(x) << " icons";
        // The host lays its icons out once they are embedded; the icon then stays put.
        QPoint at = IconCentre(x);
        ASSERT_TRUE(WaitFor([&] {
            const QPoint now = IconCentre(x);
            const bool still = now == at;
            at = now;
            return still;
        }));
        WaitFor([] { return false; }, std::chrono::milliseconds(200));
    }
    XClient x;
};
}  // namespace

TEST_F(Tray, MinimisingHidesTheWindowAndDoubleClickingTheIconRestoresIt) {
    CBaseTemplateDlg& w = Start();
    EXPECT_EQ(IconCount(x), 0) << "no icon while the window is shown";
    ASSERT_NO_FATAL_FAILURE(MinimiseToTray());
    EXPECT_EQ(w.TrayToolTip(), "Zentaro");

    Click(x, IconCentre(x), 1, 2);
    ExpectShownAgain();
    EXPECT_TRUE(WaitFor([&] { return IconCount(x) == 0; })) << "and the icon is gone";
    EXPECT_FALSE(w.TrayIconShown());
}

// The window manager's word on the window can come after it was hidden: it then unmaps an iconic
// window and takes its state away, and the toolkit, reading what is left, takes the hidden window
// for a normal one. The restore still brings it back shown.
TEST_F(Tray, ALateWordOfTheWindowManagerDoesNotKeepTheWindowMinimised) {
    CBaseTemplateDlg& w = Start();
    ASSERT_NO_FATAL_FAILURE(MinimiseToTray());
    WriteNetWmState(w.winId(), false);
    ASSERT_TRUE(WaitFor([&] { return !w.isMinimized(); })) << "the toolkit heard the late word";
    DeleteNetWmState(w.winId());

    Click(x, IconCentre(x), 1, 2);
    EXPECT_TRUE(WaitFor([&] { return Manager().Normal(); })) << "shown at the first asking: " << Manager();
    ExpectShownAgain();
    EXPECT_FALSE(w.TrayIconShown());
}

TEST_F(Tray, TheIconsMenuRestoresAndExits) {
    CBaseTemplateDlg& w = Start();
    bool finished = false;
    QObject::connect(&w, &QDialog::finished, [&] { finished = true; });
    ASSERT_NO_FATAL_FAILURE(MinimiseToTray());

    const auto choose = [&](const char* text) {
        Click(x, IconCentre(x), 3, 1);
        ASSERT_TRUE(WaitFor([&] { return w.TrayMenu()->isVisible(); }))
            << "the menu opens on a right click at " << IconCentre(x).x() << "," << IconCentre(x).y();
        QAction* item = nullptr;
        for (QAction* a : w.TrayMenu()->actions())
            if (a->text() == QString::fromUtf8(text)) item = a;
        ASSERT_NE(item, nullptr);
        const QRect place = w.TrayMenu()->actionGeometry(item);
        Click(x, w.TrayMenu()->mapToGlobal(place.center()), 1, 1);
        ASSERT_TRUE(WaitFor([&] { return !w.TrayMenu()->isVisible(); }));
    };
    ASSERT_NO_FATAL_FAILURE(choose("Restore"));
    ExpectShownAgain();
    EXPECT_TRUE(WaitFor([&] { return IconCount(x) == 0; }));

    ASSERT_NO_FATAL_FAILURE(MinimiseToTray());
    ASSERT_NO_FATAL_FAILURE(choose("Exit"));
    EXPECT_TRUE(WaitFor([&] { return finished; })) << "Exit ends the main window";
    EXPECT_TRUE(WaitFor([&] { return IconCount(x) == 0; })) << "and leaves no icon behind";
}

// The tray reports double clicks: a single one is not the double click that restores.
TEST_F(Tray, ASingleClickLeavesTheWindowInTheTray) {
    CBaseTemplateDlg& w = Start();
    ASSERT_NO_FATAL_FAILURE(MinimiseToTray());
    Click(x, IconCentre(x), 1, 1);
    WaitFor([] { return false; }, std::chrono::milliseconds(800));
    EXPECT_TRUE(Manager().Withdrawn()) << Manager();
    EXPECT_TRUE(w.isHidden());
    EXPECT_TRUE(w.TrayIconShown());
}

TEST_F(Tray, TheTrayGoingAwayBringsTheWindowBack) {
    CBaseTemplateDlg& w = Start();
    ASSERT_NO_FATAL_FAILURE(MinimiseToTray());
    Host().Stop();
    ASSERT_TRUE(WaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }));
    Advance(900);
    EXPECT_TRUE(w.isHidden()) << "not before the tray is looked at again";
    Advance(100);
    ExpectShownAgain();
    EXPECT_FALSE(w.TrayIconShown());
}

// Gone between the minimise and the hiding, the tray could never show the icon.
TEST_F(Tray, WithTheTrayGoneBeforeTheIconShowsTheWindowStaysMinimised) {
    CBaseTemplateDlg& w = Start();
    ASSERT_TRUE(WaitFor([&] { return Manager().Normal(); })) << Manager();
    w.showMinimized();
    ASSERT_TRUE(WaitFor([&] { return Manager().Iconic(); })) << Manager();
    Host().Stop();
    ASSERT_TRUE(WaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }));
    Advance(100);
    EXPECT_FALSE(WaitFor([&] { return !Manager().Iconic(); }, std::chrono::milliseconds(300)))
        << "it stays minimised: " << Manager();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMinimized());
    EXPECT_FALSE(w.TrayIconShown());
    EXPECT_EQ(IconCount(x), 0);
}
