/*
 * Lets the player cut the game's pictures and digits out of window pictures and keep them as a
 * look. Pictures from the live window, from screenshots or from a watched game pass through
 * UsePicture, which reads them with the look so far and proposes a layout to correct on the
 * canvas. Teaching cuts into a copy of the look, and ChangeLook swaps it in and feeds Undo. The
 * look reaches the disk only by Save or an export. The canvas edits the same TeachLayout by
 * reference, so whoever changes the layout must refresh the other views.
 */
#include "app/TeachLookDlg.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/TeachGuide.h"
#include "app/WindowPlacement.h"
#include "app/analyse/Analyse.h"
#include "app/analyse/AnalyseImage.h"
#include "app/analyse/GroupTeaching.h"
#include "app/analyse/LookCheck.h"
#include "app/cycle/LookGuideText.h"
#include "app/cycle/TimerIds.h"
#include "game/LookChoice.h"
#include "game/LookFolder.h"
#include "game/LookNeeds.h"
#include "game/LookPictures.h"
#include "game/LookShare.h"
#include "game/LookTeaching.h"
#include "imaging/DeviceScale.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "platform/Platform.h"
#include "ui/QtBitmap.h"

namespace {
// The countdown before a picture is taken, so that the player can move the pointer over a button.
constexpr std::uint32_t CountdownMs = 3000;
// Our own window goes out of the way first; the game's window is drawn again where it was.
constexpr std::uint32_t RedrawMs = 300;
// Upper limit of the enlargement in Zoomed; a smaller fit lowers it.
constexpr int Zoom = 4;
// Stands in wherever the current choice cannot serve as a plain name; see PlainName.
constexpr const char* DefaultLookName = "my-game";
// The window's first size, made smaller where the monitor is, with room for the frame around it.
constexpr Size FirstSize{1240, 720};
// The selected picture's views, both in one row.
constexpr Size ViewFit{100, 48};
// Qt's width() and height() leave out the window's frame, so this is added before a window is
// compared with a monitor or with the game's rectangle.
constexpr Size FrameRoom{16, 48};
// A collected group's first screen in the list.
constexpr Size CollectedIcon{120, 75};
// Each glyph of a digit sheet twice its size, this far apart.
constexpr int SheetZoom = 2;
constexpr int SheetGap = 6;
// What a row of the look's list is: a picture (its id) or a digit (its set and character).
constexpr int PictureRow = 1;
// Both kinds differ from 0 on purpose of the lookup: a row that stores no kind reads back as 0 and
// so counts as neither picture nor digit.
constexpr int DigitRow = 2;
constexpr int RowKindRole = Qt::UserRole;
// Holds a picture's id on a picture row but a glyph set's number on a digit row, so the row kind
// has to be read first.
constexpr int RowIdRole = Qt::UserRole + 1;
constexpr int RowCharacterRole = Qt::UserRole + 2;

// Enlarged by a whole factor, at most Zoom and within `fit` where it can.
QPixmap Zoomed(const Bitmap& picture, Size fit = {240, 96}) {
    // A null picture gives a null pixmap, which clears a label. Otherwise the smallest of the
    // three factors wins: 48 × 24 within 240 × 96 gives min(4, 5, 4) = 4, within 100 × 48 it gives
    // min(4, 2, 2) = 2. A picture larger than the fit divides to 0 and is raised to 1, so it is
    // shown at its own size, beyond the fit.
    if (picture.IsNull()) return {};
    const QImage image = BitmapToImage(picture);
    const int zoom = std::max(1, std::min({Zoom, fit.width / image.width(), fit.height / image.height()}));
    return QPixmap::fromImage(image.scaled(image.width() * zoom, image.height() * zoom));
}

// What a player does to a window: a modal window keeps it from the others.
bool PlayersDoing(QEvent::Type type) {
    // Input, the shortcuts and menus that come from it, and closing count as the player's;
    // painting, layout and other events fall to the default and still reach the widgets.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Close: return true;
    default: return false;
    }
}

// The stored choice may be empty or a folder's path, and neither fits the name field: "" and
// "looks/neon" both become "my-game", while "neon" stays as it is.
std::string PlainName(const std::string& choice) {
    return choice.empty() || choice.find('/') != std::string::npos ? DefaultLookName : choice;
}

// Exact comparison: one differing pixel makes two pictures different, which is what marks a look
// as unsaved or a taught picture as replaced.
bool SamePicture(const Bitmap& a, const Bitmap& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Pictures and digits alike; when each was taught does not count.
bool SameLook(const Look& a, const Look& b) {
    // Equal sizes are needed twice over: with them, finding each id of `a` in `b` proves the same
    // set of ids, and std::equal below may walk `b.digits` without an end of its own.
    if (a.pictures.size() != b.pictures.size() || a.digits.size() != b.digits.size()) return false;
    for (const auto& [id, picture] : a.pictures) {
        const auto other = b.pictures.find(id);
        if (other == b.pictures.end() || !SamePicture(picture, other->second)) return false;
    }
    // Digits are compared position by position, so the same digits in another order count as a
    // different look.
    return std::equal(a.digits.begin(), a.digits.end(), b.digits.begin(),
                      [](const LookDigit& x, const LookDigit& y) {
                          return x.glyphSet == y.glyphSet && x.character == y.character && x.runs == y.runs;
                      });
}

// The desktop's outer rectangle ends one past its last pixel, while the placement helpers are
// given inclusive edges: {0, 0, 800, 600} becomes {0, 0, 799, 599}.
Rect InclusiveOf(const Rect& outer) { return {outer.left, outer.top, outer.right - 1, outer.bottom - 1}; }
}  // namespace

// Builds all widgets, then connects them, then fills them. savedLook_ is copied from the member
// look_, not from the parameter, so look_ has to be declared before it. As both start equal,
// nothing counts as unsaved until the look changes.
CTeachLookDlg::CTeachLookDlg(WindowId gameWindow, QWidget* parent, const Rect& gameArea,
                             const DeviceScale& gameScale, const Look& look)
    : QDialog(parent),
      gameWindow_(gameWindow),
      gameArea_(gameArea),
      gameScale_(gameScale),
      sight_(TheDesktop()),
      look_(look),
      savedLook_(look_) {
    // The layout keeps a pointer to the member itself. ChangeLook and Undo assign into look_
    // rather than putting another object in its place, so the pointer stays good for the dialog's
    // life.
    layout_.look = &look_;
    setWindowTitle(QStringLiteral("Teach the game's look"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* top = new QHBoxLayout;
    takeNow_ = new QPushButton(QStringLiteral("Take the game window's picture"), this);
    takeLater_ = new QPushButton(QStringLiteral("Take it in 3 seconds"), this);
    takeLater_->setToolTip(
        QStringLiteral("This window steps aside: move the pointer over a button of the game to "
                       "show its highlighted form."));
    auto* open = new QPushButton(QStringLiteral("Open screenshots\u2026"), this);
    watch_ = new QPushButton(QStringLiteral("Watch me play"), this);
    watch_->setToolTip(
        QStringLiteral("Play the game as you always do, for a game or two: Zentaro keeps each screen it "
                       "sees, and offers them here when you stop."));
    // These three need a live window; opening screenshots works without one and stays enabled.
    for (QPushButton* b : {takeNow_, takeLater_, watch_}) b->setEnabled(gameWindow_ != NoWindow);
    top->addWidget(takeNow_);
    top->addWidget(takeLater_);
    top->addWidget(open);
    top->addWidget(watch_);
    top->addStretch();

    // The canvas changes layout_ through the reference and then calls back, so LayoutChanged must
    // not copy anything out of the canvas: the new state is already in layout_.
    canvas_ = new TeachCanvas(
        layout_, [this] { LayoutChanged(); }, this);
    canvas_->setAccessibleName(QStringLiteral("Game picture"));
    scroll_ = new QScrollArea(this);
    scroll_->setAccessibleName(QStringLiteral("Game picture view"));
    // The scroll area becomes the canvas's parent here and deletes it with itself.
    scroll_->setWidget(canvas_);
    collectedList_ = new QListWidget(this);
    collectedList_->setAccessibleName(QStringLiteral("Collected screens"));
    collectedList_->setToolTip(QStringLiteral("The screens kept while you played, alike ones together."));
    collectedList_->setFlow(QListView::LeftToRight);
    collectedList_->setWrapping(false);
    collectedList_->setIconSize(QSize(CollectedIcon.width, CollectedIcon.height));
    // The picture's height plus three lines of text: room for the caption under the icon and for
    // the scroll bar.
    collectedList_->setFixedHeight(CollectedIcon.height + 3 * collectedList_->fontMetrics().lineSpacing());
    collectedList_->hide();
    groupRow_ = new QWidget(this);
    auto* groupRowLayout = new QHBoxLayout(groupRow_);
    groupRowLayout->setContentsMargins(0, 0, 0, 0);
    auto* previousScreen = new QPushButton(QStringLiteral("\u25C0"), groupRow_);
    previousScreen->setAccessibleName(QStringLiteral("Previous screen"));
    previousScreen->setToolTip(QStringLiteral("The group's screen before this one"));
    auto* nextScreen = new QPushButton(QStringLiteral("\u25B6"), groupRow_);
    nextScreen->setAccessibleName(QStringLiteral("Next screen"));
    nextScreen->setToolTip(
        QStringLiteral("The group's next screen: lay out the one that shows what you want to place"));
    groupPlace_ = new QLabel(groupRow_);
    groupRowLayout->addWidget(previousScreen);
    groupRowLayout->addWidget(groupPlace_);
    groupRowLayout->addWidget(nextScreen);
    groupRowLayout->addStretch();
    groupRow_->hide();
    // At the ends the index may be one out of range; ShowGroupScreen wraps it round. The test on
    // group_ covers a single picture, which belongs to no group.
    connect(previousScreen, &QPushButton::clicked, this, [this] {
        if (group_ >= 0) ShowGroupScreen(group_, groupScreen_ - 1);
    });
    connect(nextScreen, &QPushButton::clicked, this, [this] {
        if (group_ >= 0) ShowGroupScreen(group_, groupScreen_ + 1);
    });
    scroll_->setMinimumSize(240, 240);

    auto* side = new QVBoxLayout;
    proposal_ = new QLabel(this);
    proposal_->setWordWrap(true);
    if (gameWindow_ == NoWindow) ShowProposal(CannotTake());
    proposal_->setAccessibleName(QStringLiteral("Proposal"));
    screen_ = new QComboBox(this);
    screen_->setAccessibleName(QStringLiteral("Screen kind"));
    screen_->setPlaceholderText(QStringLiteral("say which screen"));
    // The kind travels as the item's data, so the order of the entries is free: choices are read
    // by itemData and set by findData, not by index.
    for (const ScreenKind kind : ScreenKinds)
        screen_->addItem(QString::fromUtf8(ScreenName(kind)), ToNumber(kind));
    auto* screenRow = new QFormLayout;
    screenRow->setRowWrapPolicy(QFormLayout::WrapLongRows);
    screenRow->addRow(QStringLiteral("This picture shows the"), screen_);
    side->addWidget(proposal_);
    side->addLayout(screenRow);

    // The box's title does not wrap: what to do is said inside it, where it does.
    auto* pictureBox = new QGroupBox(QStringLiteral("Its pictures"), this);
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    auto* pictureHelp = new QLabel(QStringLiteral("Tick those it shows, click where each is."), pictureBox);
    pictureHelp->setWordWrap(true);
    pictureLayout->addWidget(pictureHelp);
    pictures_ = new QListWidget(pictureBox);
    pictures_->setAccessibleName(QStringLiteral("Its pictures"));
    pictures_->setIconSize(QSize(48, 24));
    description_ = new QLabel(pictureBox);
    description_->setWordWrap(true);
    builtInView_ = new QLabel(pictureBox);
    cutView_ = new QLabel(pictureBox);
    // Side by side, to leave the list its height.
    auto* views = new QGridLayout;
    views->addWidget(new QLabel(QStringLiteral("Zentaro's own:"), pictureBox), 0, 0);
    views->addWidget(new QLabel(QStringLiteral("On your screen:"), pictureBox), 0, 1);
    views->addWidget(builtInView_, 1, 0);
    views->addWidget(cutView_, 1, 1);
    pictureLayout->addWidget(pictures_, 1);
    pictureLayout->addWidget(description_);
    pictureLayout->addLayout(views);
    side->addWidget(pictureBox, 3);

    auto* numberBox = new QGroupBox(QStringLiteral("Its numbers"), this);
    // Two to a row: a screen shows two numbers at most.
    auto* numberLayout = new QGridLayout(numberBox);
    auto* numberHelp = new QLabel(QStringLiteral("As the screen shows them."), numberBox);
    numberHelp->setWordWrap(true);
    numberLayout->addWidget(numberHelp, 0, 0, 1, 4);
    for (const NamedReader& n : NamedReaders()) {
        auto* field = new QLineEdit(numberBox);
        // Accepts an empty field or up to ten decimal digits. The text is handed on as a string,
        // so leading zeros are kept.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), field));
        field->setObjectName(QString::fromUtf8(n.name));
        field->setAccessibleName(QString::fromUtf8(n.name));
        numbers_[n.name] = field;
        // Counts from 2 so that row 0 stays with the help text: the first field gets at = 2, row
        // 1, columns 0 and 1; the second at = 3, row 1, columns 2 and 3; the third at = 4, row 2.
        // The field must already be in numbers_ when the size is taken.
        const int at = static_cast<int>(numbers_.size()) + 1;
        numberLayout->addWidget(new QLabel(QString::fromUtf8(n.name), numberBox), at / 2, (at % 2) * 2);
        numberLayout->addWidget(field, at / 2, (at % 2) * 2 + 1);
    }
    // With collected screens: the glyphs their numbers show, to be typed in their order.
    for (const NamedReader& n : NamedReaders()) {
        auto* strip = new QLabel(numberBox);
        strip->setAccessibleName(QStringLiteral("%1 digits").arg(QString::fromUtf8(n.name)));
        auto* name = new QLabel(QString::fromUtf8(n.name), numberBox);
        strip->hide();
        name->hide();
        digitStrips_[n.name] = strip;
        stripNames_[n.name] = name;
        // Taken before either label is added, so that name and strip land in the same new row;
        // asking again after the first would give the row below.
        const int row = numberLayout->rowCount();
        numberLayout->addWidget(name, row, 0);
        numberLayout->addWidget(strip, row, 1, 1, 3);
    }
    side->addWidget(numberBox);

    teach_ = new QPushButton(QStringLiteral("Teach this screen"), this);
    // Enter teaches, once the numbers are typed.
    teach_->setDefault(true);
    check_ = new QPlainTextEdit(this);
    check_->setAccessibleName(QStringLiteral("Report"));
    check_->setReadOnly(true);
    check_->setPlaceholderText(QStringLiteral("What Zentaro cuts, and then reads with the look as taught."));
    // A screen's report whole: what was cut and the lines read back.
    check_->setMinimumHeight(10 * check_->fontMetrics().lineSpacing());
    side->addWidget(teach_);

    auto* lookBox = new QGroupBox(QStringLiteral("The look"), this);
    auto* lookLayout = new QVBoxLayout(lookBox);
    lookList_ = new QListWidget(lookBox);
    // Starts from the look now chosen, so that saving without touching the name goes on with that
    // look.
    lookName_ = new QLineEdit(QString::fromStdString(PlainName(LoadLookChoice())), lookBox);
    lookName_->setAccessibleName(QStringLiteral("Look name"));
    builtIn_ = new QPushButton(QStringLiteral("Back to built-in"), lookBox);
    builtIn_->setToolTip(QStringLiteral("The picture or digit selected above goes back to Zentaro's own."));
    undoButton_ = new QPushButton(QStringLiteral("Undo"), lookBox);
    undoButton_->setToolTip(QStringLiteral("Takes back the last change to the look."));
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(builtIn_);
    stepRow->addWidget(undoButton_);
    save_ = new QPushButton(QStringLiteral("Save"), lookBox);
    saveStatus_ = new QLabel(lookBox);
    saveStatus_->setWordWrap(true);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name:"), lookBox));
    nameRow->addWidget(lookName_);
    nameRow->addWidget(save_);
    auto* exportLook = new QPushButton(QStringLiteral("&Export\u2026"), lookBox);
    exportLook->setToolTip(QStringLiteral("Write the look as one file, for another player to import."));
    auto* importLook = new QPushButton(QStringLiteral("&Import\u2026"), lookBox);
    importLook->setToolTip(QStringLiteral("Take a look another player exported; Save keeps it."));
    // A row of their own, so that the name keeps room enough to be read.
    auto* shareRow = new QHBoxLayout;
    shareRow->addWidget(exportLook);
    shareRow->addWidget(importLook);
    guide_ = new TeachGuide(lookBox);
    lookLayout->addWidget(guide_, 1);
    lookLayout->addWidget(lookList_, 1);
    lookLayout->addLayout(stepRow);
    lookLayout->addLayout(nameRow);
    lookLayout->addLayout(shareRow);
    lookLayout->addWidget(saveStatus_);

    auto* right = new QVBoxLayout;
    right->addLayout(side);
    auto* columns = new QHBoxLayout;
    // The report under the picture, as wide as it: the side column keeps its height for the lists.
    auto* left = new QVBoxLayout;
    left->addWidget(collectedList_);
    left->addWidget(groupRow_);
    left->addWidget(scroll_, 3);
    left->addWidget(check_, 1);
    columns->addLayout(left, 3);
    columns->addLayout(right, 1);
    columns->addWidget(lookBox, 1);
    // While the player plays, only what stops the watching shows: the rest would cover the game.
    whole_ = new QWidget(this);
    auto* wholeLayout = new QVBoxLayout(whole_);
    wholeLayout->setContentsMargins(0, 0, 0, 0);
    wholeLayout->addLayout(top);
    wholeLayout->addLayout(columns);
    watchPanel_ = new QWidget(this);
    auto* watchLayout = new QHBoxLayout(watchPanel_);
    watchStatus_ = new QLabel(watchPanel_);
    auto* stopWatching = new QPushButton(QStringLiteral("Stop watching"), watchPanel_);
    watchLayout->addWidget(watchStatus_);
    watchLayout->addWidget(stopWatching);
    watchPanel_->hide();
    auto* dialogLayout = new QVBoxLayout(this);
    dialogLayout->addWidget(whole_);
    dialogLayout->addWidget(watchPanel_);

    connect(takeNow_, &QPushButton::clicked, this, [this] { TakePicture(0); });
    connect(takeLater_, &QPushButton::clicked, this, [this] { TakePicture(CountdownMs); });
    connect(open, &QPushButton::clicked, this, &CTeachLookDlg::OpenScreenshot);
    connect(watch_, &QPushButton::clicked, this, &CTeachLookDlg::StartWatching);
    connect(stopWatching, &QPushButton::clicked, this, &CTeachLookDlg::StopWatching);
    // filling_ keeps a rebuild of the list from opening a group, and row -1, sent when the list is
    // emptied, means no group.
    connect(collectedList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0) ShowGroup(row);
    });
    // `activated` is sent for a choice by the player but not for setCurrentIndex, so ChooseScreen
    // can set the box itself without being called again.
    connect(screen_, &QComboBox::activated, this,
            [this](int index) { ChooseScreen(ScreenKindOf(screen_->itemData(index).toInt())); });
    // The item is null when the list is cleared. During a refill the selection comes from layout_
    // already and must not be written back.
    connect(pictures_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !filling_) SelectPicture(item->data(Qt::UserRole).toInt());
    });
    connect(pictures_, &QListWidget::itemChanged, this, &CTeachLookDlg::PictureItemChanged);
    connect(teach_, &QPushButton::clicked, this, &CTeachLookDlg::TeachThisScreen);
    connect(lookList_, &QListWidget::currentItemChanged, this, [this] { LookStateChanged(); });
    connect(builtIn_, &QPushButton::clicked, this, &CTeachLookDlg::BackToBuiltIn);
    connect(undoButton_, &QPushButton::clicked, this, &CTeachLookDlg::Undo);
    connect(save_, &QPushButton::clicked, this, &CTeachLookDlg::Save);
    connect(exportLook, &QPushButton::clicked, this, &CTeachLookDlg::ChooseExport);
    connect(importLook, &QPushButton::clicked, this, &CTeachLookDlg::ChooseImport);

    // Comes after all the widgets exist, since ChooseScreen touches the canvas, the number fields,
    // the picture list and the digit strips. With no picture loaded it shows the board's pictures
    // and leaves the layout unaligned.
    ChooseScreen(ScreenKind::Board);
    FillLookList();
}

// Both timers name this dialog as their target, so they are stopped before it is gone. The
// platform may have been taken down earlier, and then there is no event loop to ask.
CTeachLookDlg::~CTeachLookDlg() {
    if (PlatformInstalled()) {
        TheEventLoop().KillTimer(this, TeachPictureTimer);
        TheEventLoop().KillTimer(this, TeachWatchTimer);
    }
}

// Takes the place of QDialog::exec, whose loop ends as soon as the dialog is hidden. This loop
// ends on `finished` alone, so StepAside can hide the window and bring it back within one run.
// Modality is set by hand because QDialog::exec is not there to do it.
int CTeachLookDlg::exec() {
    setWindowModality(Qt::ApplicationModal);
    // Clears the result of an earlier run of the same object.
    setResult(0);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // Placed before it is shown, so that it does not appear over the game first and jump away.
    PlaceBesideGame();
    show();
    loop.exec(QEventLoop::DialogExec);
    return result();
}

// StepAside puts this filter on the application object, so events of all the program's widgets
// pass through it. Returning true swallows the event; objects that are not widgets are left alone.
bool CTeachLookDlg::eventFilter(QObject* watched, QEvent* event) {
    // Hidden, a modal window no longer blocks the others: while it steps aside, what the player
    // does reaches none of the program's windows, as while it shows.
    if (aside_ && watched->isWidgetType() && PlayersDoing(event->type())) return true;
    return QDialog::eventFilter(watched, event);
}

// The first obstacle to taking the game's picture, in words for the player, or an empty string
// when there is none. The tests run from the most basic to the least, and the desktop is not asked
// about a window that was never found.
QString CTeachLookDlg::CannotTake() const {
    if (gameWindow_ == NoWindow)
        return QStringLiteral(
            "Zentaro has not found the game's window: open the game and let Zentaro "
            "find it before you open this window, or open a screenshot.");
    Desktop& desktop = TheDesktop();
    if (!desktop.Exists(gameWindow_))
        return QStringLiteral(
            "The game's window is gone: open a screenshot, or close this window and "
            "let Zentaro find the game again.");
    if (desktop.IsMinimised(gameWindow_))
        return QStringLiteral("The game's window is minimised: restore it, then take its picture again.");
    if (!desktop.IsVisible(gameWindow_))
        return QStringLiteral(
            "The game's window is not shown: bring it onto the screen, then take its "
            "picture again.");
    return {};
}

void CTeachLookDlg::StepAside(bool aside) {
    aside_ = aside;
    if (aside) {
        // The position has to be read while the window still shows; it is what the way back moves
        // to.
        placed_ = pos();
        qApp->installEventFilter(this);
        hide();
        return;
    }
    // Taken off before the window shows again, since the filter would otherwise go on seeing all
    // events of the program.
    qApp->removeEventFilter(this);
    // Where it was, not where a dialog first shows (over the main window).
    move(placed_);
    show();
    raise();
    activateWindow();
}

// Starts the taking and returns at once; OnTimer finishes it. The window is hidden for the whole
// wait, the countdown included.
void CTeachLookDlg::TakePicture(std::uint32_t afterMs) {
    const QString why = CannotTake();
    if (!why.isEmpty()) {
        ShowProposal(why);
        return;
    }
    // Whatever covers the game hides it: this window steps aside until the picture is taken.
    StepAside(true);
    // The redraw time is added to the countdown: 0 + 300 = 300 ms for a picture now, 3000 + 300 =
    // 3300 ms for a later one.
    TheEventLoop().SetTimer(this, TeachPictureTimer, afterMs + RedrawMs);
}

// Serves two timers: the watching one, which goes on until StopWatching, and the picture one,
// which is stopped at its first call.
void CTeachLookDlg::OnTimer(int id) {
    if (id == TeachWatchTimer) {
        WatchOnce();
        return;
    }
    if (id != TeachPictureTimer) return;
    TheEventLoop().KillTimer(this, TeachPictureTimer);
    // Asked again, because the game may have been closed, minimised or hidden during the
    // countdown.
    QString why = CannotTake();
    Bitmap picture;
    if (why.isEmpty()) {
        TakeGamePicture();
        picture = sight_.Snapshot();
        if (picture.IsNull() || picture.width <= 1 || picture.height <= 1)
            why = QStringLiteral(
                "The game's window gave an empty picture: take it again, or open a "
                "screenshot.");
    }
    // Comes before the outcome is looked at: on failure too the window must come back, or the
    // player would be left without it and with the filter swallowing input.
    StepAside(false);
    if (!why.isEmpty()) {
        ShowProposal(why);
        return;
    }
    UsePicture(picture);
}

void CTeachLookDlg::TakeGamePicture() {
    Rect outer;
    // Without a rectangle nothing is taken and sight_ is told to forget; callers learn the outcome
    // from the snapshot they ask for next.
    if (!TheDesktop().OuterRect(gameWindow_, outer)) {
        sight_.Forget();
        return;
    }
    sight_.TakeAt(gameWindow_, outer, gameScale_);
}

// Shrinks the dialog to a small panel off the game and starts the repeating timer. Screens kept in
// an earlier watch are not cleared, so the count goes on from there.
void CTeachLookDlg::StartWatching() {
    const QString why = CannotTake();
    if (!why.isEmpty()) {
        ShowProposal(why);
        return;
    }
    watching_ = true;
    // Kept before anything is hidden or resized; StopWatching gives the window this place and size
    // again.
    beforeWatching_ = geometry();
    whole_->hide();
    watchPanel_->show();
    watchStatus_->setText(QStringLiteral("Watching you play: %1 screens kept").arg(collected_.Count()));
    // Lifts the window's least size, which belonged to the full contents, so that adjustSize can
    // shrink it to the panel.
    setMinimumSize(0, 0);
    adjustSize();
    // Small, and off the game: whatever covers the game hides it.
    const std::vector<Rect> monitors = TheDesktop().Monitors();
    // The panel's size has changed just above, so its width and height must be read after
    // adjustSize.
    const Size framed{width() + FrameRoom.width, height() + FrameRoom.height};
    Rect window;
    if (TheDesktop().OuterRect(gameWindow_, window)) {
        const Point from{x(), y()};
        if (const std::optional<Point> beside = BesidePlace(InclusiveOf(window), from, framed, monitors)) {
            move(beside->x, beside->y);
        } else if (!monitors.empty()) {
            // No room beside it: the bottom corner of the monitor farther from the game's middle.
            const Rect& m = monitors.front();
            // The side is chosen by comparing middles. On a monitor from 0 to 1919 the middle is
            // 959; a game from 1000 to 1800 has its middle at 1400, so the panel goes to the left
            // corner. Only the first monitor is considered here.
            const bool left = (window.left + window.right) / 2 > (m.left + m.right) / 2;
            move(left ? m.left : m.right - framed.width, m.bottom - framed.height);
        }
    }
    // Runs even where no place off the game was found.
    TheEventLoop().SetTimer(this, TeachWatchTimer, WatchPeriodMs);
}

// One step of the watching: takes the game's picture and offers it with the pointer's place to the
// collector, which decides whether to keep it.
void CTeachLookDlg::WatchOnce() {
    const QString why = CannotTake();
    if (!why.isEmpty()) {
        // The timer is left running, so watching goes on by itself once the game's window can be
        // seen again; until then the panel tells why nothing is kept.
        watchStatus_->setText(why);
        return;
    }
    TakeGamePicture();
    Rect window;
    // Stays empty while the pointer is outside the game's window, as it then lies over nothing in
    // the picture.
    std::optional<Point> pointer;
    if (TheDesktop().OuterRect(gameWindow_, window)) {
        const Point at = TheDesktop().CursorPos();
        // Left and top belong to the window, right and bottom do not, so the offsets below run
        // from 0 to width - 1 and height - 1.
        if (at.x >= window.left && at.y >= window.top && at.x < window.right && at.y < window.bottom) {
            // In the picture's pixels, the page's own at a device scale other than 1.
            const DeviceScale scale = sight_.ScaleOf(gameWindow_);
            const Point device{at.x - window.left, at.y - window.top};
            // At unit scale a pointer at (130, 90) over a window at (100, 50) is simply (30, 40).
            // Otherwise the index is made a length by adding one, the length is converted with the
            // scale and its phase, and subtracting one turns it back into an index.
            pointer = IsUnitScale(scale) ? device
                                         : Point{LayoutLength(device.x + 1, scale.factor, scale.phase.x) - 1,
                                                 LayoutLength(device.y + 1, scale.factor, scale.phase.y) - 1};
        }
    }
    const ScreenCollector::Offered offered = collected_.Offer(sight_.Snapshot(), pointer);
    watchStatus_->setText(offered == ScreenCollector::Offered::Full
                              ? QStringLiteral("Watching you play: %1 screens kept, as many as Zentaro keeps")
                                    .arg(collected_.Count())
                              : QStringLiteral("Watching you play: %1 screens kept").arg(collected_.Count()));
}

// Reached from the button and from reject. The early return makes a call without watching
// harmless, so the window does not jump to an old geometry.
void CTeachLookDlg::StopWatching() {
    if (!watching_) return;
    TheEventLoop().KillTimer(this, TeachWatchTimer);
    watching_ = false;
    watchPanel_->hide();
    whole_->show();
    // Set after the full contents show again, so that the old size applies to them and not to the
    // small panel.
    setGeometry(beforeWatching_);
    raise();
    activateWindow();
    OfferCollected();
}

// Groups everything collected so far and opens the first group. Regrouping starts from nothing:
// groups split off or marked as taught earlier lose that state.
void CTeachLookDlg::OfferCollected() {
    groups_ = collected_.Groups();
    // Runs parallel to groups_, one entry for each group; NotFound means not taught yet. Whatever
    // adds to one list must add to the other.
    groupKinds_.assign(groups_.size(), ScreenKind::NotFound);
    FillCollectedList();
    if (groups_.empty()) return;
    ShowProposal(QStringLiteral("Zentaro kept %1 screens, in %2 groups of alike ones: pick a group above "
                                "the picture, say which screen it shows and put the layout's anchor on "
                                "its anchor, then teach all its screens at once.")
                     .arg(collected_.Count())
                     .arg(groups_.size()));
    // Deselecting first makes the next line a real change of row. FillCollectedList may have put
    // row 0 back already, and then setting 0 again would send no signal and open no group.
    collectedList_->setCurrentRow(-1);
    collectedList_->setCurrentRow(0);
}

// Treats screenshots as if they had been seen while watching, but with no pointer known. They join
// whatever the collector already holds.
void CTeachLookDlg::CollectPictures(const std::vector<Bitmap>& pictures) {
    for (const Bitmap& picture : pictures) collected_.Offer(picture, std::nullopt);
    OfferCollected();
}

void CTeachLookDlg::FillCollectedList() {
    // Clearing the list and setting its row both send currentRowChanged; without the flag that
    // would open a group, and reset the layout, in the middle of the rebuild.
    filling_ = true;
    const int row = collectedList_->currentRow();
    collectedList_->clear();
    // The look as taught so far, made ready once for all the groups it reads.
    SharedLook taught;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const std::vector<std::size_t>& group = groups_[g];
        // Each group must hold at least one screen: front() on an empty one is undefined.
        const Bitmap first = collected_.Screen(group.front());
        // The screen it was taught as, else the one the look as taught reads on its first screen.
        ScreenKind kind = groupKinds_[g];
        // A group already taught keeps its kind without a reading. With nothing taught the reading
        // is skipped altogether, so such groups show their size alone.
        if (kind == ScreenKind::NotFound && !IsBuiltInLook(look_)) {
            if (!taught) taught = MakeLookInUse(look_);
            const AnalyseResult read = AnalysePicture(first, taught);
            if (read.located) kind = read.screenKind;
        }
        QString text = QStringLiteral("%1 screen%2").arg(group.size()).arg(group.size() == 1 ? "" : "s");
        if (kind != ScreenKind::NotFound) text += QStringLiteral(", ") + QString::fromUtf8(ScreenName(kind));
        if (groupKinds_[g] != ScreenKind::NotFound) text += QStringLiteral(", taught");
        const QImage image = BitmapToImage(first).scaled(CollectedIcon.width, CollectedIcon.height,
                                                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
        new QListWidgetItem(QIcon(QPixmap::fromImage(image)), text, collectedList_);
    }
    collectedList_->setHidden(groups_.empty());
    // The selection is put back by row number, still under filling_, so the open group is not
    // loaded again.
    if (row >= 0 && row < collectedList_->count()) collectedList_->setCurrentRow(row);
    filling_ = false;
}

void CTeachLookDlg::ShowGroup(int group) { ShowGroupScreen(group, 0); }

// Opens one screen of a group as the current picture. When the player only steps within a group,
// the kind and the layout set on the last screen are carried over.
void CTeachLookDlg::ShowGroupScreen(int group, int screen) {
    if (group < 0 || group >= static_cast<int>(groups_.size())) return;
    const int count = static_cast<int>(groups_[group].size());
    // C++ keeps the sign in a remainder, hence the second step. With three screens, -1 gives (-1 +
    // 3) % 3 = 2, the last, and 3 gives 0, the first.
    screen = (screen % count + count) % count;
    // Another screen of the same group keeps the screen said and the layout placed.
    const bool same = group == group_;
    // Copied out before UsePicture, which puts its own kind, origin and places into layout_ and
    // also resets group_, used in the comparison above.
    const ScreenKind kind = layout_.screenKind;
    const Point origin = layout_.origin;
    const std::map<int, Point> places = layout_.places;
    UsePicture(collected_.Screen(groups_[group][static_cast<std::size_t>(screen)]));
    // Where the reading finds the same kind on this screen, its own origin is the better one and
    // stands. Where it finds nothing or another kind, what the player said wins.
    if (same && kind != ScreenKind::NotFound && readKind_ != kind) {
        ChooseScreen(kind);
        layout_.origin = origin;
        layout_.places = places;
        // The anchor this screen shows there is the one ticked.
        layout_.Propose();
        // ChooseScreen has filled these views already, but with the origin it chose itself; they
        // are drawn again for the one carried over.
        FillPictureList();
        ShowSelected();
        canvas_->Refresh();
    }
    // Must come after UsePicture and ChooseScreen: UsePicture sets group_ to -1. For the same
    // reason the digit sheets are cut once more at the end, as until here they were made for no
    // group.
    group_ = group;
    groupScreen_ = screen;
    groupPlace_->setText(QStringLiteral("screen %1 of %2").arg(screen + 1).arg(count));
    groupRow_->show();
    teach_->setText(QStringLiteral("Teach these screens"));
    teach_->setToolTip(
        QStringLiteral("Teaches this screen as laid out, then what each of the group's %1 screens "
                       "shows that the look does not know yet, at the same places.")
            .arg(count));
    ShowDigitSheets();
}

// For each number, shows the glyphs of the group's screens that the look cannot read yet, and
// opens its field for typing them. Without a group or a kind there are no sheets, and all strips
// are hidden.
void CTeachLookDlg::ShowDigitSheets() {
    // Kept so that LayoutChanged can tell whether the sheets still belong to the layout.
    sheetsOrigin_ = layout_.origin;
    sheetsKind_ = layout_.screenKind;
    std::vector<DigitSheet> sheets;
    if (group_ >= 0 && layout_.screenKind != ScreenKind::NotFound)
        sheets = DigitSheets(collected_, groups_[group_], layout_.screenKind, layout_.origin, look_);
    for (const NamedReader& n : NamedReaders()) {
        QLabel* strip = digitStrips_.at(n.name);
        QLineEdit* field = numbers_.at(n.name);
        // Sheets are matched by the reader's address, not its name, so NamedReaders has to hand
        // out the same table at each call.
        const auto sheet =
            std::find_if(sheets.begin(), sheets.end(), [&](const DigitSheet& d) { return d.reader == &n; });
        stripNames_.at(n.name)->setHidden(sheet == sheets.end() || sheet->glyphs.empty());
        if (sheet == sheets.end() || sheet->glyphs.empty()) {
            strip->hide();
            strip->clear();
            field->setPlaceholderText(QString());
            // Within a group a number with no unknown glyph has nothing to type, and a disabled
            // field is passed over when teaching. Outside a group the field keeps the state
            // ChooseScreen gave it.
            if (group_ >= 0) field->setEnabled(false);
            continue;
        }
        // Each glyph brings its doubled width and the gap after it; the leading gap is added with
        // the image. Glyphs 5 and 7 wide and 9 high give (10 + 6) + (14 + 6) = 36, so an image 36
        // + 6 = 42 wide and 18 + 12 = 30 high.
        int width = 0, height = 0;
        for (const CutGlyph& g : sheet->glyphs) {
            width += g.picture.width * SheetZoom + SheetGap;
            height = std::max(height, g.picture.height * SheetZoom);
        }
        QImage image(width + SheetGap, height + 2 * SheetGap, QImage::Format_RGB32);
        // The colour is packed with red in the lowest byte, then green, then blue, the reverse of
        // Qt's own order, so it is taken apart by hand.
        const std::uint32_t paper = n.reader.paper;
        // The number's paper, as the screen shows it round the glyphs.
        image.fill(QColor(paper & 0xFF, (paper >> 8) & 0xFF, (paper >> 16) & 0xFF));
        int x = SheetGap;
        for (const CutGlyph& g : sheet->glyphs) {
            // The default scaling repeats pixels without smoothing, so each one stays a sharp
            // square.
            const QImage glyph =
                BitmapToImage(g.picture).scaled(g.picture.width * SheetZoom, g.picture.height * SheetZoom);
            for (int gy = 0; gy < glyph.height(); ++gy) {
                for (int gx = 0; gx < glyph.width(); ++gx)
                    image.setPixel(x + gx, SheetGap + gy, glyph.pixel(gx, gy));
            }
            x += glyph.width() + SheetGap;
        }
        strip->setPixmap(QPixmap::fromImage(image));
        strip->setToolTip(
            QStringLiteral("The %1 glyphs of the %2 that the look cannot read yet: type their digits "
                           "in this order.")
                .arg(sheet->glyphs.size())
                .arg(QString::fromUtf8(n.name)));
        strip->show();
        // Overrides what ChooseScreen set, which is why the sheets come after the fields there.
        field->setEnabled(true);
        field->setPlaceholderText(QStringLiteral("the %1 digits shown, in order").arg(sheet->glyphs.size()));
    }
}

// Teaches the screen laid out and, from it, the rest of its group. TeachGroup works out a new
// look; look_ stays as it is until ChangeLook, so each early return leaves everything taught
// before in place.
void CTeachLookDlg::TeachGroupShown() {
    GroupLayout group;
    group.screenKind = layout_.screenKind;
    group.origin = layout_.origin;
    group.places = layout_.places;
    group.chosen = layout_.chosen;
    group.when = TeachingTime();
    // Empty fields are left out, not passed on as empty numbers; disabled ones belong to another
    // screen or have no sheet.
    for (const auto& [name, field] : numbers_) {
        if (field->isEnabled() && !field->text().isEmpty())
            group.sheetDigits[name] = field->text().toStdString();
    }
    const std::vector<std::size_t>& screens = groups_[group_];
    // Falls back to the group's first screen if the index lies beyond the group, which can have
    // lost screens since it was opened.
    const std::size_t laidOut = static_cast<std::size_t>(groupScreen_) < groups_[group_].size()
                                    ? static_cast<std::size_t>(groupScreen_)
                                    : 0;
    GroupTaught taught = TeachGroup(collected_, screens, laidOut, group, look_);
    std::string report;
    for (const std::string& line : taught.report) report += line + "\n";
    if (taught.laidOutTaught) {
        // Lists pictures that were taught before and now look different. New pictures and ones cut
        // again pixel for pixel need no question.
        std::vector<int> replaced;
        for (const auto& [id, picture] : taught.look.pictures) {
            const auto before = look_.pictures.find(id);
            if (before != look_.pictures.end() && !SamePicture(before->second, picture))
                replaced.push_back(id);
        }
        // A refusal drops the whole result, new pictures and digits included, not just the
        // replacements.
        if (!replaced.empty() && !MayReplace(replaced, taught.look)) {
            check_->setPlainText(QStringLiteral("Nothing was cut: the pictures taught before are kept."));
            return;
        }
        layout_.RememberAligned();
        report += "taught from " + std::to_string(taught.screensTaught) + " of the group's " +
                  std::to_string(screens.size()) + " screens\n";
    }
    check_->setPlainText(QString::fromStdString(report));
    check_->verticalScrollBar()->setValue(check_->verticalScrollBar()->maximum());
    // The report tells why nothing came of it; the typed digits stay so that the player can
    // correct the layout and try again.
    if (!taught.laidOutTaught) return;
    for (const auto& [name, field] : numbers_) field->clear();
    ChangeLook(std::move(taught.look));
    // The screens that are not this one go on as groups of their own, after the others.
    const int shown = group_;
    std::vector<std::size_t> others = taught.others;
    // Sorted for the binary search below, which gives wrong answers on an unsorted list.
    std::sort(others.begin(), others.end());
    std::vector<std::size_t> kept;
    for (const std::size_t s : groups_[shown]) {
        if (!std::binary_search(others.begin(), others.end(), s)) kept.push_back(s);
    }
    groups_[shown] = kept;
    groupKinds_[shown] = layout_.screenKind;
    // Kind and group are appended together to keep the two lists in step. Appending, not
    // inserting, leaves the row numbers of the existing groups as they were.
    for (std::vector<std::size_t>& rest : collected_.GroupsOf(others)) {
        groups_.push_back(std::move(rest));
        groupKinds_.push_back(ScreenKind::NotFound);
    }
    FillCollectedList();
    // On to the next group not taught yet: the next step.
    for (std::size_t g = 1; g <= groups_.size(); ++g) {
        // Walks round the list once, starting after the group just taught: with four groups and
        // group 2 taught it looks at 3, 0, 1 and then 2 itself.
        const std::size_t next = (static_cast<std::size_t>(shown) + g) % groups_.size();
        if (groupKinds_[next] == ScreenKind::NotFound) {
            const std::string report = CheckReport();
            collectedList_->setCurrentRow(static_cast<int>(next));
            check_->setPlainText(QString::fromStdString(report));
            return;
        }
    }
    // No group is left to go to, so this one stays open. The look may now know digits that were
    // still on its sheets, hence the new cut.
    ShowDigitSheets();
}

// Loads all the chosen files before using any: one that cannot be read ends the whole step, and
// the picture shown before stays.
void CTeachLookDlg::OpenScreenshot() {
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Open screenshots of the game window"), QString(),
                                      QStringLiteral("Pictures (*.png *.bmp)"));
    if (paths.isEmpty()) return;
    std::vector<Bitmap> pictures;
    for (const QString& path : paths) {
        Bitmap picture;
        std::string why;
        if (!LoadPicture(path.toStdString(), picture, why)) {
            ShowProposal(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromStdString(why)));
            return;
        }
        pictures.push_back(std::move(picture));
    }
    // One screenshot is taught as it is; several are grouped as the screens kept while watching.
    if (pictures.size() == 1) {
        UsePicture(pictures.front());
    } else {
        CollectPictures(pictures);
    }
}

// The common way in for every picture: live, from a file or out of a group. It resets what
// belonged to the last picture, reads the new one with the look so far and passes the outcome to
// ChooseScreen.
void CTeachLookDlg::UsePicture(const Bitmap& picture) {
    // A picture of its own: what is taught is this one screen.
    group_ = -1;
    groupRow_->hide();
    teach_->setText(QStringLiteral("Teach this screen"));
    // Set before ChooseScreen, which aligns and proposes on layout_.picture.
    layout_.picture = picture;
    // Nothing said of the picture before holds for this one: its numbers are typed afresh.
    for (const auto& [name, field] : numbers_) field->clear();
    // Where the look as taught so far already recognises the screen, its answer is the proposal.
    const AnalyseResult read = AnalysePicture(picture, MakeLookInUse(look_));
    // Kept beyond this call: if the player tries another kind and comes back, ChooseScreen finds
    // the reading's origin here again.
    readKind_ = read.located ? read.screenKind : ScreenKind::NotFound;
    readOrigin_ = read.origin;
    if (read.located) {
        // Origin and kind must both be in place before RememberAligned, which stores the one under
        // the other.
        layout_.origin = read.origin;
        layout_.screenKind = read.screenKind;
        layout_.RememberAligned();
        ShowProposal(QStringLiteral("Zentaro reads this picture as the %1 screen.")
                         .arg(QString::fromUtf8(ScreenName(read.screenKind))));
        ChooseScreen(read.screenKind);
    } else {
        // A starting point for the player to move from: a picture of 800 × 600 starts at (200,
        // 150).
        layout_.origin = {picture.width / 4, picture.height / 4};
        ShowProposal(
            QStringLiteral("The look in use does not recognise this picture: say which screen it "
                           "shows, and move the layout until the anchor's box sits on the anchor."));
        // Not the screen of the picture before: the player says which it is.
        ChooseScreen(ScreenKind::NotFound);
    }
    // The canvas holds an image of its own, so it has to be told of the new picture.
    canvas_->Refresh();
    // The arrow keys nudge the layout at once, and Enter teaches.
    canvas_->setFocus();
}

// Switches the layout to a kind of screen and brings all dependent views in line. Called for the
// player's choice and for the program's own, such as the outcome of a reading.
void CTeachLookDlg::ChooseScreen(ScreenKind screenKind) {
    layout_.screenKind = screenKind;
    // A kind that is not in the list gives -1, and with that index the box shows its placeholder.
    screen_->setCurrentIndex(screen_->findData(ToNumber(screenKind)));
    teach_->setEnabled(screenKind != ScreenKind::NotFound);
    // A kind the reading did not find here: where it was aligned before in a window of this size.
    if (screenKind == readKind_ && readKind_ != ScreenKind::NotFound)
        layout_.origin = readOrigin_;
    else if (!layout_.picture.IsNull())
        layout_.Align();
    layout_.Propose();
    for (const NamedReader& n : NamedReaders()) {
        QLineEdit* field = numbers_.at(n.name);
        // Fields of other kinds are emptied as well as disabled, so a number typed for one screen
        // does not turn up again when the player returns to it.
        field->setEnabled(n.screenKind == screenKind);
        if (n.screenKind != screenKind) field->clear();
    }
    // Propose has just changed what is chosen, selected and placed, so the list, the two views and
    // the canvas are all drawn from the layout again.
    FillPictureList();
    ShowSelected();
    canvas_->Refresh();
    ShowDigitSheets();
}

void CTeachLookDlg::FillPictureList() {
    // Setting ticks and the current row sends the same signals as the player's clicks; the flag
    // keeps them from being written back into layout_ while the list is half built.
    filling_ = true;
    pictures_->clear();
    for (const LookPicture& p : PicturesOfScreen(layout_.screenKind)) {
        const bool taught = look_.pictures.count(p.id) != 0;
        auto* item = new QListWidgetItem(
            QIcon(Zoomed(BuiltInTemplate(p.id))),
            QStringLiteral("%1  %2%3")
                .arg(p.id)
                .arg(QString::fromUtf8(p.description), taught ? QStringLiteral("  (taught)") : QString()),
            pictures_);
        item->setData(Qt::UserRole, p.id);
        item->setToolTip(QString::fromUtf8(p.description));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(layout_.chosen.count(p.id) ? Qt::Checked : Qt::Unchecked);
        if (p.id == layout_.selected) pictures_->setCurrentItem(item);
    }
    filling_ = false;
}

// Carries a tick into the layout. The signal comes for any change to an item, but taking the state
// as it is makes a repeat harmless. Ticking a picture does not move it.
void CTeachLookDlg::PictureItemChanged(QListWidgetItem* item) {
    if (filling_ || !item) return;
    const int id = item->data(Qt::UserRole).toInt();
    if (item->checkState() == Qt::Checked) {
        layout_.chosen.insert(id);
    } else {
        layout_.chosen.erase(id);
    }
    canvas_->update();
}

void CTeachLookDlg::SelectPicture(int id) {
    layout_.selected = id;
    ShowSelected();
    canvas_->update();
    // Gives the keys to the canvas, so that the arrows move the picture just picked instead of
    // walking through the list.
    canvas_->setFocus();
}

// Shows the selected picture as Zentaro has it beside what the layout would cut at its place. With
// 0 or an unknown id selected, the text and both views are emptied.
void CTeachLookDlg::ShowSelected() {
    const LookPicture* p = FindLookPicture(layout_.selected);
    description_->setText(p ? QString::fromUtf8(p->description) : QString());
    builtInView_->setPixmap(p ? Zoomed(BuiltInTemplate(p->id), ViewFit) : QPixmap());
    Bitmap cut;
    if (p && !layout_.picture.IsNull()) {
        const Bitmap builtIn = BuiltInTemplate(p->id);
        // The box has the built-in picture's size around the placed centre, since a taught picture
        // takes over that size. A picture with no place yet gets an entry at (0, 0) by the map's
        // operator.
        const Rect box = PictureBox(layout_.places[p->id], {builtIn.width, builtIn.height});
        cut = CopyBitmapRegion(layout_.picture, box.left, box.top, box.right, box.bottom);
    }
    cutView_->setPixmap(Zoomed(cut, ViewFit));
}

// The canvas's callback after it has changed layout_. Digit sheets are cut again only with a group
// open, the left button up, and an origin or kind other than that of the last cut.
void CTeachLookDlg::LayoutChanged() {
    // Cut again once the layout stands: during a drag each move would cut every screen of the group.
    if (group_ >= 0 && !(QApplication::mouseButtons() & Qt::LeftButton) &&
        (layout_.origin != sheetsOrigin_ || layout_.screenKind != sheetsKind_))
        ShowDigitSheets();
    // A picture placed by a click is one to teach.
    filling_ = true;
    // The ticks are changed in place instead of refilling the list, which keeps the current row
    // and the scroll position during a drag.
    for (int i = 0; i < pictures_->count(); ++i) {
        QListWidgetItem* item = pictures_->item(i);
        item->setCheckState(layout_.chosen.count(item->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                   : Qt::Unchecked);
    }
    filling_ = false;
    ShowSelected();
}

// Null for a name that no reader has.
QLineEdit* CTeachLookDlg::NumberField(const std::string& name) const {
    const auto found = numbers_.find(name);
    return found == numbers_.end() ? nullptr : found->second;
}

// Teaches a single picture, or hands over to TeachGroupShown when a group is open. Cuts into a
// copy, reads the screen back with that copy, asks about replacements, and changes the look last.
void CTeachLookDlg::TeachThisScreen() {
    if (group_ >= 0) {
        TeachGroupShown();
        return;
    }
    TaughtScreen screen;
    screen.window = layout_.picture;
    screen.screenKind = layout_.screenKind;
    screen.origin = layout_.origin;
    screen.when = TeachingTime();
    // Only ticked pictures are passed on; a place alone does not make a picture one to teach.
    for (const int id : layout_.chosen) screen.places[id] = layout_.places[id];
    for (const auto& [name, field] : numbers_) {
        if (field->isEnabled() && !field->text().isEmpty())
            screen.numbers[name] = field->text().toStdString();
    }
    std::vector<std::string> taught, refused;
    // A copy, so that each refusal below simply returns and look_ is as before.
    Look cut = look_;
    TeachScreen(screen, cut, taught, refused);
    std::string report;
    // Holds `report` by reference and so shows it as it stands at the call. Scrolling to the end
    // brings the latest lines into view.
    const auto show = [&] {
        check_->setPlainText(QString::fromStdString(report));
        check_->verticalScrollBar()->setValue(check_->verticalScrollBar()->maximum());
    };
    if (!screen.window.IsNull()) {
        // Cut where the anchor does not read back, every picture would be cut off its place.
        const LookCheck check = CheckTaughtScreen(screen, cut);
        const AnalyseResult& read = check.result;
        // The anchor has to come back at exactly the origin laid out. With the layout at (120,
        // 80), a reading at (121, 80) already cuts nothing, as all the other places are measured
        // from that origin.
        if (!read.located || read.origin != screen.origin) {
            report = "Nothing was cut: with what this screen would teach, the anchor reads " +
                     (read.located ? "at (" + std::to_string(read.origin.x) + ", " +
                                         std::to_string(read.origin.y) + ")"
                                   : std::string("nowhere")) +
                     ", not at (" + std::to_string(screen.origin.x) + ", " + std::to_string(screen.origin.y) +
                     ") where the layout puts it. Move the layout until the anchor's box sits on the "
                     "anchor, then teach again.\n";
            for (const std::string& line : refused) report += "refused: " + line + "\n";
            show();
            return;
        }
        // As for a group: pictures cut again without a change are not asked about.
        std::vector<int> replaced;
        for (const auto& [id, picture] : cut.pictures) {
            const auto before = look_.pictures.find(id);
            if (before != look_.pictures.end() && !SamePicture(before->second, picture))
                replaced.push_back(id);
        }
        if (!replaced.empty() && !MayReplace(replaced, cut)) {
            report = "Nothing was cut: the pictures taught before are kept.\n";
            show();
            return;
        }
        // Remembered only now that the reading has confirmed the origin and the player has agreed,
        // so a wrong alignment is not offered for later pictures.
        layout_.RememberAligned();
        for (const std::string& line : taught) report += "cut: " + line + "\n";
        for (const std::string& line : refused) report += "refused: " + line + "\n";
        report += "read with the look as taught:\n" + CheckText(check);
    } else {
        for (const std::string& line : refused) report += "refused: " + line + "\n";
    }
    show();
    ChangeLook(std::move(cut));
}

// Shows old and new side by side and asks. Each id must be in both looks, as `at` throws for one
// that is not. Escape or closing the question counts as keeping.
bool CTeachLookDlg::MayReplace(const std::vector<int>& ids, const Look& cut) {
    QDialog ask(this);
    ask.setWindowTitle(QStringLiteral("Replace taught pictures?"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Taught before"), &ask), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cut now"), &ask), 0, 2);
    int row = 1;
    for (const int id : ids) {
        const LookPicture* p = FindLookPicture(id);
        grid->addWidget(new QLabel(QStringLiteral("%1  %2").arg(id).arg(p ? QString::fromUtf8(p->description)
                                                                          : QString()),
                                   &ask),
                        row, 0);
        auto* before = new QLabel(&ask);
        before->setPixmap(Zoomed(look_.pictures.at(id)));
        auto* now = new QLabel(&ask);
        now->setPixmap(Zoomed(cut.pictures.at(id)));
        grid->addWidget(before, row, 1);
        grid->addWidget(now, row, 2);
        ++row;
    }
    auto* buttons = new QDialogButtonBox(&ask);
    QPushButton* replace = buttons->addButton(QStringLiteral("Replace"), QDialogButtonBox::AcceptRole);
    QPushButton* keep =
        buttons->addButton(QStringLiteral("Keep the taught ones"), QDialogButtonBox::RejectRole);
    // Enter keeps the old pictures; taking auto-default from the other button stops it from
    // becoming the one Enter presses.
    keep->setDefault(true);
    replace->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    auto* whole = new QVBoxLayout(&ask);
    whole->addWidget(new QLabel(
        QStringLiteral("This screen replaces pictures taught before. Replace them with those cut now?"),
        &ask));
    whole->addLayout(grid);
    whole->addWidget(buttons);
    return ask.exec() == QDialog::Accepted;
}

// The one way in for a new look from teaching, importing or going back to built-in: the old look
// moves onto the undo stack whole, then the lists are refilled. savedLook_ is left alone, so the
// change shows as unsaved.
void CTeachLookDlg::ChangeLook(Look changed) {
    undo_.push_back(std::move(look_));
    look_ = std::move(changed);
    FillPictureList();
    FillLookList();
}

// Restores the look before the last change; the look it replaces is not kept, so there is no redo.
// Undoing as far as the saved look turns Save off again, because contents are compared.
void CTeachLookDlg::Undo() {
    if (undo_.empty()) return;
    look_ = std::move(undo_.back());
    undo_.pop_back();
    FillPictureList();
    FillLookList();
}

// Removes one taught picture or digit, as a step that Undo can take back. Rows that stand for
// nothing taught hold no kind and do nothing.
void CTeachLookDlg::BackToBuiltIn() {
    const QListWidgetItem* item = lookList_->currentItem();
    if (!item) return;
    Look changed = look_;
    const int id = item->data(RowIdRole).toInt();
    if (item->data(RowKindRole).toInt() == PictureRow) {
        // Nothing erased means nothing changed, and returning here keeps an empty step off the
        // undo stack.
        if (!changed.pictures.erase(id)) return;
        // The note of when it was taught goes too, or it would outlive its picture.
        changed.pictureTaught.erase(id);
    } else if (item->data(RowKindRole).toInt() == DigitRow) {
        const char character = static_cast<char>(item->data(RowCharacterRole).toInt());
        const GlyphSetId set = GlyphSetIdOf(id);
        const auto before = changed.digits.size();
        // Takes away every taught shape of the character in this set, as one character can have
        // several. Numbers read with the same glyph set share its digits and change together.
        changed.digits.erase(
            std::remove_if(changed.digits.begin(), changed.digits.end(),
                           [&](const LookDigit& d) { return d.glyphSet == set && d.character == character; }),
            changed.digits.end());
        if (changed.digits.size() == before) return;
    } else {
        return;
    }
    ChangeLook(std::move(changed));
}

// Compares contents instead of keeping a flag, so undoing or teaching back to the saved state
// counts as saved.
bool CTeachLookDlg::Unsaved() const { return !SameLook(look_, savedLook_); }

void CTeachLookDlg::LookStateChanged() {
    const QListWidgetItem* item = lookList_->currentItem();
    // A row without a stored kind reads as 0, which turns the button off for headings and built-in
    // pictures.
    builtIn_->setEnabled(item && item->data(RowKindRole).toInt() != 0);
    undoButton_->setEnabled(!undo_.empty());
    save_->setEnabled(Unsaved());
}

// Escape and the window's close button both come here, since QDialog turns a close into a reject.
// The base class is called only when nothing is unsaved or the player has decided.
void CTeachLookDlg::reject() {
    // Escape while watching stops the watching, as its button does.
    if (watching_) {
        StopWatching();
        return;
    }
    if (Unsaved()) {
        QMessageBox ask(QMessageBox::Question, QStringLiteral("Close the teaching window?"),
                        QStringLiteral("What you have taught is not saved."),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        ask.setInformativeText(
            QStringLiteral("Save it as \"%1\" before the window closes?").arg(lookName_->text().trimmed()));
        ask.setDefaultButton(QMessageBox::Save);
        ask.setEscapeButton(QMessageBox::Cancel);
        const int answer = ask.exec();
        // A failed Save keeps the window open, with the reason in the status line; Discard goes on
        // to close without saving.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save())) return;
    }
    QDialog::reject();
}

// Accepting and rejecting both end here. The position includes the frame and the size does not,
// the same pair that move and resize take when the window opens again.
void CTeachLookDlg::done(int r) {
    // Where the player left it, for the next time it opens.
    SaveWindowPosition({pos().x(), pos().y()}, TeachWindowSection);
    SaveWindowSize({width(), height()}, TeachWindowSection);
    QDialog::done(r);
}

// Chooses size first, then place: the remembered one if it still fits on a monitor, else a corner,
// and from there aside if it covers the game.
void CTeachLookDlg::PlaceBesideGame() {
    const std::vector<Rect> monitors = TheDesktop().Monitors();
    const Rect monitor = monitors.empty() ? Rect{0, 0, FirstSize.width, FirstSize.height} : monitors.front();
    const QSize least = minimumSizeHint();
    Size size = LoadWindowSize(TeachWindowSection).value_or(FirstSize);
    // Cut down to the monitor less the frame, then raised to the least the layout needs, which
    // wins. On a 1280 × 720 monitor the first size becomes min(1240, 1264) = 1240 by min(720, 672)
    // = 672.
    size = {std::max(least.width(), std::min(size.width, ExclusiveWidth(monitor) - FrameRoom.width)),
            std::max(least.height(), std::min(size.height, ExclusiveHeight(monitor) - FrameRoom.height))};
    const Size framed{size.width + FrameRoom.width, size.height + FrameRoom.height};
    const RememberedPosition remembered = LoadWindowPosition(TeachWindowSection);
    // A place remembered from a monitor that is gone or has shrunk would leave the window partly
    // out of reach, so it must lie wholly on one.
    Point place = remembered.kind == RememberedPosition::Kind::Place &&
                          WhollyOnOneMonitor(remembered.place, framed, monitors)
                      ? remembered.place
                      : CornerPlace(framed, monitors);
    // Off the game's window where there is room, else off what has been read of the game.
    Rect window;
    // `window` is used only when this holds; otherwise an empty rectangle takes its turn below and
    // is skipped.
    const bool hasWindow = gameWindow_ != NoWindow && TheDesktop().OuterRect(gameWindow_, window);
    // Tries the whole window first, then the area read of the game. The second gets its turn when
    // there is no room beside the first; if neither leaves room, the place chosen above stays.
    for (const Rect& area : {hasWindow ? InclusiveOf(window) : Rect{}, gameArea_}) {
        if (area == Rect{} ||
            !Overlaps({place.x, place.y, place.x + framed.width, place.y + framed.height}, area))
            continue;
        if (const std::optional<Point> beside = BesidePlace(area, place, framed, monitors)) {
            place = *beside;
            break;
        }
    }
    resize(size.width, size.height);
    move(place.x, place.y);
}

// Rebuilds the list from look_: a row for each picture, then for each number a heading and its
// taught digits. No filling_ is needed, as a change of row here only sets the buttons.
void CTeachLookDlg::FillLookList() {
    const int row = lookList_->currentRow();
    lookList_->clear();
    for (const LookPicture& p : LookPictureTable()) {
        const auto taught = look_.pictureTaught.find(p.id);
        const QString state = !look_.pictures.count(p.id) ? QStringLiteral("built-in")
                              : taught != look_.pictureTaught.end()
                                  ? QStringLiteral("taught %1").arg(QString::fromStdString(taught->second))
                                  : QStringLiteral("taught");
        const auto own = look_.pictures.find(p.id);
        auto* item = new QListWidgetItem(
            QIcon(Zoomed(own != look_.pictures.end() ? own->second : BuiltInTemplate(p.id))),
            QStringLiteral("%1  %2").arg(p.id).arg(state), lookList_);
        // Rows of built-in pictures get no kind or id, so BackToBuiltIn has nothing to act on
        // there.
        if (own != look_.pictures.end()) {
            item->setData(RowKindRole, PictureRow);
            item->setData(RowIdRole, p.id);
        }
    }
    for (const NamedReader& n : NamedReaders()) {
        std::string digits;
        for (const LookDigit& d : look_.digits) {
            // Each character is listed once, although the look can hold several shapes of it.
            if (d.glyphSet == n.reader.glyphSetId && digits.find(d.character) == std::string::npos)
                digits += d.character;
        }
        std::sort(digits.begin(), digits.end());
        new QListWidgetItem(
            QStringLiteral("%1 digits (set %2): %3")
                .arg(QString::fromUtf8(n.name))
                .arg(ToNumber(n.reader.glyphSetId))
                .arg(
                    digits.empty()
                        ? QStringLiteral("built-in")
                        : QStringLiteral("taught %1, the rest built-in").arg(QString::fromStdString(digits))),
            lookList_);
        // Each digit taught on a row of its own, to go back to built-in by itself.
        for (const char c : digits) {
            auto* item = new QListWidgetItem(
                QStringLiteral("    %1 digit %2: taught").arg(QString::fromUtf8(n.name)).arg(QChar(c)),
                lookList_);
            item->setData(RowKindRole, DigitRow);
            item->setData(RowIdRole, ToNumber(n.reader.glyphSetId));
            item->setData(RowCharacterRole, static_cast<int>(c));
        }
    }
    // Put back by number, not by content: after a digit's row has gone, the row that moved up is
    // selected.
    if (row >= 0 && row < lookList_->count()) lookList_->setCurrentRow(row);
    LookStateChanged();
    guide_->Show(look_);
}

// Writes the look to its folder and makes it the one in use. Name, folder and writing are checked
// in turn, and the first failure returns false before the choice or savedLook_ changes.
bool CTeachLookDlg::Save() {
    const std::string name = lookName_->text().trimmed().toStdString();
    const std::string folder = LookFolderOf(name);
    if (folder.empty()) {
        saveStatus_->setText(
            QStringLiteral("Give the look a name of its own: the built-in look is Zentaro's."));
        return false;
    }
    // A folder of the player's that is no look is left as it is, and said so.
    if (const std::string refusal = LookFolderRefusal(folder); !refusal.empty()) {
        saveStatus_->setText(
            QStringLiteral("Not saved: %1. Nothing there was changed.").arg(QString::fromStdString(refusal)));
        return false;
    }
    std::string why;
    if (!WriteLookFolder(look_, folder, why)) {
        saveStatus_->setText(
            QStringLiteral("Not saved: %1. The look as it was is kept.").arg(QString::fromStdString(why)));
        return false;
    }
    // Tells the owner, where a callback is set, and then stores the name, so the look is on disk
    // before either can refer to it.
    if (lookSaved_) lookSaved_(look_);
    SaveLookChoice(name);
    // The written look becomes the one to compare with, and only then are the buttons set, which
    // turns Save off.
    savedLook_ = look_;
    LookStateChanged();
    // Saved all the same: what is taught so far is the player's to keep.
    const std::string lacks = LookLacksText(look_);
    saveStatus_->setText(
        QStringLiteral("Saved in %1. Zentaro reads the game with this look now.%2")
            .arg(QString::fromStdString(folder),
                 lacks.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(lacks)));
    return true;
}

void CTeachLookDlg::ChooseExport() {
    // Suggests the look's name in the home folder: "neon" gives neon.zlook, while an empty name or
    // one with a slash gives my-game.zlook.
    const QString suggested =
        QDir::home().filePath(QString::fromStdString(PlainName(lookName_->text().trimmed().toStdString())) +
                              QStringLiteral(".zlook"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export the look"), suggested,
                                                      QStringLiteral("Zentaro looks (*.zlook)"));
    if (!path.isEmpty()) ExportTo(path.toStdString());
}

void CTeachLookDlg::ChooseImport() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import a look"), QString(),
                                                      QStringLiteral("Zentaro looks (*.zlook)"));
    if (!path.isEmpty()) ImportFrom(path.toStdString());
}

// Writes the look as it is in memory, saved or not. Exporting does not count as saving: savedLook_
// stays, and closing still asks.
bool CTeachLookDlg::ExportTo(const std::string& file) {
    std::string why;
    if (!WriteSharedLook(look_, file, why)) {
        saveStatus_->setText(QStringLiteral("Not exported: %1.").arg(QString::fromStdString(why)));
        return false;
    }
    saveStatus_->setText(QStringLiteral("Exported to %1: %2 pictures, %3 digits.")
                             .arg(QString::fromStdString(file))
                             .arg(look_.pictures.size())
                             .arg(look_.digits.size()));
    return true;
}

// Reads into a look of its own, so a file that fails leaves the current one untouched. A good one
// replaces the whole look; the two are not merged.
bool CTeachLookDlg::ImportFrom(const std::string& file) {
    Look imported;
    std::string why;
    if (!ReadSharedLook(file, imported, why)) {
        saveStatus_->setText(QStringLiteral("Not imported: %1: %2. Nothing was changed.")
                                 .arg(QString::fromStdString(file), QString::fromStdString(why)));
        return false;
    }
    // One step, as any other change to the look: Undo brings back what was taught before.
    ChangeLook(std::move(imported));
    // The file's name is the look's, when it can be the name of one.
    const QString name = QFileInfo(QString::fromStdString(file)).completeBaseName();
    // PlainName returns its argument unchanged only for a name that is not empty and has no slash.
    // Names that give no look folder are passed over as well, and then the field keeps what it
    // had.
    if (PlainName(name.toStdString()) == name.toStdString() && name != QStringLiteral(".") &&
        name != QStringLiteral("..") && !LookFolderOf(name.toStdString()).empty())
        lookName_->setText(name);
    saveStatus_->setText(QStringLiteral("Imported %1: %2 pictures, %3 digits. Save keeps it as the look %4.")
                             .arg(QString::fromStdString(file))
                             .arg(look_.pictures.size())
                             .arg(look_.digits.size())
                             .arg(lookName_->text()));
    return true;
}

std::string CTeachLookDlg::CheckReport() const { return check_->toPlainText().toStdString(); }
std::string CTeachLookDlg::SaveReport() const { return saveStatus_->text().toStdString(); }
void CTeachLookDlg::ShowProposal(const QString& text) {
    proposal_->setText(text);
    // Over AT-SPI a label with an accessible name tells no text of its own: its description does.
    proposal_->setAccessibleDescription(text);
}

std::string CTeachLookDlg::ProposalText() const { return proposal_->text().toStdString(); }
std::string CTeachLookDlg::GuideText() const { return guide_->Text(); }
