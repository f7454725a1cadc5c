/*
 * Checks the bug report window against a real desktop session: that the desktop finds it by class
 * and title while it is open, and that monitoring stands still for that time. Window changes are
 * awaited with WaitFor, while the monitor's time is moved on by Advance.
 */
#include <QApplication>

#include "DesktopSession.h"
#include "platform/Platform.h"
#include "support/BugReportDlg.h"

using BugReportWindow = DesktopSession;

TEST_F(BugReportWindow, IsATopLevelWindowOfClassLibBRDlgThatTheDesktopFinds) {
    CBugReportDlg report("hlpmenu", Bitmap{});
    report.show();
    const WindowId id = static_cast<WindowId>(report.winId());
    // Found among the top-level windows the window manager lists.
    ASSERT_TRUE(WaitFor([&] { return desktop->FindTopLevel("libBRDlg", "Send Bug Report") == id; }));
    EXPECT_EQ(desktop->ClassName(id), "libBRDlg");
    report.close();
    EXPECT_TRUE(WaitFor([&] { return desktop->FindTopLevel("libBRDlg", "Send Bug Report") == NoWindow; }));
}

TEST_F(BugReportWindow, MonitoringPausesWhileItIsOpen) {
    CBaseTemplateDlg& w = Start();
    auto report = std::make_unique<CBugReportDlg>("hlpmenu", Bitmap{});
    report->show();
    ASSERT_TRUE(WaitFor([&] { return desktop->FindTopLevel("libBRDlg", "Send Bug Report") != NoWindow; }));
    // The report is confirmed open before time moves, so these 2000 ms pass wholly under the
    // pause.
    Advance(2000);
    EXPECT_EQ(w.StatusText(0), "") << "the monitor tick did nothing";
    // Destroying the report, not just hiding it, must end the pause.
    report.reset();
    ASSERT_TRUE(WaitFor([&] { return desktop->FindTopLevel("libBRDlg", "Send Bug Report") == NoWindow; }));
    Advance(500);
    EXPECT_EQ(w.StatusText(0), "Game Not Found") << "it resumes at the next tick";
}
