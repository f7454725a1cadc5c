#include <fstream>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include "AppSession.h"
#include "PageRecorder.h"
#include "app/AboutDlg.h"
#include "app/ProgramOptions.h"
#include "app/TrayHosts.h"
#include "app/cycle/TimerIds.h"
#include "config/Settings.h"
#include "discovery/WindowFilters.h"
#include "platform/DebugLog.h"
#include "platform/ProgramPath.h"
#include "platform/Resources.h"
#include "support/BugReportDlg.h"

namespace {
struct Entry {
    std::string text;  // empty for a separator
    int id;
};

// Flattens a menu into text and command id, the id being read from the action's data. A separator
// becomes an empty text with id 0 whatever its action holds, so the expected lists can write it as
// {"", 0}.
std::vector<Entry> Entries(const QMenu* menu) {
    std::vector<Entry> out;
    for (const QAction* a : menu->actions())
        out.push_back(
            {a->isSeparator() ? "" : a->text().toStdString(), a->isSeparator() ? 0 : a->data().toInt()});
    return out;
}

// Both operators stand in Entry's own namespace so that argument-dependent lookup finds them from
// inside std::vector's comparison and GoogleTest's printer.
bool operator==(const Entry& a, const Entry& b) { return a.text == b.text && a.id == b.id; }
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.text << ", " << e.id << "}";
}

// Compares the raw text, so an ampersand that marks a shortcut has to be part of the name asked
// for. Gives null when nothing matches.
QAction* Item(const QMenu* menu, const std::string& text) {
    for (QAction* a : menu->actions())
        if (a->text().toStdString() == text) return a;
    return nullptr;
}

// Runs `act` against the next modal window that opens, then closes that window.
template <typename W>
bool OnNextModal(const std::function<void(W&)>& act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        W* w = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (!w) return;
        seen = true;
        act(*w);
        if (w->isVisible()) w->reject();
    });
    return seen;
}

class Menus : public AppSession {
protected:
    void TearDown() override {
        // The override outlives the dialog, so without this the next test would start with this
        // one's tray.
        OverrideTrayPresent(std::nullopt);
        AppSession::TearDown();
    }
    // Minimises the window as the minimise command does where a tray runs (the offscreen
    // platform has none), with the window manager minimising it at once: the hiding timer is armed.
    void MinimiseWithATray(CBaseTemplateDlg& w) {
        OverrideTrayPresent(true);
        // Puts the window on the simulated desktop once; a second call in the same test uses the
        // id from the first.
        if (dialog->screen.locator.ownWindow == NoWindow) PutMainWindowOnDesktop();
        w.showMinimized();
        // Set before the timer can fire, so the first look at 100 ms already finds the window
        // minimised and hides it.
        desktop.SetMinimised(dialog->screen.locator.ownWindow, true);
        // Armed by hand because several tests call this without the MinimizeToTray setting, where
        // minimising arms no timer by itself.
        loop.SetTimer(&w, TrayHideTimer, 100);
    }
    // The window manager shows the window again after a restore.
    void ManagerShows() { desktop.SetMinimised(dialog->screen.locator.ownWindow, false); }
    // Reads the file anew at each call. The text is empty if the log was never written or its path
    // was not set to this folder first.
    std::string Log() const {
        std::ifstream log(folder / "DebugLog.txt");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
    QMenu* Popup(const char* title) {
        for (QAction* a : dialog->MainMenu()->actions())
            if (a->text().toStdString() == title) return a->menu();
        return nullptr;
    }
    // An ASSERT here ends only this helper, not the calling test, so callers check the effect
    // themselves. The trigger returns only after a modal window it opened has closed.
    void Choose(const char* popup, const std::string& item) {
        QMenu* menu = Popup(popup);
        ASSERT_NE(menu, nullptr) << popup;
        QAction* action = Item(menu, item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    PageRecorder pages;
};
}  // namespace

TEST_F(Menus, TheMenuBarHoldsMenu129WithItsCommands) {
    CBaseTemplateDlg& w = Start();
    std::vector<std::string> titles;
    for (const QAction* a : w.MainMenu()->actions()) titles.push_back(a->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Options", "Rooms", "Help"}));
    EXPECT_EQ(Entries(Popup("Options")), (std::vector<Entry>{{"Program options", 32771},
                                                             {"Teach the game's look\u2026", 32800},
                                                             {"", 0},
                                                             {"Request a feature", 32772}}));
    EXPECT_EQ(Entries(Popup("Rooms")), (std::vector<Entry>{{"Pogo", 32778}}));
    EXPECT_EQ(Entries(Popup("Help")), (std::vector<Entry>{{"About Zentaro", 32774},
                                                          {"", 0},
                                                          {"Website", 32775},
                                                          {"Instructions", 32781},
                                                          {"", 0},
                                                          {"&Submit a bug report", 32777}}));
    EXPECT_EQ(
        Entries(w.TrayMenu()),
        (std::vector<Entry>{{"Restore", 32789}, {"", 0}, {"Options", 32791}, {"", 0}, {"Exit", 57665}}));
}

TEST_F(Menus, TheWindowGrowsByTheMenuAndTheSkinKeepsItsClientPlaces) {
    CBaseTemplateDlg& w = Start();
    const QRect bar = w.MainMenu()->geometry();
    ASSERT_GT(bar.height(), 0);
    EXPECT_EQ(bar.topLeft(), QPoint(0, 0));
    EXPECT_EQ(bar.width(), 227);
    // The bar's height depends on the style and fonts in use, so the expected places are the fixed
    // skin coordinates plus this offset.
    const int top = bar.height();
    EXPECT_EQ(w.size(), QSize(227, 328 + top));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "still fixed";
    EXPECT_EQ(w.display.geometry(), QRect(8, 11 + top, 211, 178));
    EXPECT_EQ(w.ShowHintButton.geometry(), QRect(11, 234 + top, 96, 33));
    EXPECT_EQ(w.CollapseButton.geometry(), QRect(120, 269 + top, 96, 33));
    EXPECT_EQ(w.SlotRect(0), (Rect{9, 307, 152, 324})) << "slots in client pixels";

    // The skin is painted below the bar: the background's first row sits at the client's top.
    const QImage shown = w.grab().toImage();
    const Bitmap background = LoadResourceBitmap(156);
    // QImage's pixel carries an alpha byte on top; the mask leaves the 24 colour bits that the
    // bitmap is compared by.
    EXPECT_EQ(shown.pixel(3, top) & 0xFFFFFFu, background.At(3, 0));
    EXPECT_EQ(shown.pixel(226, top + 327) & 0xFFFFFFu, background.At(226, 327));

    // The command toggles: the first call shrinks the client part from 328 to 96 rows and the
    // second brings it back, with the bar untouched.
    Command(CollapseControl);
    EXPECT_EQ(w.size(), QSize(227, 96 + top));
    EXPECT_EQ(w.MainMenu()->geometry(), bar);
    Command(CollapseControl);
    EXPECT_EQ(w.size(), QSize(227, 328 + top));
}

TEST_F(Menus, ProgramOptionsOkReloadsTheSettingsAndAppliesTopmost) {
    CBaseTemplateDlg& w = Start();
    ASSERT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    bool seen = false;
    // A 0 ms timer fires only once an event loop runs, which here is the loop of the modal dialog
    // opened below. It has to be queued before Choose, which blocks until the dialog is closed. If
    // another window is active the callback does nothing, `seen` stays false and the test fails.
    QTimer::singleShot(0, [&] {
        auto* options = dynamic_cast<CProgramOptions*>(QApplication::activeModalWidget());
        if (!options) return;
        seen = true;
        // Each click flips a box: topmost was on and goes off, tray was off and goes on. Nothing
        // reaches RunSettings until OK is clicked.
        qobject_cast<QAbstractButton*>(options->Control(CProgramOptions::AlwaysOnTopBox))->click();
        qobject_cast<QAbstractButton*>(options->Control(CProgramOptions::MinimizeToTrayBox))->click();
        qobject_cast<QAbstractButton*>(options->Control(CProgramOptions::OkControl))->click();
    });
    Choose("Options", "Program options");
    ASSERT_TRUE(seen);
    EXPECT_FALSE(RunSettings.AlwaysOnTop);
    EXPECT_TRUE(RunSettings.MinimizeToTray);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt holds the flags on the widget and on its native window; the window system goes by the
    // second, so both have to change.
    EXPECT_FALSE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

    // Cancel changes nothing, from the tray menu's item as from the menu bar's.
    WriteSettings("[GENERAL]\nAlwaysOnTop:=1\n");
    seen = false;
    QTimer::singleShot(0, [&] {
        auto* options = dynamic_cast<CProgramOptions*>(QApplication::activeModalWidget());
        if (!options) return;
        seen = true;
        options->reject();
    });
    Item(w.TrayMenu(), "Options")->trigger();
    ASSERT_TRUE(seen);
    // The file now says 1 while memory still holds the earlier 0, so a reload would show here as
    // true.
    EXPECT_FALSE(RunSettings.AlwaysOnTop) << "not reloaded after Cancel";
}

TEST_F(Menus, AboutRunsModallyAndEndsWithOk) {
    Start();
    // Copied out while the dialog is open, as it may be gone once Choose returns.
    std::string title;
    QTimer::singleShot(0, [&] {
        auto* about = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (!about) return;
        title = about->windowTitle().toStdString();
        about->accept();
    });
    Choose("Help", "About Zentaro");
    EXPECT_EQ(title, "About Zentaro");
}

TEST_F(Menus, PagesOpenWithTheDesktop) {
    // An installed tree: <prefix>/bin/zentaro and <prefix>/share/zentaro.
    const auto prefix = folder / "usr";
    const auto share = prefix / "share" / "zentaro";
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(share / "help");
    std::filesystem::create_directories(share / "practice");
    std::ofstream(share / "help" / "index.html") << "<html></html>";
    // Only the bin folder exists, not the program file itself: the pages are looked for relative
    // to this path.
    OverrideProgramPath((prefix / "bin" / "zentaro").string());
    // An installed program keeps its files in the user's folders: the test's own.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    Start();
    // Pages open at their real place, without the way there through the program's folder.
    const QUrl help = QUrl::fromLocalFile(QString::fromStdString((share / "help" / "index.html").string()));
    QUrl contact = help;
    contact.setFragment(QStringLiteral("questions-wishes-and-bug-reports"));
    // Where the Pogo item leads while there is no practice page: a section of the help page.
    QUrl roomsFallback = help;
    roomsFallback.setFragment(QStringLiteral("menus-and-the-tray-icon"));

    Choose("Help", "Instructions");
    Choose("Help", "Website");
    Choose("Options", "Request a feature");
    Choose("Rooms", "Pogo");
    // The page is created between two identical commands. The first opens the help section and the
    // second the new page, so the lookup is done at each command and not once at the start.
    std::ofstream(share / "practice" / "index.html") << "<html></html>";
    Choose("Rooms", "Pogo");
    const QUrl practice =
        QUrl::fromLocalFile(QString::fromStdString((share / "practice" / "index.html").string()));
    EXPECT_EQ(pages.opened, (std::vector<QUrl>{help, help, contact, roomsFallback, practice}));

    // Beside the program (a build tree) wins over the share folder.
    std::filesystem::create_directories(prefix / "bin" / "practice");
    std::ofstream(prefix / "bin" / "practice" / "index.html") << "<html></html>";
    // Both practice pages exist by now, so the one opened shows which place is searched first.
    Choose("Rooms", "Pogo");
    EXPECT_EQ(
        pages.opened.back(),
        QUrl::fromLocalFile(QString::fromStdString((prefix / "bin" / "practice" / "index.html").string())));
    // The environment belongs to the process, so later tests would otherwise keep their files
    // under this test's folder.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
}

TEST_F(Menus, BugReportWithoutAGameWindowOffersNoPicture) {
    Start();
    bool seen = false;
    std::string title;
    QTimer::singleShot(0, [&] {
        auto* report = dynamic_cast<CBugReportDlg*>(QApplication::activeModalWidget());
        if (!report) return;
        seen = true;
        title = report->windowTitle().toStdString();
        // Checked in the callback, because the dialog is sure to exist only while it runs modally.
        EXPECT_FALSE(report->PictureCheck()->isEnabled()) << "no game window, no picture";
        report->reject();
    });
    Choose("Help", "&Submit a bug report");
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, "Send Bug Report");
}

TEST_F(Menus, WithoutATrayMinimisingStaysInTheTaskBarAndSaysWhy) {
    WriteSettings("[GENERAL]\nMinimizeToTray:=1\n");
    SetDebugLogPath((folder / "DebugLog.txt").string());
    CBaseTemplateDlg& w = Start();
    // The tray is not overridden in this test, so its result depends on Qt really reporting none.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    w.showMinimized();
    Advance(1000);
    EXPECT_FALSE(TimerOn(TrayHideTimer));
    EXPECT_FALSE(w.isHidden()) << "never hidden with no way back";
    EXPECT_FALSE(w.TrayIconShown());
    EXPECT_NE(Log().find("no system tray"), std::string::npos) << Log();
    SetDebugLogPath("");
}

// Hidden before the window manager has minimised it, the window could come back minimised.
TEST_F(Menus, TheWindowGoesIntoTheTrayOnlyOnceTheWindowManagerHasMinimisedIt) {
    WriteSettings("[GENERAL]\nMinimizeToTray:=1\n");
    CBaseTemplateDlg& w = Start();
    OverrideTrayPresent(true);
    // This id's state on the simulated desktop is what decides about hiding. The showMinimized
    // call below changes only Qt's side, so the window stays visible until SetMinimised is called.
    const WindowId own = PutMainWindowOnDesktop();
    w.showMinimized();
    Advance(100);
    EXPECT_TRUE(w.isVisible()) << "not while the window manager shows it";
    EXPECT_TRUE(TimerOn(TrayHideTimer));
    Advance(400);
    EXPECT_TRUE(w.isVisible());
    desktop.SetMinimised(own, true);
    // The look at 500 ms still found the window shown and the next one is due at 550 ms, so 49 ms
    // change nothing and one more hides it.
    Advance(49);
    EXPECT_TRUE(w.isVisible());
    Advance(1);
    EXPECT_FALSE(w.isVisible()) << "looked at every 50 ms";
    EXPECT_TRUE(w.TrayIconShown());
}

TEST_F(Menus, AWindowManagerThatDoesNotMinimiseTheWindowKeepsItOutOfTheTray) {
    WriteSettings("[GENERAL]\nMinimizeToTray:=1\n");
    SetDebugLogPath((folder / "DebugLog.txt").string());
    CBaseTemplateDlg& w = Start();
    OverrideTrayPresent(true);
    const WindowId own = PutMainWindowOnDesktop();
    w.showMinimized();
    // The first look comes at 100 ms and the others every 50 ms, so the 200th falls at 100 + 199 ×
    // 50 = 10050 ms. One millisecond earlier the timer must still be armed.
    Advance(10049);
    EXPECT_TRUE(TimerOn(TrayHideTimer));
    Advance(1);
    EXPECT_FALSE(TimerOn(TrayHideTimer)) << "looked at 200 times, for 10 s";
    EXPECT_NE(Log().find("did not minimise"), std::string::npos) << Log();
    // Minimised too late: with the timer gone nobody looks any more, and the window stays in the
    // task bar.
    desktop.SetMinimised(own, true);
    Advance(1000);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMinimized()) << "minimised as usual";
    EXPECT_FALSE(w.TrayIconShown());
    SetDebugLogPath("");
}

// The window manager may show the restored window minimised: that is no minimise of the user's,
// and the window is shown again.
TEST_F(Menus, ARestoredWindowTheWindowManagerShowsMinimisedIsShownAgain) {
    WriteSettings("[GENERAL]\nMinimizeToTray:=1\n");
    SetDebugLogPath((folder / "DebugLog.txt").string());
    CBaseTemplateDlg& w = Start();
    MinimiseWithATray(w);
    Advance(100);
    ASSERT_FALSE(w.isVisible());
    Item(w.TrayMenu(), "Restore")->trigger();
    // The desktop still reports the window as minimised from the helper, and this call gives Qt
    // the same state. It looks just like a minimise by the user, which would arm the hiding timer
    // if the restore were not still being watched.
    w.setWindowState(Qt::WindowMinimized);  // the toolkit hears the manager's word
    EXPECT_FALSE(TimerOn(TrayHideTimer)) << "it does not go back into the tray";
    Advance(50);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_NE(Log().find("showed the window minimised"), std::string::npos) << Log();
    // The look after this one finds the window shown and ends the watch. Until then a minimise is
    // put down to the window manager; afterwards it arms the hiding timer again.
    ManagerShows();
    Advance(50);
    EXPECT_FALSE(TimerOn(TrayRestoreTimer)) << "shown: no more looking";
    w.showMinimized();
    EXPECT_TRUE(TimerOn(TrayHideTimer)) << "a minimise is the user's again";
    SetDebugLogPath("");
}

TEST_F(Menus, MinimisingWithoutMinimizeToTrayArmsNothing) {
    CBaseTemplateDlg& w = Start();
    w.showMinimized();
    Advance(1000);
    EXPECT_FALSE(TimerOn(TrayHideTimer));
    EXPECT_FALSE(w.isHidden());
    EXPECT_FALSE(w.TrayIconShown());
}

TEST_F(Menus, TheTrayTimerHidesTheWindowAndRestoreBringsItBack) {
    CBaseTemplateDlg& w = Start();
    // Restored within the delay, the window stays shown.
    MinimiseWithATray(w);
    Advance(50);
    // ManagerShows is not called here, so the desktop goes on reporting a minimised window. The
    // window's own restored state has to be enough to keep it out of the tray when the 100 ms are
    // over.
    w.showNormal();
    Advance(50);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.TrayIconShown());

    MinimiseWithATray(w);
    Advance(99);
    EXPECT_TRUE(w.isVisible());
    Advance(1);
    EXPECT_FALSE(TimerOn(TrayHideTimer)) << "once";
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.TrayIconShown());
    // Four monitor periods pass while the window is hidden; the status could not be set if hiding
    // stopped the timers.
    Advance(2000);
    EXPECT_EQ(Status(0), "Game Not Found") << "the cycle goes on in the tray";

    // A restore takes both the icon's id, 1, and a double click. The first two calls each get one
    // of them wrong and must leave the window hidden.
    w.OnTrayNotify(2, CBaseTemplateDlg::TrayMouse::DoubleClick);
    EXPECT_FALSE(w.isVisible()) << "another icon id does nothing";
    w.OnTrayNotify(1, CBaseTemplateDlg::TrayMouse::Other);
    EXPECT_FALSE(w.isVisible());
    w.OnTrayNotify(1, CBaseTemplateDlg::TrayMouse::DoubleClick);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.TrayIconShown());
    // Clears the minimised state the helper left on the desktop, so that this restore is complete
    // before the next round begins.
    ManagerShows();

    MinimiseWithATray(w);
    Advance(100);
    Item(w.TrayMenu(), "Restore")->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(w.TrayIconShown());
}

// The tray is looked at once a second while the window is in it.
TEST_F(Menus, ATrayGoneWhileTheWindowIsInItShowsTheWindowAgain) {
    CBaseTemplateDlg& w = Start();
    MinimiseWithATray(w);
    Advance(100);
    ASSERT_FALSE(w.isVisible());
    // The first look at the tray, 1000 ms after hiding, finds it present. The tray then goes right
    // after that look, so the loss is noticed a full second later: not at 999 ms, but at 1000.
    Advance(1000);
    EXPECT_FALSE(w.isVisible()) << "the tray is still there";
    OverrideTrayPresent(false);
    Advance(999);
    EXPECT_FALSE(w.isVisible());
    Advance(1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(w.TrayIconShown());
    EXPECT_FALSE(TimerOn(TrayWatchTimer));
}

TEST_F(Menus, OptionsFromTheTrayOpenWhileTheWindowStaysHidden) {
    CBaseTemplateDlg& w = Start();
    MinimiseWithATray(w);
    Advance(100);
    ASSERT_FALSE(w.isVisible());
    bool shownWhileHidden = false;
    QTimer::singleShot(0, [&] {
        auto* options = dynamic_cast<CProgramOptions*>(QApplication::activeModalWidget());
        if (!options) return;
        // Sampled while the dialog is open, since after reject it is no longer visible and the
        // comparison would say nothing.
        shownWhileHidden = options->isVisible() && !w.isVisible();
        options->reject();
    });
    Item(w.TrayMenu(), "Options")->trigger();
    EXPECT_TRUE(shownWhileHidden);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.TrayIconShown());
}

TEST_F(Menus, ExitFromTheTrayEndsTheDialogAndLeavesNoIcon) {
    CBaseTemplateDlg& w = Start();
    bool finished = false;
    QObject::connect(&w, &QDialog::finished, [&] { finished = true; });
    MinimiseWithATray(w);
    Advance(100);
    ASSERT_TRUE(w.TrayIconShown());
    // The dialog has to finish although its window is hidden, and the icon has to go with it, or a
    // dead icon would be left in the tray.
    Item(w.TrayMenu(), "Exit")->trigger();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(w.TrayIconShown());
}

TEST_F(Menus, ClosingTheShownWindowEndsTheDialog) {
    CBaseTemplateDlg& w = Start();
    bool finished = false;
    QObject::connect(&w, &QDialog::finished, [&] { finished = true; });
    // Closing has to end in the dialog's finished signal; merely hiding the window would leave the
    // flag false.
    w.close();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(w.TrayIconShown());
}
