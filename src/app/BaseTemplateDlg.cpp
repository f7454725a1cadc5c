#include "app/BaseTemplateDlg.h"

#include <cstdlib>

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include "app/AboutDlg.h"
#include "app/DpiScaling.h"
#include "app/MainMenus.h"
#include "app/ProgramIcons.h"
#include "app/ProgramOptions.h"
#include "app/TeachLookDlg.h"
#include "app/TrayHosts.h"
#include "app/cycle/TimerIds.h"
#include "config/Settings.h"
#include "discovery/GameLocation.h"
#include "discovery/WindowFilters.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "platform/Platform.h"
#include "platform/Version.h"
#include "support/ProgramPages.h"
#include "support/Support.h"
#include "ui/DialogUnits.h"
#include "ui/SkinLayout.h"

namespace {
// Where the bug report says it was asked for.
constexpr const char* HelpMenuTag = "hlpmenu";
// The panel's size once the window is scaled above 96 DPI.
constexpr Size ScaledPanelSize{220, 180};
}  // namespace

CBaseTemplateDlg::CBaseTemplateDlg(QWidget* parent)
    : CSkinDialog(BackgroundPictureId, parent),
      cycle(TheDesktop(), TheEventLoop(), View()),
      screen(cycle.screen),
      engine(cycle.engine),
      icon(ProgramIcon()) {
    setWindowTitle(QString::fromUtf8(ZentaroCaption));
    // A fixed-size captioned window with a system menu and a minimise box, shown in the task bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(SkinClientSize.width, SkinClientSize.height);

    AutoPlayButton.setText(QStringLiteral("AutoPlay"));
    ShowHintButton.setText(QStringLiteral("Show Hint"));
    PlayHintButton.setText(QStringLiteral("Play Hint"));
    CollapseButton.setText(QStringLiteral("Collapse"));
    ShowHintButton.setDefault(true);
    for (const std::int32_t id : {AutoPlayControl, ShowHintControl, PlayHintControl, CollapseControl}) {
        QObject::connect(ButtonForControl(id), &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    display.hide();
    mainMenu_ = MakeMainMenu(this, [this](std::int32_t id) { OnCommand(id); });
    AttachMenuBar(mainMenu_);
    trayMenu_ = MakeTrayMenu(this, [this](std::int32_t id) { OnCommand(id); });
    // Asked as Qt asked when tray_ was made, just before.
    statusNotifierTray_ = StatusNotifierHostRegistered();
}

CBaseTemplateDlg::~CBaseTemplateDlg() {
    // No timer may reach a window that is going.
    if (PlatformInstalled()) {
        for (const int id : {TrayHideTimer, TrayWatchTimer, TrayRestoreTimer})
            TheEventLoop().KillTimer(this, id);
    }
}

// The toolkit may make the window's native window anew after the widget has taken its id (it does
// before first showing it, and tells the widget nothing): the reading must know the one shown, or it
// would take its own window for another program's and ask about a window that is gone.
void CBaseTemplateDlg::FollowOwnWindow() {
    const QWindow* handle = windowHandle();
    const auto now = static_cast<WindowId>(handle ? handle->winId() : winId());
    if (now == nativeWindow_) return;
    nativeWindow_ = now;
    screen.locator.ownWindow = now;
}

bool CBaseTemplateDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // Our own window is never taken for the game's.
    screen.locator.ownWindow = static_cast<WindowId>(winId());
    nativeWindow_ = screen.locator.ownWindow;

    setWindowIcon(icon);

    display.setParent(this);
    PlaceInClient(display, DisplayPanelOrigin.x, DisplayPanelOrigin.y, DisplayPanelSize.width,
                  DisplayPanelSize.height);
    DisplayPictures pictures;
    for (std::size_t i = 0; i < screen.state.elementSnapshots.size(); ++i)
        pictures.ElementSnapshots[i] = &screen.state.elementSnapshots[i];
    pictures.BoardPicture = &screen.state.boardPicture;
    pictures.BoardPictureRect = &screen.state.boardPictureRect;
    pictures.BoardPictureVersion = &screen.state.boardPictureVersion;
    display.SetPictures(pictures);
    display.show();

    std::srand(static_cast<unsigned>(TheEventLoop().Now()));
    LoadSettings();
    ApplyTopmost(true);
    PlayStartupSound();

    SetStatus(2, "Games: 0");
    SetStatus(3, "HiScore: 0");
    PrepareTrayIcon();

    PlaceButtons();
    ScaleForDensity(ScreenDensity(logicalDpiX(), logicalDpiY()));

    cycle.Start();
    return true;
}

void CBaseTemplateDlg::setVisible(bool visible) {
    // A place given before the window exists is the frame's, which the window manager keeps;
    // one given later would be the inner area's, with the frame around it wherever it lands.
    if (visible && !testAttribute(Qt::WA_WState_Created)) keeper_.PlaceAtStart();
    CSkinDialog::setVisible(visible);
}

void CBaseTemplateDlg::moveEvent(QMoveEvent* event) {
    CSkinDialog::moveEvent(event);
    keeper_.Moved();
}

void CBaseTemplateDlg::BringToFront() {
    if (isHidden() || isMinimized()) RestoreFromTray();
    raise();
    activateWindow();
    // The toolkit's request may be refused as focus stealing; the desktop's is a pager's.
    if (screen.locator.ownWindow != NoWindow) TheDesktop().Activate(screen.locator.ownWindow);
}

void CBaseTemplateDlg::LoadSettings() {
    ::LoadSettings();
    display.SetAlwaysHint(RunSettings.AlwaysHint);
}

void CBaseTemplateDlg::ApplyTopmost(bool bringForward) {
    if (RunSettings.AlwaysOnTop && bringForward) {
        activateWindow();
        raise();
    }
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, RunSettings.AlwaysOnTop);
    // The window may be on its way to the screen: tell its platform window directly
    // rather than recreating it.
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle()) handle->setFlags(flags);
}

void CBaseTemplateDlg::PlayStartupSound() {
    if (!RunSettings.PlaySoundOnStart || RunSettings.SoundFile.empty()) return;
    sound_.Play(ResolvePath(GetProgramDirectory(), RunSettings.SoundFile));
}

void CBaseTemplateDlg::ScaleForDensity(int density) {
    scaledOuter_ = ScaledOuterSize(density, SkinClientSize);
    if (!scaledOuter_) return;
    PlaceInClient(display, DisplayPanelOrigin.x, DisplayPanelOrigin.y, ScaledPanelSize.width,
                  ScaledPanelSize.height);
    display.update();
    FitOuterSize();
}

void CBaseTemplateDlg::FitOuterSize() {
    if (!scaledOuter_) return;
    // The size is the outer one, frame included; the frame is known once the window manager has framed us.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int collapsed = Expanded ? 0 : CollapseDistance;
    const QSize client(scaledOuter_->width - frame.left() - frame.right(),
                       scaledOuter_->height - frame.top() - frame.bottom() - collapsed);
    if (client != size()) setFixedSize(client);
}

void CBaseTemplateDlg::paintEvent(QPaintEvent* event) {
    CSkinDialog::paintEvent(event);
    // The window manager's frame is known by the time the window is painted; the size
    // is fitted to it after the paint.
    if (scaledOuter_ && !fitQueued_) {
        fitQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            fitQueued_ = false;
            FitOuterSize();
        });
    }
}

void CBaseTemplateDlg::OnTimer(int id) {
    switch (id) {
    case TrayHideTimer: TrayHideTick(); break;
    case TrayWatchTimer: TrayWatchTick(); break;
    case TrayRestoreTimer: TrayRestoreTick(); break;
    default: break;
    }
}

void CBaseTemplateDlg::OnCommand(std::int32_t id) {
    switch (id) {
    case AutoPlayControl: cycle.ToggleAutoPlay(); break;
    case ShowHintControl: cycle.ShowHint(); break;
    case PlayHintControl: cycle.PlayHint(); break;
    case CollapseControl: CollapseOrExpand(); break;
    default: OnMenuCommand(id); break;
    }
}

CycleView CBaseTemplateDlg::View() {
    CycleView view;
    view.setStatus = [this](std::uint32_t slot, const std::string& text) { SetStatus(slot, text); };
    view.status = [this](std::uint32_t slot) { return StatusText(slot); };
    view.showSignature = [this](const ScreenSignature& signature) { display.SetSignature(signature); };
    view.showHint = [this](const ActionList& actions, Point target) { display.SetHint(actions, target); };
    view.showAutoPlayState = [this](bool running) { ShowAutoPlayState(running); };
    view.tellGameNotFound = [this](PlayButton button) {
        TellGameNotFound(button == PlayButton::PlayHint ? PlayHintButton : AutoPlayButton);
    };
    view.cursorOnAutoPlayButton = [this](Point screenPoint) { return CursorOnAutoPlayButton(screenPoint); };
    view.followOwnWindow = [this] { FollowOwnWindow(); };
    view.keepFrameOnScreen = [this] { keeper_.KeepFrameOnScreen(); };
    view.keepOffGame = [this] { return keeper_.KeepOffGame(); };
    view.coversGame = [this] { return keeper_.CoversGame(); };
    return view;
}

void CBaseTemplateDlg::SetStatus(std::uint32_t slot, const std::string& text) {
    SetStatusText(slot, text.c_str(), true);
}

bool CBaseTemplateDlg::CursorOnAutoPlayButton(Point screenPoint) const {
    // The desktop knows which program's window is in front at the point; only our own
    // window there can show the button.
    if (screen.locator.ownWindow == NoWindow ||
        TheDesktop().TopLevelAt(screenPoint) != screen.locator.ownWindow)
        return false;
    const QRect button(AutoPlayButton.mapToGlobal(QPoint(0, 0)), AutoPlayButton.size());
    return AutoPlayButton.isVisible() && button.contains(screenPoint.x, screenPoint.y);
}

void CBaseTemplateDlg::OnMenuCommand(std::int32_t id) {
    switch (id) {
    case ProgramOptionsCommand:
    case TrayOptionsCommand: RunOptions(); break;
    case TeachLookCommand: RunTeachLook(); break;
    case RequestFeatureCommand: RequestAFeature(); break;
    case AboutCommand: {
        CAboutDlg about(this);
        about.exec();
        break;
    }
    case WebsiteCommand: Forum(); break;
    case BugReportCommand: BugReport(HelpMenuTag, screen.HasWindow() ? screen.gameWindow : NoWindow); break;
    case GamePageCommand: OpenGamePage(); break;
    case InstructionsCommand: HelpFile(); break;
    case TrayRestoreCommand: RestoreFromTray(); break;
    case ExitCommand: close(); break;
    default: break;
    }
}

void CBaseTemplateDlg::RunOptions() {
    CProgramOptions options(this, &engine.SettingsChanged);
    if (options.exec() != QDialog::Accepted) return;
    LoadSettings();
    ApplyTopmost(false);
}

void CBaseTemplateDlg::RunTeachLook() {
    // Nothing is played while the player teaches. The game is still read meanwhile: the teaching
    // window reads its pictures apart from this reading, and a look it saves is read with from
    // the next tick on (what was read with the look before is never taken again).
    if (screen.run.autoPlayOn) cycle.ToggleAutoPlay();
    const WindowId game = screen.HasWindow() ? screen.gameWindow : NoWindow;
    CTeachLookDlg teach(game, this, keeper_.GameAreaOnScreen(), screen.ReadScale(),
                        screen.TheLook().Source());
    teach.OnLookSaved([this](const Look& look) { screen.UseLook(MakeLookInUse(look)); });
    teach.exec();
}

// Zentaro's own game is the practice game installed with it; without it, the
// instructions say where it comes from.
void CBaseTemplateDlg::OpenGamePage() {
    const QUrl practice = PracticeGameUrl();
    OpenPage(practice.isEmpty() ? HelpPageUrl(QStringLiteral("menus-and-the-tray-icon")) : practice);
}

void CBaseTemplateDlg::closeEvent(QCloseEvent* event) {
    keeper_.Closing();
    tray_.hide();
    if (isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    // Closed from the tray's menu: the hidden window ends the dialog all the same.
    event->accept();
    done(QDialog::Rejected);
}
