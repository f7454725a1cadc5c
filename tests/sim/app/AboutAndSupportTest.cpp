/*
 * Drives the about box and the bug report dialog as a user would, and checks the files a saved
 * report leaves in the test's own folder. WithPages adds a help page to the session's folder and a
 * recorder whose `opened` list shows, in order, which addresses the dialogs asked for. None of
 * these tests starts the main window, so settings and log path are set by hand where a test needs
 * them. The last tests call the report and log helpers directly for paths that cannot be written
 * or are no regular files.
 */
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <gmock/gmock.h>

#include "AppSession.h"
#include "PageRecorder.h"
#include "app/AboutDlg.h"
#include "config/Settings.h"
#include "platform/DebugLog.h"
#include "support/BugReportDlg.h"
#include "support/BugReportFolder.h"

namespace {
// Turns dialog template units into pixels for a base unit of 6 × 13, adding half the divisor to
// round. Dlu(7, 61, 110, 11) gives x 44/4 = 11, y 797/8 = 99, width 662/4 = 165 and height 147/8 =
// 18. Width and height are rounded by themselves, not from the far edge.
QRect Dlu(int x, int y, int w, int h) {
    return QRect((x * 6 + 2) / 4, (y * 13 + 4) / 8, (w * 6 + 2) / 4, (h * 13 + 4) / 8);
}

// A file that cannot be opened gives an empty string, so comparing with non-empty text also proves
// that the file exists. Binary mode keeps line ends as written.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An installed tree in the session's folder, so the pages exist.
class WithPages : public AppSession {
protected:
    void SetUp() override {
        // The base has to run first: it empties and creates the folder the page goes into.
        AppSession::SetUp();
        std::filesystem::create_directories(folder / "help");
        // The temporary stream closes at the end of the statement, so the page is complete before
        // a dialog looks for it.
        std::ofstream(folder / "help" / "index.html") << "<html></html>";
        help = QUrl::fromLocalFile(QString::fromStdString((folder / "help" / "index.html").string()));
    }
    QUrl help;
    PageRecorder pages;
};

// Pixels of pure blue text, its smoothed edges included.
int BluePixels(const QImage& image, QRect r) {
    int n = 0;
    // QRect's bottom and right are the last pixels inside, hence `<=`.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Blue blended with white to (100, 100, 255) still counts, (128, 128, 255) no longer
            // does.
            n += c.blue() > 200 && c.red() < 120 && c.green() < 120;
        }
    }
    return n;
}
}  // namespace

TEST_F(WithPages, AboutShowsTemplate100WithTwoBlueLinks) {
    CAboutDlg about;
    about.show();
    EXPECT_EQ(about.windowTitle().toStdString(), "About Zentaro");
    // 237 × 140 units come to 356 × 228 pixels.
    EXPECT_EQ(about.size(), Dlu(0, 0, 237, 140).size());
    std::vector<std::string> texts;
    for (const QLabel* label : about.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
    EXPECT_THAT(texts, ::testing::Contains("Zentaro 1.3 - Pogo version"));
    EXPECT_THAT(texts, ::testing::Contains("Contact"));
    EXPECT_THAT(texts, ::testing::Contains("Website"));
    EXPECT_EQ(texts.size(), 6u) << "name, three notices, two headings";
    const QList<QPushButton*> buttons = about.findChildren<QPushButton*>();
    // ASSERT, not EXPECT, because the lines below index the list.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text().toStdString(), "OK");
    EXPECT_EQ(buttons[0]->geometry(), Dlu(180, 7, 50, 14));
    EXPECT_TRUE(buttons[0]->isDefault());

    EXPECT_EQ(about.WebsiteLinkRect(), Dlu(141, 61, 89, 11));
    EXPECT_EQ(about.SupportLinkRect(), Dlu(7, 61, 110, 11));
    // The links are not among the six labels, so their text is looked for in the painted image.
    const QImage shown = about.grab().toImage();
    EXPECT_GT(BluePixels(shown, about.WebsiteLinkRect()), 10);
    EXPECT_GT(BluePixels(shown, about.SupportLinkRect()), 10);
    // Covers the rows from 0 to just above the links. Without this check, a dialog with blue
    // everywhere would pass the two before it.
    EXPECT_EQ(BluePixels(shown, QRect(0, 0, about.width(), about.WebsiteLinkRect().top())), 0);
}

TEST_F(WithPages, TheLinksShowTheHandAndOpenTheirPages) {
    CAboutDlg about;
    about.show();
    const QRect site = about.WebsiteLinkRect();
    const QRect support = about.SupportLinkRect();
    // The points probe the edges: topLeft and bottomRight are the outermost pixels still inside a
    // link, and one pixel up and left of topLeft is outside. The last point returns to a link
    // after two misses, so the cursor must change both ways.
    const struct {
        QPoint at;
        bool hand;
    } moves[] = {{site.center(), true},         {support.topLeft(), true},
                 {support.bottomRight(), true}, {site.topLeft() - QPoint(1, 1), false},
                 {QPoint(5, 5), false},         {site.bottomRight(), true}};
    for (const auto& m : moves) {
        QTest::mouseMove(&about, m.at);
        // Sent directly as well, so the dialog gets a move to exactly this point with no button
        // held, whatever mouseMove delivered.
        QMouseEvent move(QEvent::MouseMove, QPointF(m.at), QPointF(about.mapToGlobal(m.at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&about, &move);
        EXPECT_EQ(about.cursor().shape(), m.hand ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << m.at.x() << "," << m.at.y();
    }
    QTest::mouseClick(&about, Qt::LeftButton, Qt::NoModifier, site.center());
    QTest::mouseClick(&about, Qt::LeftButton, Qt::NoModifier, support.center());
    // A click beside the links must open nothing; the comparison with exactly two addresses below
    // would show a third.
    QTest::mouseClick(&about, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QUrl contact = help;
    contact.setFragment(QStringLiteral("questions-wishes-and-bug-reports"));
    EXPECT_EQ(pages.opened, (std::vector<QUrl>{help, contact}));
}

TEST_F(WithPages, ABugReportIsSavedAsOneFolderAndOffersTheFolderAndAMail) {
    WriteSettings("[SPEED]\nPlaySpeed:=7\n");
    // Loaded by hand, as no main window runs its start-up here. The report is later checked for
    // both the loaded value and a copy of the file.
    LoadSettings();
    // The log path is process-wide, so it is set back at the end of the test.
    SetDebugLogPath((folder / "DebugLog.txt").string());
    DebugLog("first line");
    DebugLog("last line");
    Bitmap picture(4, 3, 0x00FF8000u);
    CBugReportDlg report("hlpmenu", picture);
    report.show();
    EXPECT_EQ(report.windowTitle().toStdString(), "Send Bug Report");
    EXPECT_TRUE(report.PictureCheck()->isEnabled());
    EXPECT_FALSE(report.PictureCheck()->isChecked()) << "only if the user agrees";
    report.Description()->setPlainText(QStringLiteral("The hint pointed at the wrong box."));
    // Ticks the box that starts unticked, which is the user's consent to the picture.
    report.PictureCheck()->click();
    report.SaveButton()->click();

    const std::filesystem::path saved = report.SavedFolder();
    ASSERT_FALSE(saved.empty()) << report.Outcome()->text().toStdString();
    EXPECT_EQ(saved.parent_path(), folder) << "beside the program";
    // Searching backwards from position 0 can match only at the start, so 0 means the name begins
    // with the prefix.
    EXPECT_EQ(saved.filename().string().rfind("bug-report-", 0), 0u);
    const std::string text = Slurp(saved / "report.txt");
    EXPECT_NE(text.find("Zentaro 1.3"), std::string::npos) << text;
    EXPECT_NE(text.find("hlpmenu"), std::string::npos);
    EXPECT_NE(text.find("The hint pointed at the wrong box."), std::string::npos);
    EXPECT_NE(text.find("PlaySpeed 7"), std::string::npos);
    // The settings file must arrive byte for byte, unlike report.txt, which is only searched for
    // phrases.
    EXPECT_EQ(Slurp(saved / "Marlozo.ini"), "[SPEED]\nPlaySpeed:=7\n");
    EXPECT_EQ(Slurp(saved / "DebugLog-end.txt"), "first line\nlast line\n");
    EXPECT_TRUE(std::filesystem::exists(saved / "game-window.bmp"));
    EXPECT_NE(report.Outcome()->text().toStdString().find(saved.string()), std::string::npos);

    EXPECT_FALSE(report.SaveButton()->isVisible());
    report.OpenFolderButton()->click();
    report.MailButton()->click();
    // The order of the two clicks fixes which entry is the folder and which the mail.
    ASSERT_EQ(pages.opened.size(), 2u);
    EXPECT_EQ(pages.opened[0], QUrl::fromLocalFile(QString::fromStdString(saved.string())));
    EXPECT_EQ(pages.opened[1].scheme().toStdString(), "mailto");
    const QString body =
        QUrlQuery(pages.opened[1]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.contains(QStringLiteral("The hint pointed at the wrong box.")));
    EXPECT_TRUE(body.contains(QString::fromStdString(saved.string())));
    SetDebugLogPath("");
}

TEST_F(WithPages, WithoutConsentTheReportHoldsNoPicture) {
    CBugReportDlg report("hlpmenu", Bitmap(4, 3, 0));
    report.show();
    report.SaveButton()->click();
    ASSERT_FALSE(report.SavedFolder().empty());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(report.SavedFolder()) / "game-window.bmp"));
    // A second report of the same second gets a folder of its own.
    CBugReportDlg again("hlpmenu", Bitmap{});
    again.show();
    again.SaveButton()->click();
    EXPECT_NE(again.SavedFolder(), report.SavedFolder());
    // Needed beside the inequality, which a failed second save with an empty folder name would
    // also satisfy.
    EXPECT_FALSE(again.SavedFolder().empty());
}

TEST_F(WithPages, AReportThatCannotBeWrittenSaysSoAndLeavesNothing) {
    BugReportInput input;
    input.description = "x";
    std::string error;
    // A regular file stands where a folder would be needed, so creating anything below it fails
    // even for a user whom permission bits would not stop.
    std::ofstream(folder / "a-file") << "";
    EXPECT_EQ(SaveBugReport(input, (folder / "a-file" / "below").string(), error), "");
    EXPECT_FALSE(error.empty());
}

TEST_F(WithPages, ASettingsFileOrLogThatIsNoRegularFileIsLeftOutWithoutWaiting) {
    // Opening a FIFO for reading normally blocks until someone writes. Nobody does here, so a
    // plain read would hang the test; that the calls return at all is part of what is checked.
    ASSERT_EQ(mkfifo((folder / "Marlozo.ini").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((folder / "log-fifo").c_str(), 0644), 0);
    EXPECT_EQ(TailOfFile((folder / "log-fifo").string(), 100), "");
    BugReportInput input;
    input.description = "x";
    std::string error;
    // The unusable settings file is left out, yet the report itself must still be saved.
    const std::filesystem::path saved = SaveBugReport(input, folder.string(), error);
    ASSERT_FALSE(saved.empty()) << error;
    EXPECT_TRUE(std::filesystem::exists(saved / "report.txt"));
    EXPECT_FALSE(std::filesystem::exists(saved / "Marlozo.ini"));
}

TEST(LogTail, KeepsWholeLinesFromTheEnd) {
    // The process id keeps runs at the same time from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("zen_tail_" + std::to_string(::getpid()));
    std::ofstream(path) << "alpha\nbeta\ngamma\n";
    EXPECT_EQ(TailOfFile(path.string(), 100), "alpha\nbeta\ngamma\n");
    // The file has 17 bytes. The last 8 are "a\ngamma\n", which begin inside "beta", so that
    // remainder goes.
    EXPECT_EQ(TailOfFile(path.string(), 8), "gamma\n") << "the cut line is dropped";
    // The last 11 bytes begin exactly at "beta", so a line that is whole must not be dropped as if
    // it were cut.
    EXPECT_EQ(TailOfFile(path.string(), 11), "beta\ngamma\n");
    EXPECT_EQ(TailOfFile("/nonexistent-folder/DebugLog.txt", 8), "");
    std::filesystem::remove(path);
}
