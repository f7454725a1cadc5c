/*
 * Drives the window that teaches Zentaro a new look the way a player would, on the simulated
 * desktop: a screen with known contents is composed, handed to the window or shown as the game,
 * then taught by clicks, keys and typed digits. What came of it is read back from the window's
 * reports and guide, from the look it holds unsaved, and from the look folders on disk. The
 * fixture points XDG_DATA_HOME into the test's own folder, so saved looks land there. A call that
 * opens a modal window blocks until that window closes, so whatever is to answer it is queued on a
 * Qt timer beforehand. Captures and countdowns wait for the virtual clock, which moves when a test
 * calls Advance.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "AppSession.h"
#include "SimGame.h"
#include "app/TeachLookDlg.h"
#include "app/analyse/Analyse.h"
#include "app/cycle/TimerIds.h"
#include "fixtures/FileFaults.h"
#include "fixtures/GameScreens.h"
#include "fixtures/ValuePrinters.h"
#include "game/Look.h"
#include "game/LookChoice.h"
#include "game/LookFolder.h"
#include "game/LookInUse.h"
#include "game/LookShare.h"
#include "imaging/DeviceScale.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "ui/QtBitmap.h"
#include "ui/SkinLayout.h"

namespace {

// The centre of the anchor in most composed screens. It differs from where a layout starts, a
// quarter into the picture, (275, 215) for one of 1100 x 860, so a test that reaches it has really
// aligned the layout.
constexpr Point Origin{300, 300};

// A board of another look: its anchor and the label ending in E shaded past every tolerance of
// the reading, so that Zentaro's own pictures find nothing on it.
GameScreenSpec OtherLookBoard() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = Origin;
    // Element 3 is the one read with picture 181. When it is recognised, it gives the X at index 3
    // of the signature "...X..........".
    spec.elements[3] = Shows::First;
    // Four different digits, so teaching this one screen gives the layout number's 2, 3, 4 and 5
    // and leaves its 1 missing, which the guide's test counts on.
    spec.layoutNumber = 2345;
    spec.anchorChange.shade = 90;
    spec.changes[3].shade = 90;
    return spec;
}

// The pixels that teaching should cut for a picture centred there: the built-in picture of that id
// gives the size, and the region's last column and row are included, hence the - 1. A picture 17
// wide centred on x = 300 starts at 300 - 8 = 292 and ends at 308.
Bitmap Cut(const Bitmap& screen, Point centre, int id) {
    const Bitmap builtIn = BuiltInTemplate(id);
    const Point tl{centre.x - builtIn.width / 2, centre.y - builtIn.height / 2};
    return CopyBitmapRegion(screen, tl.x, tl.y, tl.x + builtIn.width - 1, tl.y + builtIn.height - 1);
}

// A screen of the practice page's second look, none of whose pictures is Zentaro's own.
GameScreenSpec LookTwo(ScreenKind kind, int anchorPicture, Point origin) {
    // The anchor picture is an index into the forms of that kind of screen, not a picture id: for
    // the question screen 0 shows picture 170 and 1 shows 173.
    GameScreenSpec spec;
    spec.kind = kind;
    spec.origin = origin;
    spec.anchorPicture = anchorPicture;
    spec.pictures = PracticeLookPictures();
    return spec;
}

void Click(QWidget* w, Point at) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(at.x, at.y)); }

// Finds a button by its exact text, mnemonic "&" included, and gives null when there is none. Some
// labels change with the window's state ("Teach this screen" or "Teach these screens"), so finding
// one also tells which state the window is in.
QPushButton* Button(QWidget& parent, const QString& text) {
    for (QPushButton* b : parent.findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

// A press, one move straight to the end and a release. sendEvent delivers each before it returns,
// so the layout can be checked on the next line. The move names no button of its own but reports
// the left one as held; the release names the left one and reports none held.
void Drag(QWidget* w, QPoint from, QPoint to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Answers the next file dialog with `path` as a player does: the path typed in its name field, then
// Save or Open. A dialog that does not take it within 500 tries is cancelled, so that the test
// fails rather than waits for good.
void AnswerFileDialog(const std::string& path) {
    // Has to be called before the click that opens the dialog: that click returns once the dialog
    // has closed, and until then the timer fires from the dialog's own event loop.
    auto* poll = new QTimer;
    // Shared rather than captured as a plain int, because what a lambda captures by value is const
    // inside it.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, ticks] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks before the dialog has opened are not counted, so the limit measures only the time
        // a dialog stays open: 500 tries of 10 ms, about 5 seconds.
        if (!dialog) return;
        if (++*ticks > 500) {
            dialog->reject();
            poll->deleteLater();
            return;
        }
        // Typed in its name field: selectFile leaves alone a field that has the focus.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Comes after the count, so a dialog that never shows a name field is cancelled at the
        // limit as well.
        if (!name) return;
        name->setText(QString::fromStdString(path));
        // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so
        // the file dialog's own version still runs, with its checks of the typed path.
        static_cast<QDialog*>(dialog)->accept();
        // A dialog that is still open has not taken the path, so the next tick tries again. Once
        // it has closed the poll has to go, or it would answer the following file dialog with this
        // path too.
        if (!dialog->isVisible()) poll->deleteLater();
    });
    poll->start(10);
}

// Gives each test a data folder of its own, below the session's folder, so that looks saved by one
// test are not found by another or mixed with the player's.
class TeachLook : public AppSession {
protected:
    void SetUp() override {
        // The base class goes first, because the path set below is built from its folder.
        AppSession::SetUp();
        const char* data = std::getenv("XDG_DATA_HOME");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        savedData_ = data ? std::optional<std::string>(data) : std::nullopt;
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    }
    void TearDown() override {
        // A variable that was unset is unset again rather than set to an empty text, since a
        // program can tell the two apart.
        if (savedData_)
            setenv("XDG_DATA_HOME", savedData_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        AppSession::TearDown();
    }
    // Empty when the variable was not set at the start of the test.
    std::optional<std::string> savedData_;
};

}  // namespace

// Takes one look through its whole life by hand: taught, checked, saved, read back from disk, and
// used to read the very picture that the built-in pictures could not read.
TEST_F(TeachLook, AlignPlaceTypeSaveAndReadBack) {
    const Bitmap screen = ComposeGameScreen(OtherLookBoard());
    ASSERT_FALSE(AnalysePicture(screen).located) << "Zentaro's own look finds nothing on this board";
    CTeachLookDlg teach(NoWindow);
    Look inUse;
    teach.OnLookSaved([&](const Look& saved) { inUse = saved; });
    teach.show();
    teach.UsePicture(screen);
    EXPECT_NE(teach.ProposalText().find("does not recognise"), std::string::npos) << teach.ProposalText();
    teach.ChooseScreen(ScreenKind::Board);
    ASSERT_EQ(teach.Layout().selected, 168) << "the board's first anchor is placed first";

    // The layout is dragged near the anchor and nudged onto it by one pixel.
    TeachCanvas* canvas = teach.Canvas();
    const Point start = teach.Layout().origin;
    // Pressing on the layout's own origin makes the pointer's end the new origin: it lands on
    // (299, 300), and the Right key then adds the one pixel still lacking.
    Drag(canvas, QPoint(start.x, start.y), QPoint(Origin.x - 1, Origin.y));
    EXPECT_EQ(teach.Layout().origin, (Point{Origin.x - 1, Origin.y}));
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(teach.Layout().origin, Origin);

    // The label ending in E is clicked where it shows.
    const Point label = ElementPictureCentre(OtherLookBoard(), 3);
    // Selecting the picture first makes the click on the canvas place this one, and the click also
    // ticks it for teaching.
    teach.SelectPicture(181);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(label.x, label.y));
    EXPECT_TRUE(teach.Layout().chosen.count(181));
    QTest::keyClicks(teach.NumberField("layout"), "2345");

    Button(teach, "Teach this screen")->click();
    // Each line of the report holds a verdict, what was expected and, after the colon, what was
    // read back. The anchor's line therefore names the same place twice when the cut picture is
    // found where the layout put it.
    const std::string report = teach.CheckReport();
    EXPECT_NE(report.find("right  screen board: board"), std::string::npos) << report;
    EXPECT_NE(report.find("right  anchor at (300, 300): (300, 300)"), std::string::npos) << report;
    EXPECT_NE(report.find("right  element 3: found"), std::string::npos) << report;
    EXPECT_NE(report.find("right  the layout 2345: 2345"), std::string::npos) << report;

    teach.LookNameField()->setText("board-only");
    Button(teach, "Save")->click();
    EXPECT_NE(teach.SaveReport().find("Saved in"), std::string::npos) << teach.SaveReport();

    std::vector<std::string> problems;
    // Read from the folder and not taken from the window, so that writing and reading a look are
    // covered along with the teaching.
    const Look saved =
        ReadLookFolder((folder / "data" / "zentaro" / "looks" / "board-only").string(), problems);
    EXPECT_TRUE(problems.empty());
    // The anchor and the one label ticked; pictures that were merely laid out are not cut.
    ASSERT_EQ(saved.pictures.size(), 2u);
    EXPECT_EQ(saved.pictures.at(168).pixels, Cut(screen, Origin, 168).pixels);
    EXPECT_EQ(saved.pictures.at(181).pixels, Cut(screen, label, 181).pixels);
    std::string layout;
    for (const LookDigit& d : saved.digits)
        layout += d.glyphSet == GlyphSetId::LayoutNumber ? std::string(1, d.character) : "";
    EXPECT_EQ(layout, "2345");
    EXPECT_EQ(LoadLookChoice(), "board-only");
    // Reads with the look handed to the OnLookSaved callback, not the one read from disk, so this
    // also shows that the callback received the complete look.
    const AnalyseResult read = AnalysePicture(screen, MakeLookInUse(inUse));
    EXPECT_TRUE(read.located) << "the look saved is the look in use";
    EXPECT_EQ(read.signature, "...X..........");
}

// Three saves that have to fail, each for its own reason, after which the disk must hold exactly
// what it held before.
TEST_F(TeachLook, AFailedSaveSaysSoAndKeepsWhatWasThere) {
    namespace fs = std::filesystem;
    const fs::path looks = folder / "data" / "zentaro" / "looks";
    fs::create_directories(looks);
    // A plain file sits where the look's folder would have to be made.
    std::ofstream(looks / "taken") << "not a folder";
    const fs::path papers = folder / "papers";
    // With the file beside it this folder has two entries, which the report counts as "holiday"
    // and 1 more.
    fs::create_directories(papers / "holiday");
    std::ofstream(papers / "report.odt") << "the report";
    std::ofstream(papers / "holiday" / "beach.txt") << "sand";
    Look mine;
    // An earlier look with one picture. The last case tries to save over it and it has to survive.
    mine.pictures[157] = BuiltInTemplate(157);
    std::string why;
    ASSERT_TRUE(WriteLookFolder(mine, (looks / "mine").string(), why)) << why;

    CTeachLookDlg teach(NoWindow);
    teach.UsePicture(ComposeGameScreen(OtherLookBoard()));
    const struct {
        std::string name;
        std::string report;
        bool diskFull = false;
    } cases[] = {
        {"taken",
         "Not saved: " + (looks / "taken").string() + " is not a folder. Nothing there was changed."},
        {papers.string(),
         "Not saved: " + papers.string() +
             " is neither empty nor a look: it holds \"holiday\" and 1 more and no look.txt; a "
             "look is saved in a new or empty folder, or over a look. Nothing there was changed."},
        // Writing fails as on a full disk: the look saved before stays.
        {"mine", "Not saved: ", true},
    };
    for (const auto& c : cases) {
        teach.LookNameField()->setText(QString::fromStdString(c.name));
        // Made anew in each round and gone at its end, so the limit is in force for this Save and
        // its report but not for the directory checks after the loop.
        std::optional<FileSizeLimit> full;
        if (c.diskFull) full.emplace(16);
        // Called directly: nothing has been taught here, and the Save button stays disabled until
        // there is a change.
        EXPECT_FALSE(teach.Save()) << c.name;
        EXPECT_NE(teach.SaveReport().find(c.report), std::string::npos) << teach.SaveReport();
    }
    // Reads the report of the last round, so the case that overwrites "mine" has to stay last in
    // the table.
    EXPECT_NE(teach.SaveReport().find("The look as it was is kept."), std::string::npos)
        << teach.SaveReport();
    // A failed save must not make its name the chosen look either.
    EXPECT_EQ(LoadLookChoice(), "");
    EXPECT_TRUE(fs::is_regular_file(looks / "taken"));
    EXPECT_TRUE(fs::is_regular_file(looks / "mine" / "157.bmp"));
    // Directory iteration has no fixed order, hence the sort before comparing. The looks are
    // listed by bare name and the papers by their path below the test's folder; a half-written
    // folder left in either would show up as an extra name.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(looks)) names.push_back(entry.path().filename().string());
    for (const auto& entry : fs::recursive_directory_iterator(papers))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mine", "papers/holiday", "papers/holiday/beach.txt",
                                               "papers/report.odt", "taken"}));
}

// The look goes out through one window and comes in through another, so everything the second one
// saves has travelled through the shared file.
TEST_F(TeachLook, ALookIsExportedAsOneFileAndImportedUnderItsNameForSaveToKeep) {
    namespace fs = std::filesystem;
    const fs::path looks = folder / "data" / "zentaro" / "looks";
    Look mine;
    // A one-colour picture and a made-up glyph are enough, because this test compares files and
    // never reads a game screen with them.
    mine.pictures[157] = Bitmap(11, 11, Rgb32(5, 50, 150));
    mine.pictureTaught[157] = "2026-12-13T10:00:00";
    mine.digits = {LookDigit{GlyphSetId::Score, '7', {{2, 5, 1}, {7, 1}}, "2026-12-13T10:01:00"}};
    std::string why;
    ASSERT_TRUE(WriteLookFolder(mine, (looks / "mine").string(), why)) << why;
    const std::string shared = (folder / "from-a-friend.zlook").string();
    {
        // This window starts with the look already in use, given as the last argument. It ends
        // with the block, before the importing window is made without any look.
        CTeachLookDlg teach(NoWindow, nullptr, {}, {}, mine);
        teach.show();
        AnswerFileDialog(shared);
        Button(teach, "&Export\u2026")->click();
        EXPECT_EQ(teach.SaveReport(), "Exported to " + shared + ": 1 pictures, 1 digits.");
    }

    CTeachLookDlg teach(NoWindow);
    Look readWith;
    teach.OnLookSaved([&](const Look& saved) { readWith = saved; });
    teach.show();
    const std::string bad = (folder / "bad.zlook").string();
    // Starts like a shared look but carries a file name that no look has. The import has to be
    // refused as a whole, leaving the pending look empty.
    std::ofstream(bad, std::ios::binary) << "Zentaro look 1\nnotes.txt 2\nhi\nend\n";
    AnswerFileDialog(bad);
    Button(teach, "&Import\u2026")->click();
    EXPECT_EQ(teach.SaveReport(), "Not imported: " + bad +
                                      ": \"notes.txt\" is none of a look's files (look.txt, or <id>.bmp of a "
                                      "picture Zentaro reads). Nothing was changed.");
    EXPECT_TRUE(teach.PendingLook().Empty());

    AnswerFileDialog(shared);
    Button(teach, "&Import\u2026")->click();
    EXPECT_EQ(teach.SaveReport(),
              "Imported " + shared + ": 1 pictures, 1 digits. Save keeps it as the look from-a-friend.");
    // The name offered is the file's name without its extension, so from-a-friend.zlook becomes
    // from-a-friend.
    EXPECT_EQ(teach.LookNameField()->text().toStdString(), "from-a-friend");
    EXPECT_FALSE(fs::exists(looks / "from-a-friend")) << "nothing is written before Save";
    Button(teach, "Save")->click();
    // Compared byte for byte: export, import and save together have to reproduce both files of the
    // original folder exactly.
    for (const std::string name : {"157.bmp", "look.txt"}) {
        std::ifstream a(looks / "mine" / name, std::ios::binary),
            b(looks / "from-a-friend" / name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
                  std::string(std::istreambuf_iterator<char>(b), {}))
            << name;
    }
    EXPECT_EQ(LoadLookChoice(), "from-a-friend");
    EXPECT_EQ(readWith.digits, mine.digits) << "the game is read with the look saved";
}

TEST_F(TeachLook, APictureIsTakenOnceTheWindowHasSteppedAsideAndTheCountdownRunOut) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = Origin;
    const WindowId game = AddGameWindow(desktop, ComposeGameScreen(spec));
    CTeachLookDlg teach(game);
    teach.show();
    Button(teach, "Take it in 3 seconds")->click();
    EXPECT_FALSE(teach.isVisible()) << "out of the game's way";
    // The two steps bracket the moment of capture: nothing yet after 3200 ms, taken by 3400 ms. It
    // comes later than the bare 3000 ms of the countdown.
    Advance(3200);
    EXPECT_TRUE(teach.Layout().picture.IsNull());
    Advance(200);
    EXPECT_TRUE(teach.isVisible());
    ASSERT_FALSE(teach.Layout().picture.IsNull());
    EXPECT_NE(teach.ProposalText().find("reads this picture as the board screen"), std::string::npos)
        << teach.ProposalText();
    EXPECT_EQ(teach.Layout().origin, Origin) << "window coordinates of the game's window";
}

// The teaching window and the main window both read pictures. This test checks that the first does
// not disturb the second, and that the second still gets its timer ticks while a modal window is
// open.
TEST_F(TeachLook, TheMainWindowGoesOnMonitoringWhileTheWindowIsOpen) {
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start();
    ASSERT_TRUE(AdvanceUntil([&] { return Status(0) == "Monitoring game..."; }, 2000));
    const std::string board = w.display.CurrentSignature();
    ASSERT_NE(board, "");
    // Index 9 is the position that turns to X on the end-of-game screen. It has to be clear on the
    // board, or the wait for it below would prove nothing.
    ASSERT_EQ(board[9], '.');
    // A failed ASSERT inside the lambda leaves only the lambda, and a lambda that never ran would
    // report nothing at all. The flag is set at the end of the checks so that the test notices
    // both.
    bool checked = false;
    // Queued before the command below, which does not return while the window is open. The timer
    // fires once the window's event loop runs.
    QTimer::singleShot(0, [&] {
        auto* teach = dynamic_cast<CTeachLookDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(teach, nullptr) << "the teaching window runs modally";
        // The teaching window's own picture and its check of it leave the main reading alone.
        teach->UsePicture(ComposeGameScreen(EndOfGameSpec(950, 12)));
        EXPECT_EQ(w.display.CurrentSignature(), board);
        game.ShowEndOfGame();
        EXPECT_TRUE(AdvanceUntil([&] { return w.display.CurrentSignature()[9] == 'X'; }, 2000))
            << "a tick read the end of the game";
        EXPECT_EQ(Status(0), "Monitoring game...");
        EXPECT_TRUE(TimerOn(MonitorTimer));
        game.ShowBoard();
        EXPECT_TRUE(AdvanceUntil([&] { return w.display.CurrentSignature() == board; }, 2000))
            << "and the board again";
        EXPECT_EQ(Status(0), "Monitoring game...");
        checked = true;
        // Ends the modal loop, so that the command can return to the test.
        teach->reject();
    });
    Command(32800);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(w.screen.IsLocated()) << "the reading went on";
}

// Qt's QDialog::exec returns as soon as the dialog is hidden. A window that hides to uncover the
// game must not let the menu command end that way, nor leave the main window open to clicks
// meanwhile.
TEST_F(TeachLook, RunFromTheMenuItStaysOpenWhileItStepsAsideAndTheMainWindowTakesNoClick) {
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start();
    ASSERT_TRUE(AdvanceUntil([&] { return Status(0) == "Monitoring game..."; }, 2000));
    bool back = false;
    QTimer::singleShot(0, [&] {
        // A QPointer turns null when the dialog is destroyed, so the later step can tell a window
        // that has gone instead of using it.
        QPointer<CTeachLookDlg> teach = dynamic_cast<CTeachLookDlg*>(QApplication::activeModalWidget());
        ASSERT_FALSE(teach.isNull());
        Button(*teach, "Take the game window's picture")->click();
        // Once the click is handled, as the player's next move would be.
        QTimer::singleShot(0, [&, teach] {
            // Leaves the flag false, and the check after the command then reports that the window
            // was closed too early.
            if (!teach) return;
            EXPECT_FALSE(teach->isVisible());
            // The collapse button would change Expanded from 1 if its click got through.
            QTest::mouseClick(w.ButtonForControl(CollapseControl), Qt::LeftButton);
            EXPECT_EQ(w.Expanded, 1) << "the main window took a click";
            // Without a countdown, 400 ms of virtual time cover stepping aside, taking the picture
            // and coming back.
            Advance(400);
            EXPECT_TRUE(teach->isVisible());
            EXPECT_FALSE(teach->Layout().picture.IsNull());
            back = true;
            teach->reject();
        });
    });
    Command(32800);
    EXPECT_TRUE(back) << "closed only by the player";
    EXPECT_EQ(w.Expanded, 1);
}

TEST_F(TeachLook, WithoutAGameWindowItSaysWhyAtOnce) {
    CTeachLookDlg teach(NoWindow);
    // With no window to capture, both ways of taking a picture are shut, and the text names the
    // other ways on.
    EXPECT_FALSE(Button(teach, "Take the game window's picture")->isEnabled());
    EXPECT_FALSE(Button(teach, "Take it in 3 seconds")->isEnabled());
    EXPECT_EQ(teach.ProposalText(),
              "Zentaro has not found the game's window: open the game and let Zentaro find it before you "
              "open this window, or open a screenshot.");
}

namespace {
// One way for a capture to fail, with the exact text the window has to show for it.
struct CaptureFault {
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    // A plain function pointer, which is why the faults below are free functions of one shape.
    void (*fault)(SimDesktop&, WindowId);
    // Whether the window can tell before it steps aside.
    bool toldAtOnce;
    // Compared as a whole text, not searched for a part.
    const char* says;
};

class TeachLookFault : public TeachLook, public ::testing::WithParamInterface<CaptureFault> {};

void Remove(SimDesktop& d, WindowId w) { d.RemoveWindow(w); }
void Minimise(SimDesktop& d, WindowId w) { d.SetMinimised(w, true); }
void Hide(SimDesktop& d, WindowId w) { d.SetVisible(w, false); }
// The rectangle has equal left and right and equal top and bottom. The window still exists, is
// shown and is not minimised, so nothing is amiss until its picture comes out empty; that is why
// its row says it cannot be told at once.
void ShrinkToNothing(SimDesktop& d, WindowId w) { d.MoveWindow(w, {500, 500, 500, 500}); }
}  // namespace

// Each fault strikes at two moments, before the picture is asked for and while the countdown runs,
// and has to end in the same message with the window visible again. Each block has a game window
// and a dialog of its own.
TEST_P(TeachLookFault, AFailedCaptureSaysWhyBothAtOnceAndAfterTheCountdown) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = Origin;
    const auto saysWhy = [&](CTeachLookDlg& teach) {
        EXPECT_TRUE(teach.isVisible());
        EXPECT_TRUE(teach.Layout().picture.IsNull());
        EXPECT_EQ(teach.ProposalText(), GetParam().says);
    };
    {
        SCOPED_TRACE("before the picture is asked for");
        const WindowId game = AddGameWindow(desktop, ComposeGameScreen(spec));
        CTeachLookDlg teach(game);
        teach.show();
        GetParam().fault(desktop, game);
        Button(teach, "Take the game window's picture")->click();
        // For a fault it can tell at once the window never hides; for the empty picture it steps
        // aside first and comes back with the message.
        EXPECT_EQ(teach.isVisible(), GetParam().toldAtOnce) << "it stays for what it can tell";
        Advance(400);
        saysWhy(teach);
        // Clears the desktop for the second block's game window.
        desktop.RemoveWindow(game);
    }
    {
        SCOPED_TRACE("during the countdown");
        const WindowId game = AddGameWindow(desktop, ComposeGameScreen(spec));
        CTeachLookDlg teach(game);
        teach.show();
        Button(teach, "Take it in 3 seconds")->click();
        // The fault comes 100 ms into the countdown, when the window has already accepted the
        // request. The 3300 ms that follow make 3400 in all, by when a picture would have been
        // taken.
        Advance(100);
        GetParam().fault(desktop, game);
        Advance(3300);
        saysWhy(teach);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TeachLookFault,
    ::testing::Values(
        CaptureFault{
            "Gone", Remove, true,
            "The game's window is gone: open a screenshot, or close this window and let Zentaro find "
            "the game again."},
        CaptureFault{"Minimised", Minimise, true,
                     "The game's window is minimised: restore it, then take its picture again."},
        CaptureFault{
            "Hidden", Hide, true,
            "The game's window is not shown: bring it onto the screen, then take its picture again."},
        CaptureFault{"NoPixels", ShrinkToNothing, false,
                     "The game's window gave an empty picture: take it again, or open a screenshot."}),
    [](const ::testing::TestParamInfo<CaptureFault>& info) { return info.param.name; });

namespace {
// Answers the next question a window asks, with the button of that text, and says what it asked.
struct Answer {
    // The text without its mnemonic "&", which Arm strips from each button before comparing.
    QString button;
    // Stays false when no modal dialog was open as the timer fired, which is how tests show that
    // no question was asked.
    bool asked = false;
    QString title;
    // How many labels in the question show a picture; 2 when the old and the new one stand side by
    // side.
    int pictures = 0;
    // To be called just before the action that may ask. The queued step holds a pointer to this
    // object, so the object has to live until the step has run; where no question is expected,
    // tests run the event loop once for that.
    void Arm() {
        QTimer::singleShot(0, [this] {
            auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!question) return;
            asked = true;
            title = question->windowTitle();
            for (QLabel* l : question->findChildren<QLabel*>()) pictures += !l->pixmap().isNull();
            for (QAbstractButton* b : question->findChildren<QAbstractButton*>()) {
                if (b->text().remove('&') == button) {
                    b->click();
                    return;
                }
            }
            // Reports the missing button and then closes the question, since the action that asked
            // is still waiting for an answer.
            ADD_FAILURE() << "no button " << button.toStdString();
            question->reject();
        });
    }
};

// Finds the first row that starts with the text, in whichever list has it, and makes it the
// current row. That side effect is what "Back to built-in" acts on, so the tests that check the
// result for null are also selecting. Gives null when no row matches.
QListWidgetItem* LookRow(CTeachLookDlg& teach, const QString& start) {
    for (QListWidget* list : teach.findChildren<QListWidget*>()) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith(start)) {
                list->setCurrentRow(i);
                return list->item(i);
            }
        }
    }
    return nullptr;
}

// Teaches the board of another look as a player would: layout on the anchor, the label ending in
// E placed, the layout number typed.
void TeachOtherBoard(CTeachLookDlg& teach, const GameScreenSpec& spec) {
    // The order matters: a new picture clears the screen chosen and the numbers typed, and the
    // default places are worked out from the origin, so the origin is set before them and the
    // label is moved to its real place afterwards.
    teach.UsePicture(ComposeGameScreen(spec));
    teach.ChooseScreen(ScreenKind::Board);
    teach.Layout().origin = spec.origin;
    teach.Layout().PlaceDefaults();
    teach.SelectPicture(181);
    const Point label = ElementPictureCentre(spec, 3);
    QTest::mouseClick(teach.Canvas(), Qt::LeftButton, {}, QPoint(label.x, label.y));
    teach.NumberField("layout")->setText(QString::number(spec.layoutNumber));
    // May stop to ask about replacing pictures taught before; a caller that expects this arms an
    // Answer first.
    teach.TeachThisScreen();
}

// The digits of one number that a look knows, sorted, so that the order they were taught in does
// not matter: layout digits taught as 3, 2, 1 come out as "123".
std::string Digits(const Look& look, GlyphSetId set) {
    std::string digits;
    for (const LookDigit& d : look.digits) digits += d.glyphSet == set ? std::string(1, d.character) : "";
    std::sort(digits.begin(), digits.end());
    return digits;
}
}  // namespace

TEST_F(TeachLook, NothingIsCutWhereTheAnchorDoesNotReadBackWhereTheLayoutPutsIt) {
    // A layout far off, on a black part of the window: a black square would be cut as the anchor.
    Bitmap screen = ComposeGameScreen(OtherLookBoard());
    // Blackens x from 700 to 999 and y from 600 to 799. The anchor's box of 17 x 17 at (900, 700)
    // spans 892 to 908 and 692 to 708, wholly inside the black.
    for (int y = 600; y < 800; ++y) {
        for (int x = 700; x < 1000; ++x) screen.Set(x, y, 0);
    }
    CTeachLookDlg teach(NoWindow);
    teach.UsePicture(screen);
    teach.ChooseScreen(ScreenKind::Board);
    QTest::keyClicks(teach.NumberField("layout"), "2345");
    Drag(teach.Canvas(), QPoint(teach.Layout().origin.x, teach.Layout().origin.y), QPoint(900, 700));
    ASSERT_EQ(teach.Layout().origin, (Point{900, 700}));
    Button(teach, "Teach this screen")->click();
    EXPECT_TRUE(teach.PendingLook().Empty());
    // A position of 0 means the report starts with this text. The place where the anchor was read
    // instead follows it and is left unchecked.
    EXPECT_EQ(
        teach.CheckReport().rfind("Nothing was cut: with what this screen would teach, the anchor reads ", 0),
        0u)
        << teach.CheckReport();
    EXPECT_FALSE(Button(teach, "Save")->isEnabled());
}

// Goes through recognised and unrecognised pictures in turn, with the same board twice in a row,
// so that anything carried over from the picture before would show.
TEST_F(TeachLook, EachNewPictureStartsWithItsOwnScreenAndNoNumbers) {
    GameScreenSpec end;
    end.kind = ScreenKind::EndOfGame;
    end.origin = Origin;
    end.score = 1500;
    end.tokens = 20;
    GameScreenSpec board;
    board.origin = Origin;
    const struct {
        Bitmap picture;
        ScreenKind screen;  // NotFound: none said yet
    } pictures[] = {{ComposeGameScreen(end), ScreenKind::EndOfGame},
                    {ComposeGameScreen(OtherLookBoard()), ScreenKind::NotFound},
                    {ComposeGameScreen(board), ScreenKind::Board},
                    {ComposeGameScreen(board), ScreenKind::Board},
                    {ComposeGameScreen(OtherLookBoard()), ScreenKind::NotFound}};
    CTeachLookDlg teach(NoWindow);
    auto* screen = teach.findChild<QComboBox*>();
    for (const auto& p : pictures) {
        for (const char* name : {"choice", "layout", "score", "tokens"}) {
            // Fills in what the previous picture allowed to be typed, so that the check for empty
            // fields below has something to catch. Fields that are disabled are left alone, as a
            // player could not type in them.
            if (teach.NumberField(name)->isEnabled()) teach.NumberField(name)->setText("17");
        }
        teach.UsePicture(p.picture);
        EXPECT_EQ(teach.Layout().screenKind, p.screen);
        // A combo box with nothing chosen has index -1 and no data; it is counted as 0, the number
        // expected for NotFound.
        EXPECT_EQ(screen->currentIndex() < 0 ? 0 : screen->currentData().toInt(), ToNumber(p.screen));
        EXPECT_EQ(Button(teach, "Teach this screen")->isEnabled(), p.screen != ScreenKind::NotFound);
        for (const char* name : {"choice", "layout", "score", "tokens"})
            EXPECT_EQ(teach.NumberField(name)->text(), "") << name << " on screen " << ToNumber(p.screen);
    }
}

TEST_F(TeachLook, ReplacingATaughtPictureShowsBothAndAsksFirst) {
    CTeachLookDlg teach(NoWindow);
    GameScreenSpec first = OtherLookBoard();
    TeachOtherBoard(teach, first);
    const Bitmap taught = teach.PendingLook().pictures.at(168);
    GameScreenSpec second = first;
    // Only the anchor's shade changes, from 90 to 80. The label's picture is cut the same as
    // before, so the question concerns a single picture and shows two images.
    second.anchorChange.shade = 80;
    const Bitmap cut = Cut(ComposeGameScreen(second), Origin, 168);
    // Were the two cuts equal there would be nothing to replace, and the question would rightly
    // not come.
    ASSERT_NE(cut.pixels, taught.pixels);

    Answer keep{"Keep the taught ones"};
    keep.Arm();
    TeachOtherBoard(teach, second);
    EXPECT_TRUE(keep.asked);
    EXPECT_EQ(keep.title, "Replace taught pictures?");
    EXPECT_EQ(keep.pictures, 2) << "the taught picture and the one cut now";
    EXPECT_EQ(teach.PendingLook().pictures.at(168).pixels, taught.pixels);
    EXPECT_EQ(teach.CheckReport(), "Nothing was cut: the pictures taught before are kept.\n");

    Answer replace{"Replace"};
    replace.Arm();
    TeachOtherBoard(teach, second);
    EXPECT_TRUE(replace.asked);
    EXPECT_EQ(teach.PendingLook().pictures.at(168).pixels, cut.pixels);

    // The same pictures again replace nothing: no question.
    Answer none{"Replace"};
    none.Arm();
    TeachOtherBoard(teach, second);
    // Lets the armed step run and find no dialog, before the object it points to goes out of
    // scope.
    QApplication::processEvents();
    EXPECT_FALSE(none.asked);
}

// Three steps are made, the teaching, a picture taken back and a digit taken back, and then undone
// one at a time from the last to the first.
TEST_F(TeachLook, EachPictureAndDigitGoesBackToBuiltInAloneAndEachStepIsUndone) {
    CTeachLookDlg teach(NoWindow);
    TeachOtherBoard(teach, OtherLookBoard());
    ASSERT_EQ(teach.PendingLook().pictures.size(), 2u);
    ASSERT_EQ(Digits(teach.PendingLook(), GlyphSetId::LayoutNumber), "2345");
    QPushButton* builtIn = Button(teach, "Back to built-in");
    QPushButton* undo = Button(teach, "Undo");

    ASSERT_NE(LookRow(teach, "181  taught"), nullptr);
    builtIn->click();
    EXPECT_EQ(teach.PendingLook().pictures.count(181), 0u);
    EXPECT_EQ(teach.PendingLook().pictures.count(168), 1u);
    // Rows of digits are indented by four spaces, which belong to the text searched for.
    ASSERT_NE(LookRow(teach, "    layout digit 3"), nullptr);
    builtIn->click();
    EXPECT_EQ(Digits(teach.PendingLook(), GlyphSetId::LayoutNumber), "245");
    ASSERT_NE(LookRow(teach, "157  built-in"), nullptr);
    EXPECT_FALSE(builtIn->isEnabled()) << "a built-in picture is built-in already";

    // Brings back the digit alone; the picture taken back before it needs an undo of its own.
    undo->click();
    EXPECT_EQ(Digits(teach.PendingLook(), GlyphSetId::LayoutNumber), "2345");
    EXPECT_EQ(teach.PendingLook().pictures.count(181), 0u);
    undo->click();
    EXPECT_EQ(teach.PendingLook().pictures.size(), 2u);
    undo->click();
    // The whole screen, two pictures and four digits, was one step, so one undo empties the look.
    EXPECT_TRUE(teach.PendingLook().Empty()) << "the screen's teaching undone";
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(Button(teach, "Save")->isEnabled()) << "back as it was saved";
}

TEST_F(TeachLook, SaveWaitsForAChangeAndClosingWithUnsavedWorkAsksFirst) {
    // No name is typed in this test, so this is the folder of the name the window offers by
    // itself.
    const std::filesystem::path saved = folder / "data" / "zentaro" / "looks" / "my-game";
    CTeachLookDlg teach(NoWindow);
    teach.show();
    EXPECT_FALSE(Button(teach, "Save")->isEnabled());
    // Nothing to lose: Escape closes at once.
    Answer none{"Cancel"};
    none.Arm();
    QTest::keyClick(&teach, Qt::Key_Escape);
    EXPECT_FALSE(teach.isVisible());
    // Runs the armed step while no question is open, so that it cannot answer a later one.
    QApplication::processEvents();
    EXPECT_FALSE(none.asked);

    teach.show();
    TeachOtherBoard(teach, OtherLookBoard());
    EXPECT_TRUE(Button(teach, "Save")->isEnabled());
    // The order counts: Cancel keeps the window and its unsaved work, which the Save of the next
    // round then needs.
    const struct {
        const char* answer;
        bool open;
        bool saved;
    } answers[] = {{"Cancel", true, false}, {"Save", false, true}};
    for (const auto& a : answers) {
        Answer answer{a.answer};
        answer.Arm();
        QTest::keyClick(&teach, Qt::Key_Escape);
        EXPECT_TRUE(answer.asked) << a.answer;
        EXPECT_EQ(teach.isVisible(), a.open) << a.answer;
        EXPECT_EQ(std::filesystem::exists(saved / "168.bmp"), a.saved) << a.answer;
    }
    EXPECT_FALSE(Button(teach, "Save")->isEnabled()) << "saved";

    // Closed by its frame's button, and thrown away.
    teach.show();
    Button(teach, "Back to built-in");
    ASSERT_NE(LookRow(teach, "168  taught"), nullptr);
    Button(teach, "Back to built-in")->click();
    // The picture is taken back only in the window. Throwing that change away has to leave the
    // saved file as it was.
    Answer discard{"Discard"};
    discard.Arm();
    teach.close();
    EXPECT_TRUE(discard.asked);
    EXPECT_FALSE(teach.isVisible());
    EXPECT_TRUE(std::filesystem::exists(saved / "168.bmp")) << "the look saved stays as saved";
}

namespace {
// Opens the window as the program does, runs `look` on it, and closes it.
void OpenAndLook(CTeachLookDlg& teach, const std::function<void()>& look) {
    // Capturing by reference works here because exec does not return before this step has run and
    // closed the window. A failed ASSERT in `look` leaves only `look`, so the window is closed in
    // that case too.
    QTimer::singleShot(0, [&] {
        look();
        teach.reject();
    });
    teach.exec();
}

// Right and bottom lie just past the last pixel. Qt counts the window frame in x() and y() but not
// in width() and height(), so the checks against the monitor add room for it.
Rect Placed(const QWidget& w) { return {w.x(), w.y(), w.x() + w.width(), w.y() + w.height()}; }

// Edges that coincide still count as within.
bool Within(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The comparisons are strict, so two rectangles that merely share an edge do not meet: one ending
// at 600 and one starting at 600 lie side by side.
bool Meet(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

TEST_F(TeachLook, OnASmallScreenItFitsBesideTheGameShowsEnoughAndOpensWhereItWasLeft) {
    // On the first screen the game's picture takes 1100 of 1366 pixels, leaving at most 266 beside
    // it, and is taller than the monitor. On the second it takes 600 of 1920, leaving up to 1320.
    const struct {
        Rect monitor;
        Point gameAt;
        bool beside;  // room for it beside the game
        Size game;
    } screens[] = {{{0, 0, 1366, 768}, {0, 0}, false, {1100, 860}},
                   {{0, 0, 1920, 1080}, {0, 40}, true, {600, 860}}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.monitor.right));
        // The window's last place would otherwise carry over from the round before, and this
        // round's first opening has to choose a place for itself.
        std::filesystem::remove(folder / "Marlozo.ini");
        desktop.SetMonitors({s.monitor});
        GameScreenSpec spec;
        spec.window = s.game;
        GameWindowSpec at;
        at.topLeft = s.gameAt;
        const WindowId game = AddGameWindow(desktop, ComposeGameScreen(spec), at);
        Rect gameRect;
        ASSERT_TRUE(desktop.OuterRect(game, gameRect));
        Rect first;
        {
            CTeachLookDlg teach(game);
            OpenAndLook(teach, [&] {
                first = Placed(teach);
                EXPECT_TRUE(Within({first.left, first.top, first.right + 16, first.bottom + 48}, s.monitor));
                // Where there is room beside the game the two must not meet, and where there is
                // none they are expected to: the values have to differ.
                EXPECT_NE(Meet(first, gameRect), s.beside);
                QListWidget* pictures = nullptr;
                for (QListWidget* list : teach.findChildren<QListWidget*>()) {
                    if (list->accessibleName() == "Its pictures") pictures = list;
                }
                ASSERT_NE(pictures, nullptr);
                ASSERT_GT(pictures->count(), 0);
                EXPECT_GE(pictures->viewport()->height(), 6 * pictures->sizeHintForRow(0)) << "six rows";
                auto* report = teach.findChild<QPlainTextEdit*>();
                EXPECT_GE(report->viewport()->height(), 8 * report->fontMetrics().lineSpacing()) << "8 lines";
                // The player moves it a little and makes it smaller.
                teach.move(first.left + 10, first.top + 5);
                // With the move by (10, 5), a width 20 smaller puts the right edge at 10 - 20 = 10
                // less than before, and a height 30 smaller puts the bottom edge at 5 - 30 = 25
                // less. The second opening is checked against these edges.
                teach.resize(first.right - first.left - 20, first.bottom - first.top - 30);
            });
        }
        CTeachLookDlg again(game);
        OpenAndLook(again, [&] {
            EXPECT_EQ(Placed(again),
                      (Rect{first.left + 10, first.top + 5, first.right - 10, first.bottom - 25}));
            // With screens collected, their groups and a board's digits to type: it still fits.
            GameScreenSpec board = LookTwo(ScreenKind::Board, 0, Origin);
            board.choiceNumber = 3;
            board.layoutNumber = 45;
            again.CollectPictures(
                {ComposeGameScreen(board), ComposeGameScreen(LookTwo(ScreenKind::Start, 0, {380, 300}))});
            again.ChooseScreen(ScreenKind::Board);
            // The smallest size the filled window can take, not its present one, decides whether
            // it can fit the monitor at all.
            const QSize least = again.minimumSizeHint();
            EXPECT_LE(least.width() + 16, s.monitor.right - s.monitor.left);
            EXPECT_LE(least.height() + 48, s.monitor.bottom - s.monitor.top);
        });
        desktop.RemoveWindow(game);
    }
}

TEST_F(TeachLook, TheReportScrollsToItsEnd) {
    CTeachLookDlg teach(NoWindow);
    // Low enough that the report does not fit its box. The scroll bar then has somewhere to go,
    // and standing at its maximum means the last line shows.
    teach.resize(900, 500);
    teach.show();
    TeachOtherBoard(teach, OtherLookBoard());
    const QScrollBar* bar = teach.findChild<QPlainTextEdit*>()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "a report longer than its box";
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(TeachLook, NoLabelHidesTheAnchorsFrameNorThePictureInIt) {
    // The anchor, selected, is framed in red (255, 32, 32) round its box; under it the choice's
    // label, on its dark backing, on the board's layout.
    const std::uint32_t yellow = 0xFFD600, red = 0xFF2020;
    CTeachLookDlg teach(NoWindow);
    teach.UsePicture(Bitmap(600, 500, yellow));
    teach.ChooseScreen(ScreenKind::Board);
    const QImage drawn = teach.Canvas()->grab().toImage();
    const Point o = teach.Layout().origin;
    // From the box's centre, the picture's yellow up to the frame, as far on each side.
    const auto reach = [&](int dx, int dy) {
        // Walks outwards while the picture's yellow lasts and gives the number of steps to the
        // frame. If another colour comes first, such as a label's backing, or no frame comes
        // within 40 steps, it gives -1, which fails the check below.
        int step = 1;
        while (step < 40 && (drawn.pixel(o.x + dx * step, o.y + dy * step) & 0xFFFFFF) == yellow) ++step;
        return (drawn.pixel(o.x + dx * step, o.y + dy * step) & 0xFFFFFF) == red ? step : -1;
    };
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
        EXPECT_GT(reach(dx, dy), 1) << dx << ", " << dy;
    // One pixel of difference is allowed, since a box cannot always be centred exactly on a pixel.
    EXPECT_LE(std::abs(reach(0, -1) - reach(0, 1)), 1);
    EXPECT_LE(std::abs(reach(-1, 0) - reach(1, 0)), 1);
}

TEST_F(TeachLook, TheLayoutsLabelsReadOnAPictureOfTheirOwnColour) {
    // The anchor's label is drawn in yellow (255, 214, 0) above its box.
    const std::uint32_t yellow = 0xFFD600;
    CTeachLookDlg teach(NoWindow);
    teach.UsePicture(Bitmap(600, 500, yellow));
    teach.ChooseScreen(ScreenKind::Board);
    const QImage drawn = teach.Canvas()->grab().toImage();
    const Point o = teach.Layout().origin;
    // Dark pixels round the label's text, where only the picture's yellow shows otherwise.
    int dark = 0;
    // An area of 28 x 18 pixels, 504 in all. The picture's yellow has a qGray of (255 * 11 + 214 *
    // 16) / 32 = 194, far above the limit of 80, so the dark pixels counted come from what is
    // drawn behind the text.
    for (int y = o.y - 30; y < o.y - 12; ++y) {
        for (int x = o.x - 8; x < o.x + 20; ++x) dark += qGray(drawn.pixel(x, y)) < 80;
    }
    EXPECT_GT(dark, 40);
}

TEST_F(TeachLook, AClickNearTheAnchorPutsTheLayoutOnItAndADragMovesItAsDragged) {
    GameScreenSpec spec = LookTwo(ScreenKind::Board, 0, Origin);
    spec.elements[3] = Shows::First;
    const Bitmap screen = ComposeGameScreen(spec);
    CTeachLookDlg teach(NoWindow);
    teach.show();
    teach.UsePicture(screen);
    teach.ChooseScreen(ScreenKind::Board);
    TeachCanvas* canvas = teach.Canvas();
    // 1100 / 4 = 275 and 860 / 4 = 215, the start for a picture in which no anchor is known.
    const Point start = teach.Layout().origin;
    ASSERT_EQ(start, (Point{275, 215})) << "a quarter into the picture";
    // A drag moves it as far as the pointer went, wherever it ends.
    Drag(canvas, QPoint(start.x, start.y), QPoint(start.x + 23, start.y + 11));
    EXPECT_EQ(teach.Layout().origin, (Point{298, 226}));
    // A click three pixels off the anchor puts it on the anchor.
    Click(canvas, {Origin.x + 3, Origin.y - 2});
    EXPECT_EQ(teach.Layout().origin, Origin);
    EXPECT_EQ(teach.Layout().places.at(181), ElementPictureCentre(spec, 3)) << "the layout came with it";
    // The label ending in E, clicked two pixels off, is cut where it is.
    teach.SelectPicture(181);
    const Point label = ElementPictureCentre(spec, 3);
    Click(canvas, {label.x - 2, label.y + 1});
    EXPECT_EQ(teach.Layout().places.at(181), label);
    Button(teach, "Teach this screen")->click();
    EXPECT_NE(teach.CheckReport().find("right  anchor at (300, 300): (300, 300)"), std::string::npos)
        << teach.CheckReport();
    // Compared with the pictures the screen was composed from, so a cut that is off by a single
    // pixel fails.
    EXPECT_EQ(teach.PendingLook().pictures.at(168).pixels, PracticeLookPicture(168).pixels);
    EXPECT_EQ(teach.PendingLook().pictures.at(181).pixels, PracticeLookPicture(181).pixels);
}

TEST_F(TeachLook, ASecondPictureOfAKindIsAlignedByItselfAndTheAnchorTickedIsTheOneShown) {
    CTeachLookDlg teach(NoWindow);
    teach.show();
    teach.UsePicture(ComposeGameScreen(LookTwo(ScreenKind::Question, 0, Origin)));
    teach.ChooseScreen(ScreenKind::Question);
    Click(teach.Canvas(), {Origin.x - 1, Origin.y + 2});
    // Nothing but the anchor is ticked, so this teaching adds 170 and leaves 173, the question
    // screen's other form, unknown for the cases below.
    ASSERT_EQ(teach.Layout().chosen, (std::set<int>{170}));
    Button(teach, "Teach this screen")->click();
    ASSERT_EQ(teach.PendingLook().pictures.count(170), 1u) << teach.CheckReport();

    // The rounds build on each other: the second expects the origin that the first one found. No
    // round clicks the canvas, so each alignment is the window's own.
    const struct {
        const char* what;
        int anchorPicture;
        Point origin;
        Size window;
        Point aligned;
        int ticked;
    } cases[] = {
        // Found by the anchor taught, wherever it is.
        {"170 elsewhere", 0, {340, 280}, {1100, 860}, {340, 280}, 170},
        // Its other form, not yet taught, where the question screen was last aligned.
        {"173 in the same window", 1, {340, 280}, {1100, 860}, {340, 280}, 173},
        // In another window no origin holds: the layout waits where it starts.
        {"173 in another window", 1, {340, 280}, {1000, 800}, {250, 200}, 173},
    };
    for (const auto& c : cases) {
        GameScreenSpec spec = LookTwo(ScreenKind::Question, c.anchorPicture, c.origin);
        spec.window = c.window;
        teach.UsePicture(ComposeGameScreen(spec));
        teach.ChooseScreen(ScreenKind::Question);
        // In the last round the window is 1000 x 800, and a quarter of that is (250, 200).
        EXPECT_EQ(teach.Layout().origin, c.aligned) << c.what;
        EXPECT_EQ(teach.Layout().selected, c.ticked) << c.what;
        EXPECT_EQ(teach.Layout().chosen, (std::set<int>{c.ticked})) << c.what;
    }
}

TEST_F(TeachLook, EachPictureIsProposedWhereItShows) {
    // The label YES moved within where it is looked for, and already taught: proposed where it is.
    GameScreenSpec spec = LookTwo(ScreenKind::Board, 0, Origin);
    // These elements are read with pictures 181, 179 and 174, the last being the label YES.
    for (const int e : {3, 4, 6}) spec.elements[static_cast<std::size_t>(e)] = Shows::First;
    const Point yes = ElementPictureCentre(spec, 6);
    // The picture's usual corner is its centre less (27, 9). Adding 9 and taking 4 more off moves
    // it right by 9 and up by 4, so its centre is expected at (yes.x + 9, yes.y - 4).
    spec.changes[6].topLeft = Point{yes.x - 27 + 9, yes.y - 9 - 4};
    const Bitmap screen = ComposeGameScreen(spec);
    CTeachLookDlg teach(NoWindow);
    teach.show();
    // Only the label YES is known beforehand, by way of an imported look; the other two labels are
    // proposed without having been taught.
    Look taught;
    taught.pictures[174] = PracticeLookPicture(174);
    const std::string shared = (folder / "yes.zlook").string();
    std::string why;
    ASSERT_TRUE(WriteSharedLook(taught, shared, why)) << why;
    ASSERT_TRUE(teach.ImportFrom(shared));
    teach.UsePicture(screen);
    teach.ChooseScreen(ScreenKind::Board);
    Click(teach.Canvas(), Origin);
    const std::map<int, Point>& places = teach.Layout().places;
    EXPECT_EQ(places.at(174), (Point{yes.x + 9, yes.y - 4}));
    EXPECT_EQ(places.at(181), ElementPictureCentre(spec, 3));
    EXPECT_EQ(places.at(179), ElementPictureCentre(spec, 4));
}

namespace {
// A look of pictures of the player's (here Zentaro's own, cut as they are) and digits.
Look Taught(const std::vector<int>& ids, const std::vector<std::pair<GlyphSetId, std::string>>& digits) {
    Look look;
    for (const int id : ids) look.pictures[id] = BuiltInTemplate(id);
    // All characters share one dummy glyph, as the guide is asked which digits are there, not
    // whether they can be read.
    for (const auto& [set, characters] : digits) {
        for (const char c : characters)
            look.digits.push_back(LookDigit{set, c, {{1, 1, 1}}, "2026-12-13T10:00:00"});
    }
    return look;
}

// Without a blank line find gives npos, and substr then returns the whole text.
std::string FirstParagraph(const std::string& text) { return text.substr(0, text.find("\n\n")); }
}  // namespace

TEST_F(TeachLook, TheGuideSaysWhatIsStillNeededAndTheNextStepAfterEveryChange) {
    CTeachLookDlg teach(NoWindow);
    teach.show();
    EXPECT_EQ(
        teach.GuideText(),
        "Zentaro reads the game with its own pictures. If it does not find your game, teach it: press Watch "
        "me play, play a game or two as you always do, and press Stop watching. Then for each group of "
        "screens offered: say which screen it shows, click its anchor, type the digits shown under its "
        "numbers and press Teach these screens. Or one screen at a time: take the game window's picture "
        "while the game shows its board, say it shows the board, put the anchor's box on picture 168 (a blue "
        "face on blue, on the board screen) and press Teach this screen.");

    TeachOtherBoard(teach, OtherLookBoard());
    ASSERT_EQ(teach.PendingLook().pictures.size(), 2u);
    // Kept to compare with later: after a step back and its undo the guide has to read the same to
    // the letter.
    const std::string board = teach.GuideText();
    EXPECT_EQ(
        FirstParagraph(board),
        "Next: the bonus screen. Pick the group of screens watched that shows it, or take the game window's "
        "picture while the game shows it; say it shows the bonus, put the anchor's box on picture 157 (a "
        "piece of a gold element, on the bonus screen), tick and place its other pictures, type its numbers "
        "and press Teach.");
    EXPECT_NE(
        board.find("\n\nSaved as it is, the look cannot yet recognise the bonus, question, end of game, "
                   "start and next screens.\n\n"),
        std::string::npos)
        << board;
    EXPECT_NE(
        board.find("\n\nOn the board screen, still needed:\n"
                   "  anchor 178 (a blue face on blue, its second form)\n"
                   "  anchor 190 (a dark grey-green rounded tile, on the board screen)\n"
                   "  anchor 191 (a dark grey-green rounded tile, its second form)\n"
                   "  picture 174 (the label YES in blue)\n"
                   "  picture 175 (the label YES, yellow highlighted)\n"
                   "  picture 179 (the label OK in blue)\n"
                   "  picture 180 (the label OK, yellow highlighted)\n"
                   "  picture 182 (the lower part of that label, yellow highlighted)\n"
                   "  picture 188 (a blue T-shaped mark on light blue)\n"
                   "  picture 189 (the blue T-shaped mark, its second form)\n"
                   "  picture 187 (a yellow marker on the board)\n"
                   "  the layout's digits 1\n"
                   "  the choice's digits 0 1 2 3 4 5\n\n"
                   "On the bonus screen (not recognised yet: any one of its anchors will do), still needed:\n"
                   "  anchor 157 (a piece of a gold element, on the bonus screen)\n"),
        std::string::npos)
        << board;
    const std::string label181 =
        "\n  picture 181 (the lower part of a blue button label whose last letter is an E)";
    EXPECT_EQ(board.find(label181), std::string::npos) << "taught";

    // Back to built-in and undo.
    ASSERT_NE(LookRow(teach, "181  taught"), nullptr);
    Button(teach, "Back to built-in")->click();
    EXPECT_NE(teach.GuideText().find(label181), std::string::npos) << teach.GuideText();
    Button(teach, "Undo")->click();
    EXPECT_EQ(teach.GuideText(), board);

    // Saved all the same, and said so.
    Button(teach, "Save")->click();
    // The full set, listed further down, is 16 anchors and 15 other pictures, 31 in all; the two
    // taught leave 29. The digits are 10 for the tokens, 10 for the score, 5 for the layout and 6
    // for the choice, 31 again; the four taught leave 27.
    EXPECT_EQ(teach.SaveReport(),
              "Saved in " + (folder / "data" / "zentaro" / "looks" / "my-game").string() +
                  ". Zentaro reads the game with this look now. It cannot yet recognise the "
                  "bonus, question, end of game, start and next screens. Its screens still "
                  "need 29 pictures and 27 digits: the guide lists them.");

    // Imported looks: the next step is what each lacks first.
    const std::vector<int> anchors = {157, 168, 170, 173, 178, 183, 184, 190,
                                      191, 192, 193, 194, 195, 996, 997, 998};
    std::vector<int> all = anchors;
    for (const int id : {166, 167, 171, 172, 174, 175, 176, 177, 179, 180, 181, 182, 187, 188, 189})
        all.push_back(id);
    const std::vector<std::pair<GlyphSetId, std::string>> digits = {{GlyphSetId::Tokens, "0123456789"},
                                                                    {GlyphSetId::Score, "0123456789"},
                                                                    {GlyphSetId::LayoutNumber, "12345"},
                                                                    {GlyphSetId::ChoiceNumber, "012345"}};
    std::vector<int> allBut182 = all;
    // The id has to be in the list: erasing at end() is undefined behaviour.
    allBut182.erase(std::find(allBut182.begin(), allBut182.end(), 182));
    std::vector<int> allBut191 = all;
    allBut191.erase(std::find(allBut191.begin(), allBut191.end(), 191));
    // Ordered from the look that lacks most to the one that lacks nothing. The check after the
    // loop relies on the entry at index 3 being the last but one.
    const struct {
        const char* name;
        Look look;
        std::string guide;
    } looks[] = {
        {"every anchor", Taught(anchors, {}),
         "Next: picture 174 (the label YES in blue) on the board screen. Pick a screen watched that shows "
         "it, "
         "or take the screen's picture; put the anchor's box on the anchor, tick 174, click where it is and "
         "press Teach this screen."},
        {"all but a highlighted form", Taught(allBut182, digits),
         "Next: picture 182 (the lower part of that label, yellow highlighted) on the board screen. Watch "
         "more play with the pointer resting on its button, or take it in 3 seconds with the pointer there; "
         "put the anchor's box on the anchor, tick 182, click where it is and press Teach this screen.\n\n"
         "On the board screen, still needed:\n"
         "  picture 182 (the lower part of that label, yellow highlighted)"},
        {"all but a form of the board", Taught(allBut191, digits),
         "Next: the board screen in its form with picture 191 (a dark grey-green rounded tile, its second "
         "form). "
         "Take its picture, put the anchor's box on that picture and press Teach this screen.\n\n"
         "On the board screen, still needed:\n"
         "  anchor 191 (a dark grey-green rounded tile, its second form)"},
        {"all but the score's 7",
         Taught(all, {{GlyphSetId::Tokens, "0123456789"},
                      {GlyphSetId::Score, "012345689"},
                      {GlyphSetId::LayoutNumber, "12345"},
                      {GlyphSetId::ChoiceNumber, "012345"}}),
         "Next: the digits 7 of the score on the end of game screen. Take a picture where the score shows "
         "them, "
         "type it as it shows and press Teach this screen.\n\n"
         "On the end of game screen, still needed:\n"
         "  the score's digits 7"},
        {"everything", Taught(all, digits),
         "Nothing is missing: every screen is recognised and read with the look as taught. Save keeps it."},
    };
    for (const auto& l : looks) {
        const std::string file = (folder / "shared.zlook").string();
        std::string why;
        ASSERT_TRUE(WriteSharedLook(l.look, file, why)) << why;
        ASSERT_TRUE(teach.ImportFrom(file)) << l.name;
        const std::string guide = teach.GuideText();
        // The look with nothing but anchors still lacks a long list, so only its next step is
        // compared; the others are compared whole. The name is a char pointer, so it is compared
        // through a string to match the text and not the address.
        EXPECT_EQ(l.name == std::string("every anchor") ? FirstParagraph(guide) : guide, l.guide) << l.name;
    }
    // Each import is one step, so a single undo brings back the look imported just before the
    // last.
    Button(teach, "Undo")->click();
    EXPECT_EQ(FirstParagraph(teach.GuideText()), FirstParagraph(looks[3].guide)) << "the import before";
}

TEST_F(TeachLook, WatchingThePlayerKeepsEachScreenOnceAndAGroupIsTaughtInOneGo) {
    // Wide enough to leave room beside the game, where the window is expected to go while it
    // watches.
    desktop.SetMonitors({{0, 0, 2560, 1440}});
    // Two boards with different anchors at the same place and different numbers. They have to be
    // collected as two screens yet offered as one group.
    GameScreenSpec first = LookTwo(ScreenKind::Board, 0, Origin);
    first.markers = {{400, 450}};
    first.choiceNumber = 2;
    first.layoutNumber = 3;
    GameScreenSpec second = LookTwo(ScreenKind::Board, 1, Origin);
    second.choiceNumber = 4;
    second.layoutNumber = 21;
    const GameScreenSpec start = LookTwo(ScreenKind::Start, 0, {380, 300});
    GameScreenSpec end = LookTwo(ScreenKind::EndOfGame, 0, {500, 300});
    end.score = 350;
    const WindowId game = AddGameWindow(desktop, ComposeGameScreen(first));
    CTeachLookDlg teach(game);
    teach.show();
    const QRect whole = teach.geometry();

    Button(teach, "Watch me play")->click();
    ASSERT_TRUE(teach.Watching());
    EXPECT_FALSE(Button(teach, "Take the game window's picture")->isVisible()) << "only what stops it shows";
    Rect gameRect;
    ASSERT_TRUE(desktop.OuterRect(game, gameRect));
    const QRect small = teach.frameGeometry();
    // QRect's right() and bottom() are the last pixels inside, whereas the game's right and bottom
    // lie just past its last ones. That is why one side is compared with < and the other with >=.
    EXPECT_TRUE(small.right() < gameRect.left || small.left() >= gameRect.right ||
                small.bottom() < gameRect.top || small.top() >= gameRect.bottom)
        << "off the game";
    Advance(300);
    EXPECT_EQ(teach.Collected().Count(), 1u);
    // Moved before the second screen appears, so the new position belongs to the screen at index
    // 1.
    desktop.SetCursorPos({gameRect.left + 10, gameRect.top + 10});
    ShowGameScreen(desktop, game, ComposeGameScreen(second));
    Advance(300);
    // The first board is shown a second time, which makes five showings in the test but four
    // different screens.
    ShowGameScreen(desktop, game, ComposeGameScreen(first));
    Advance(300);
    for (const GameScreenSpec& other : {start, end}) {
        ShowGameScreen(desktop, game, ComposeGameScreen(other));
        Advance(300);
    }
    ASSERT_EQ(teach.Collected().Count(), 4u) << "each screen once";
    EXPECT_EQ(teach.Collected().Pointer(1), (Point{10, 10})) << "where the pointer was, in the window";

    Button(teach, "Stop watching")->click();
    EXPECT_FALSE(teach.Watching());
    EXPECT_EQ(teach.geometry().topLeft(), whole.topLeft()) << "back where it was";
    Advance(1000);
    EXPECT_EQ(teach.Collected().Count(), 4u) << "no more taken once stopped";
    auto* groups = teach.findChild<QListWidget*>();
    for (QListWidget* list : teach.findChildren<QListWidget*>()) {
        if (list->accessibleName() == "Collected screens") groups = list;
    }
    ASSERT_EQ(groups->count(), 3) << "the boards together, each other screen alone";
    EXPECT_EQ(groups->item(0)->text(), "2 screens");
    EXPECT_EQ(groups->item(1)->text(), "1 screen");
    EXPECT_EQ(groups->currentRow(), 0);
    {
        const Bitmap shown = teach.Layout().picture;
        const Bitmap expected = ComposeGameScreen(first);
        // The window's picture as a capture of its outer rectangle gives it.
        ASSERT_GE(shown.width, expected.width);
        ASSERT_GE(shown.height, expected.height);
        // Compares the area of the composed screen only, as the capture may be larger, and masks
        // off the top byte, which is no part of the colour.
        std::size_t unlike = 0;
        for (std::int32_t y = 0; y < expected.height; ++y) {
            for (std::int32_t x = 0; x < expected.width; ++x)
                unlike += (shown.At(x, y) & 0xFFFFFFu) != (expected.At(x, y) & 0xFFFFFFu);
        }
        EXPECT_EQ(unlike, 0u) << "the group's first screen";
    }

    // One board laid out: the screen said, the anchor clicked, the glyphs' digits typed in order.
    teach.ChooseScreen(ScreenKind::Board);
    Click(teach.Canvas(), {Origin.x + 2, Origin.y - 1});
    EXPECT_EQ(teach.Layout().origin, Origin);
    // The group's other screen, and back: the screen said and the layout placed stay.
    Button(teach, QStringLiteral("\u25B6"))->click();
    EXPECT_EQ(teach.Layout().picture.At(Origin.x, Origin.y),
              ComposeGameScreen(second).At(Origin.x, Origin.y));
    // The pixel looked at is the centre of the anchor. The two boards have to differ there, or the
    // check above could not tell which one is shown.
    EXPECT_NE(ComposeGameScreen(second).At(Origin.x, Origin.y),
              ComposeGameScreen(first).At(Origin.x, Origin.y));
    EXPECT_EQ(teach.Layout().screenKind, ScreenKind::Board);
    EXPECT_EQ(teach.Layout().origin, Origin);
    Button(teach, QStringLiteral("\u25C0"))->click();
    EXPECT_EQ(teach.Layout().picture.At(Origin.x, Origin.y), ComposeGameScreen(first).At(Origin.x, Origin.y));
    QLabel* choiceDigits = nullptr;
    for (QLabel* label : teach.findChildren<QLabel*>()) {
        if (label->accessibleName() == "choice digits") choiceDigits = label;
    }
    ASSERT_NE(choiceDigits, nullptr);
    EXPECT_TRUE(choiceDigits->isVisible());
    // One text for the whole group, screen by screen: 2 from the first board and 4 from the
    // second. For the layout it is the 3 of the first followed by the 21 of the second.
    teach.NumberField("choice")->setText("24");
    teach.NumberField("layout")->setText("321");
    Button(teach, "Teach these screens")->click();
    const Look& look = teach.PendingLook();
    // The two anchors come from different screens of the group, and 187 is the marker that only
    // the first board has.
    for (const int id : {168, 178, 187})
        EXPECT_EQ(look.pictures.count(id), 1u) << id << "\n" << teach.CheckReport();
    EXPECT_EQ(Digits(look, GlyphSetId::ChoiceNumber), "24");
    EXPECT_EQ(Digits(look, GlyphSetId::LayoutNumber), "123");
    EXPECT_EQ(groups->item(0)->text(), "2 screens, board, taught");
    EXPECT_EQ(groups->currentRow(), 1) << "on to the next group";
    teach.ChooseScreen(ScreenKind::Board);
    EXPECT_FALSE(choiceDigits->isVisible()) << "no glyph left to read";
}

TEST_F(TeachLook, SeveralScreenshotsOpenedAtOnceAreOfferedInGroupsAsScreensWatched) {
    std::vector<GameScreenSpec> shots = {
        LookTwo(ScreenKind::Board, 0, Origin), LookTwo(ScreenKind::Board, 1, Origin),
        LookTwo(ScreenKind::Start, 0, {380, 300}), LookTwo(ScreenKind::EndOfGame, 0, {500, 300})};
    shots[0].layoutNumber = 3;
    shots[1].layoutNumber = 4;
    std::string names;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::string path = (folder / ("shot" + std::to_string(i) + ".png")).string();
        // PNG keeps every pixel as it is, so the screens opened are the same as those composed.
        ASSERT_TRUE(BitmapToImage(ComposeGameScreen(shots[i])).save(QString::fromStdString(path)));
        // Several files go into the dialog's name field as quoted paths with spaces between them.
        names += "\"" + path + "\" ";
    }
    CTeachLookDlg teach(NoWindow);
    teach.show();
    AnswerFileDialog(names);
    Button(teach, QStringLiteral("Open screenshots\u2026"))->click();
    ASSERT_EQ(teach.Collected().Count(), 4u);
    QListWidget* groups = nullptr;
    for (QListWidget* list : teach.findChildren<QListWidget*>()) {
        if (list->accessibleName() == "Collected screens") groups = list;
    }
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->count(), 3);
    EXPECT_EQ(groups->item(0)->text(), "2 screens");
    EXPECT_NE(Button(teach, "Teach these screens"), nullptr);

    // One opened alone is taught as it is.
    AnswerFileDialog((folder / "shot2.png").string());
    Button(teach, QStringLiteral("Open screenshots\u2026"))->click();
    // A single screenshot does not join the collection: the count stays at 4 and the button speaks
    // of one screen again.
    EXPECT_EQ(teach.Collected().Count(), 4u);
    EXPECT_NE(Button(teach, "Teach this screen"), nullptr);
}

TEST_F(TeachLook, AClickOnAnAnchorOfAnotherSizeThanTheOneTickedTakesThatAnchorExactly) {
    CTeachLookDlg teach(NoWindow);
    teach.show();
    // The board with its 15 x 15 tile (191), nothing taught: 168, 17 x 17, is ticked at first.
    teach.UsePicture(ComposeGameScreen(LookTwo(ScreenKind::Board, 3, Origin)));
    teach.ChooseScreen(ScreenKind::Board);
    ASSERT_EQ(teach.Layout().selected, 168);
    // The ticked box is 17 x 17 and the tile clicked is 15 x 15. The window has to change to an
    // anchor of the tile's size, or the origin and the cut would not fit it. 190 and 191 share
    // that size, and the first one not yet taught is ticked.
    Click(teach.Canvas(), {Origin.x + 2, Origin.y - 1});
    EXPECT_EQ(teach.Layout().origin, Origin) << "on the tile to the pixel";
    EXPECT_EQ(teach.Layout().selected, 190) << "a tile's size, the first of the two not taught";
    EXPECT_EQ(teach.Layout().chosen, (std::set<int>{190}));
    // The 17 x 17 face is taken as it is.
    teach.UsePicture(ComposeGameScreen(LookTwo(ScreenKind::Board, 1, Origin)));
    teach.ChooseScreen(ScreenKind::Board);
    Click(teach.Canvas(), {Origin.x - 3, Origin.y + 2});
    EXPECT_EQ(teach.Layout().origin, Origin);
    EXPECT_EQ(teach.Layout().selected, 168);
}

TEST_F(TeachLook, WatchedAtDeviceScaleTwoThePointerIsKeptInThePagesPixels) {
    desktop.SetMonitors({{0, 0, 3840, 2160}});
    const Bitmap page = ComposeGameScreen(LookTwo(ScreenKind::Board, 0, Origin));
    // Every page pixel becomes a block of 2 x 2, with the page starting at the window's first
    // pixel.
    const Bitmap shown = DrawAtDeviceScale(page, 2.0, {0, 0}, {page.width * 2, page.height * 2});
    const WindowId game = AddGameWindow(desktop, shown);
    Rect outer;
    ASSERT_TRUE(desktop.OuterRect(game, outer));
    // As the main window's reading hands it over: the game window read at scale 2.
    CTeachLookDlg teach(game, nullptr, {}, DeviceScale{2.0, {0, 0}});
    teach.show();
    // The pointer on screen pixel 601 of the window: page pixel 300 (its block is 600 and 601).
    desktop.SetCursorPos({outer.left + 601, outer.top + 401});
    Button(teach, "Watch me play")->click();
    Advance(300);
    ASSERT_EQ(teach.Collected().Count(), 1u);
    EXPECT_EQ(teach.Collected().ScreenSize(0).width, page.width + 1) << "the page's pixels";
    // Both coordinates are halved and rounded down: 601 gives 300, and 401, the second pixel of
    // the block 400 and 401, gives 200.
    EXPECT_EQ(teach.Collected().Pointer(0), (Point{300, 200}));
    Button(teach, "Stop watching")->click();
}
