// The tray icon with a real tray host (trayer) on the test's X server.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "DesktopSession.h"
// Last: Xlib's macros (None, Bool, Status) would clash with Qt's and gtest's names.
#include "XClient.h"
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {
// The tray host, started for the test and stopped after it.
class TrayHost {
public:
    TrayHost() {
        char* argv[] = {const_cast<char*>("trayer"), const_cast<char*>("--edge"), const_cast<char*>("top"),
                        const_cast<char*>("--align"), const_cast<char*>("right"),
                        const_cast<char*>("--widthtype"), const_cast<char*>("pixel"), const_cast<char*>("--width"),
                        const_cast<char*>("120"), const_cast<char*>("--height"), const_cast<char*>("24"), nullptr};
        if (posix_spawnp(&pid_, "trayer", nullptr, nullptr, argv, environ) != 0) pid_ = 0;
    }
    ~TrayHost() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

// Windows of this process inside the tray host's panel (its WM_CLASS class is "trayer"):
// the embedded icon.
int OurIconsInTheTray(XClient& x) {
    int found = 0;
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
            if (inTray && !pid.empty() && pid[0] == getpid()) ++found;
            pending.push_back({children[i], tray});
        }
        if (children) XFree(children);
    }
    return found;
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
        ASSERT_TRUE(host.Started()) << "trayer is installed by scripts/setup.sh";
        ASSERT_TRUE(WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
            << "the tray host took the tray selection";
        WriteSettings("[GENERAL]\nMinimizeToTray:=1\nAlwaysOnTop:=0\n");
    }
    // Minimises as the window manager's button would, and lets the 100 ms timer run.
    void MinimiseToTray(CBaseTemplateDlg& w) {
        w.showMinimized();
        ASSERT_TRUE(WaitFor([&] { return w.isMinimized(); }));
        Advance(100);
        ASSERT_TRUE(w.isHidden());
        ASSERT_TRUE(WaitFor([&] { return OurIconsInTheTray(x) == 1 && w.TrayIconGeometry().isValid(); }))
            << "the icon is in the tray: " << OurIconsInTheTray(x) << " icons, geometry "
            << w.TrayIconGeometry().width() << "x" << w.TrayIconGeometry().height();
        QApplication::processEvents();
    }
    TrayHost host;
    XClient x;
};
}  // namespace

TEST_F(Tray, MinimisingHidesTheWindowAndDoubleClickingTheIconRestoresIt) {
    CBaseTemplateDlg& w = Start();
    EXPECT_EQ(OurIconsInTheTray(x), 0) << "no icon while the window is shown";
    MinimiseToTray(w);
    EXPECT_EQ(w.TrayToolTip(), "Zentaro");

    Click(x, w.TrayIconGeometry().center(), 1, 2);
    EXPECT_TRUE(WaitFor([&] { return w.isVisible() && !w.isMinimized(); })) << "restored";
    EXPECT_TRUE(WaitFor([&] { return OurIconsInTheTray(x) == 0; })) << "and the icon is gone";
    EXPECT_FALSE(w.TrayIconShown());
}

TEST_F(Tray, TheIconsMenuRestoresAndExits) {
    CBaseTemplateDlg& w = Start();
    bool finished = false;
    QObject::connect(&w, &QDialog::finished, [&] { finished = true; });
    MinimiseToTray(w);

    const auto choose = [&](const char* text) {
        Click(x, w.TrayIconGeometry().center(), 3, 1);
        ASSERT_TRUE(WaitFor([&] { return w.TrayMenu()->isVisible(); })) << "the menu opens on a right click";
        QAction* item = nullptr;
        for (QAction* a : w.TrayMenu()->actions())
            if (a->text() == QString::fromUtf8(text)) item = a;
        ASSERT_NE(item, nullptr);
        const QRect place = w.TrayMenu()->actionGeometry(item);
        Click(x, w.TrayMenu()->mapToGlobal(place.center()), 1, 1);
        ASSERT_TRUE(WaitFor([&] { return !w.TrayMenu()->isVisible(); }));
    };
    choose("Restore");
    EXPECT_TRUE(WaitFor([&] { return w.isVisible(); }));
    EXPECT_TRUE(WaitFor([&] { return OurIconsInTheTray(x) == 0; }));

    MinimiseToTray(w);
    choose("Exit");
    EXPECT_TRUE(WaitFor([&] { return finished; })) << "Exit ends the main window";
    EXPECT_TRUE(WaitFor([&] { return OurIconsInTheTray(x) == 0; })) << "and leaves no icon behind";
}
