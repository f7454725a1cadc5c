#include "app/BaseTemplateDlg.h"

#include <cstdlib>

#include <QTimer>
#include <QWindow>

#include "app/DpiScaling.h"
#include "app/MainMenus.h"
#include "app/ProgramIcons.h"
#include "app/TimerIds.h"
#include "app/TrayHosts.h"
#include "config/Settings.h"
#include "discovery/WindowFilters.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "platform/Platform.h"
#include "platform/Version.h"
#include "ui/DialogUnits.h"
#include "ui/SkinLayout.h"

namespace {
// The panel's size once the window is scaled above 96 DPI.
constexpr Size ScaledPanelSize{220, 180};
}  // namespace

CBaseTemplateDlg::CBaseTemplateDlg(QWidget* parent)
    : CSkinDialog(BackgroundPictureId, parent), screen(TheDesktop(), TheEventLoop()), icon(ProgramIcon()) {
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
        for (const int id :
             {TrayHideTimer, MonitorTimer, AutoPlayTimer, PlayTimeTimer, ClockTimer, ClockDelayTimer,
              FocusTimer, HintWaitTimer, PlayWaitTimer, TrayWatchTimer, TrayRestoreTimer}) {
            TheEventLoop().KillTimer(this, id);
        }
    }
}

bool CBaseTemplateDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // Our own window is never taken for the game's.
    screen.locator.ownWindow = static_cast<WindowId>(winId());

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

    LoadOptionsIcons();
    std::srand(static_cast<unsigned>(TheEventLoop().Now()));
    LoadSettings();
    ApplyTopmost(true);
    PlayStartupSound();

    ClockEnabled = false;
    screen.run.readyForMove = true;
    SetStatus(2, "Games: 0");
    SetStatus(3, "HiScore: 0");
    PrepareTrayIcon();

    PlaceButtons();
    ScaleForDensity(ScreenDensity(logicalDpiX(), logicalDpiY()));

    TheEventLoop().SetTimer(this, MonitorTimer, MonitorPeriodMs);
    TheEventLoop().SetTimer(this, ClockDelayTimer, ClockDelayMs);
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

void CBaseTemplateDlg::OnCommand(std::int32_t id) {
    // A command is no part of a tick that may be waiting around it.
    TickRecord* const outer = tick_;
    tick_ = nullptr;
    switch (id) {
    case AutoPlayControl: ToggleAutoPlay(); break;
    case ShowHintControl: ShowHint(); break;
    case PlayHintControl: PlayHint(); break;
    case CollapseControl: CollapseOrExpand(); break;
    default: OnMenuCommand(id); break;
    }
    tick_ = outer;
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
