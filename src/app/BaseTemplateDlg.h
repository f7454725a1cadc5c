#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <QIcon>
#include <QSystemTrayIcon>

#include "app/WindowKeeper.h"
#include "app/cycle/PlayCycle.h"
#include "game/Engine.h"
#include "game/GameScreen.h"
#include "platform/EventLoop.h"
#include "platform/qt/StartupSound.h"
#include "ui/KovoDisplay.h"
#include "ui/SkinDialog.h"

class QMenu;
class QMenuBar;

// The main window: shows the play cycle it runs (the reading of the game, its status and panel),
// hands it the play buttons, and keeps the menus and the tray icon. Everything runs on the
// user-interface thread.
class CBaseTemplateDlg : public CSkinDialog, public TimerOwner {
public:
    explicit CBaseTemplateDlg(QWidget* parent = nullptr);
    ~CBaseTemplateDlg() override;

    bool OnInitDialog() override;
    void OnTimer(int id) override;
    void setVisible(bool visible) override;
    // A command of a button, the menu bar or the tray menu, by id.
    void OnCommand(std::int32_t id);

    // What the mouse did on the tray icon.
    enum class TrayMouse { DoubleClick, RightButton, Other };
    // The tray icon's callback, given the icon's id (the icon is 1).
    void OnTrayNotify(std::uint32_t iconId, TrayMouse mouse);
    bool TrayIconShown() const { return tray_.isVisible(); }
    QRect TrayIconGeometry() const { return tray_.geometry(); }
    std::string TrayToolTip() const { return tray_.toolTip().toStdString(); }
    QMenuBar* MainMenu() const { return mainMenu_; }
    QMenu* TrayMenu() const { return trayMenu_; }

    // Shows the window again (out of the tray or minimised) and activates it.
    void BringToFront();
    void LoadSettings();

    // Sizes the window for a screen density (dots per inch); start-up gives the screen's.
    void ScaleForDensity(int density);

    // The game's reading and play, and its parts as the window shows them.
    PlayCycle cycle;
    GameScreen& screen;
    Engine& engine;
    KovoDisplay display;
    QIcon icon;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Keeps the outer size chosen for the density once the window manager's frame is known.
    void FitOuterSize();
    // Asks to stay above other windows or not, as AlwaysOnTop says; at start-up the
    // window first brings itself forward.
    void ApplyTopmost(bool bringForward);
    void PlayStartupSound();

    // What the cycle shows through this window.
    CycleView View();
    // The reading's own window follows the native window the toolkit made last.
    void FollowOwnWindow();

    void OnMenuCommand(std::int32_t id);
    void RunOptions();
    void RunTeachLook();
    void OpenGamePage();
    void PrepareTrayIcon();
    void TrayHideTick();
    void TrayWatchTick();
    void TrayRestoreTick();
    void RestoreFromTray();
    // Whether the window manager has the window minimised (iconic), by the desktop's word.
    bool IconicOnDesktop() const;
    // Whether the tray that shows (or would show) the icon is there.
    bool TrayPresent() const;

    // A play button pressed while the game is not found tells why, beside the button.
    void TellGameNotFound(QWidget& button);
    void CollapseOrExpand();

    bool CursorOnAutoPlayButton(Point screenPoint) const;
    void SetStatus(std::uint32_t slot, const std::string& text);

    StartupSound sound_;
    // The native window the toolkit last had for this window.
    WindowId nativeWindow_ = NoWindow;
    QMenuBar* mainMenu_;
    QMenu* trayMenu_;
    // The tray icon, prepared at start-up and shown only while the window is in the tray.
    QSystemTrayIcon tray_;
    // Qt shows it through a StatusNotifier host, as it chose when the icon was made.
    bool statusNotifierTray_ = false;
    // Looks at the window manager's state of the window so far, on the way into the tray or out.
    int trayChecks_ = 0;
    // Restored from the tray and not yet shown normally by the window manager.
    bool restoring_ = false;
    std::optional<Size> scaledOuter_;
    bool fitQueued_ = false;

    // Where the window stands: where the user left it, and off the game.
    WindowKeeper keeper_{*this, screen};
};
