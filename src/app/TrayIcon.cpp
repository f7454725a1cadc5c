#include <QMenu>
#include <QWindowStateChangeEvent>

#include "app/BaseTemplateDlg.h"
#include "app/cycle/TimerIds.h"
#include "app/TrayHosts.h"
#include "config/Settings.h"
#include "discovery/WindowFilters.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"

namespace {
constexpr std::uint32_t TrayIconId = 1;
constexpr std::uint32_t TrayHideDelayMs = 100;
constexpr const char* TrayTip = "Zentaro";
}  // namespace

void CBaseTemplateDlg::PrepareTrayIcon() {
    tray_.setIcon(icon);
    tray_.setToolTip(QString::fromUtf8(TrayTip));
    tray_.setContextMenu(trayMenu_);
    QObject::connect(
        &tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            switch (why) {
            case QSystemTrayIcon::DoubleClick: OnTrayNotify(TrayIconId, TrayMouse::DoubleClick); break;
            case QSystemTrayIcon::Trigger:
                // A StatusNotifier tray reports no double clicks: its activation,
                // a single click, is what the double click is elsewhere.
                OnTrayNotify(TrayIconId, statusNotifierTray_ ? TrayMouse::DoubleClick : TrayMouse::Other);
                break;
            case QSystemTrayIcon::Context: OnTrayNotify(TrayIconId, TrayMouse::RightButton); break;
            default: OnTrayNotify(TrayIconId, TrayMouse::Other); break;
            }
        });
}

// Asked without QSystemTrayIcon::isSystemTrayAvailable where a StatusNotifier host shows the
// icon: there each of its questions opens a connection to the bus.
bool CBaseTemplateDlg::TrayPresent() const {
    if (const std::optional<bool> told = TrayPresentOverride()) return *told;
    return statusNotifierTray_ ? StatusNotifierWatcherPresent() : QSystemTrayIcon::isSystemTrayAvailable();
}

void CBaseTemplateDlg::changeEvent(QEvent* event) {
    CSkinDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool minimised = windowState().testFlag(Qt::WindowMinimized);
    if (!minimised || change->oldState().testFlag(Qt::WindowMinimized) || !RunSettings.MinimizeToTray) return;
    // Already hidden, or minimised by the window manager on the way back out of the tray: not the
    // user's minimise.
    if (isHidden() || restoring_) return;
    // Hidden with no tray to come back from, the window would be lost to the user.
    if (!TrayPresent()) {
        DebugLog("Minimize to tray: no system tray is running, so the window is minimised as usual");
        return;
    }
    trayChecks_ = 0;
    TheEventLoop().SetTimer(this, TrayHideTimer, TrayHideDelayMs);
}

bool CBaseTemplateDlg::IconicOnDesktop() const {
    return screen.locator.ownWindow != NoWindow && TheDesktop().IsMinimised(screen.locator.ownWindow);
}

void CBaseTemplateDlg::TrayHideTick() {
    TheEventLoop().KillTimer(this, TrayHideTimer);
    // Restored within the delay: it stays where the user brought it back.
    if (!isMinimized()) return;
    // Hidden before the window manager has finished minimising it, the window can be left
    // marked to come back minimised, which the toolkit then no longer knows of.
    if (!IconicOnDesktop()) {
        if (++trayChecks_ < TrayCheckLimit) {
            TheEventLoop().SetTimer(this, TrayHideTimer, TrayCheckPeriodMs);
            return;
        }
        DebugLog("Minimize to tray: the window manager did not minimise the window, so it stays as it is");
        return;
    }
    // The tray went in the meantime: the icon would show nowhere, so the window stays minimised as usual.
    if (!TrayPresent()) {
        DebugLog("Minimize to tray: the system tray went away, so the window is minimised as usual");
        return;
    }
    hide();
    tray_.show();
    TheEventLoop().SetTimer(this, TrayWatchTimer, TrayWatchPeriodMs);
}

// Hidden in a tray that has gone, the window could never be brought back: it is shown again.
void CBaseTemplateDlg::TrayWatchTick() {
    if (!isHidden() || !tray_.isVisible()) {
        TheEventLoop().KillTimer(this, TrayWatchTimer);
        return;
    }
    if (TrayPresent()) return;
    DebugLog("The system tray went away while the window was in it, so the window is shown again");
    RestoreFromTray();
}

void CBaseTemplateDlg::RestoreFromTray() {
    TheEventLoop().KillTimer(this, TrayWatchTimer);
    TheEventLoop().KillTimer(this, TrayHideTimer);
    restoring_ = true;
    trayChecks_ = 0;
    // A late word of the window manager on the hidden window can leave the toolkit taking it for
    // a normal one while it is still marked to come back minimised; showing it normally would then
    // change nothing, and the window would come back minimised. Minimised first, it is a change.
    if (isHidden() && !isMinimized()) setWindowState(windowState() | Qt::WindowMinimized);
    showNormal();
    tray_.hide();
    TheEventLoop().SetTimer(this, TrayRestoreTimer, TrayCheckPeriodMs);
}

// The window manager has the last word on how the window comes back: shown minimised after all,
// the window is shown normally once more, when the toolkit has heard of it.
void CBaseTemplateDlg::TrayRestoreTick() {
    const bool iconic = IconicOnDesktop();
    const bool shown =
        !iconic && (screen.locator.ownWindow == NoWindow || TheDesktop().IsVisible(screen.locator.ownWindow));
    if (shown || isHidden() || ++trayChecks_ >= TrayCheckLimit) {
        TheEventLoop().KillTimer(this, TrayRestoreTimer);
        restoring_ = false;
        return;
    }
    if (!iconic || !isMinimized()) return;
    DebugLog("Restore from tray: the window manager showed the window minimised, so it is shown again");
    showNormal();
}

void CBaseTemplateDlg::OnTrayNotify(std::uint32_t iconId, TrayMouse mouse) {
    if (iconId != TrayIconId) return;
    switch (mouse) {
    case TrayMouse::DoubleClick:
        RestoreFromTray();
        raise();
        activateWindow();
        break;
    case TrayMouse::RightButton:
        // The tray shows its menu itself at the cursor; the window comes forward first.
        activateWindow();
        break;
    case TrayMouse::Other: break;
    }
}
