#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <QIcon>
#include <QSystemTrayIcon>

#include "app/ClockText.h"
#include "app/Trace.h"
#include "app/WindowKeeper.h"
#include "game/Engine.h"
#include "game/GameScreen.h"
#include "platform/EventLoop.h"
#include "platform/qt/StartupSound.h"
#include "ui/KovoDisplay.h"
#include "ui/SkinDialog.h"

class QMenu;
class QMenuBar;

// The main window: starts the game reading, drives it with timers, and carries
// out the play buttons. Everything runs on the user-interface thread.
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
    void ToggleAutoPlay();
    void LoadSettings();
    void UpdateStatistics(const ScreenSignature& signature);
    void ArmPlayTimeTimer();

    // Starts AutoPlay, as its button would, at the first monitor tick that locates the game.
    void StartAutoPlayWhenLocated() { autoPlayWhenLocated_ = true; }
    // Ticks are written to the trace while one is set.
    void SetTrace(TraceLog* trace) { trace_ = trace; }
    // Sizes the window for a screen density (dots per inch); start-up gives the screen's.
    void ScaleForDensity(int density);

    Engine engine;
    GameScreen screen;
    KovoDisplay display;
    QIcon icon;
    bool ClockEnabled = false;
    LocalDateTime AutoPlayStart{0.0, true};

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

    void MonitorTick();
    void MonitorStep();
    void AutoPlayTick();
    void AutoPlayStep();
    void HoldToStopCheck();
    void PlayWaitTick();
    void HintWaitTick();
    void FocusTick();
    void ClockTick();
    void ClockDelayTick();
    void PlayTimeTick();
    void ArmAutoPlayTimer();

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

    void ShowHint();
    void PlayHint();
    // A play button pressed while the game is not found tells why, beside the button.
    void TellGameNotFound(QWidget& button);
    void CollapseOrExpand();

    // The signature and actions of the tick being run, for the trace.
    ScreenSignature ReadSignature();
    ActionList DecideActions(const ScreenSignature& signature);
    void NoteActions(const ActionList& actions);
    bool CursorOnAutoPlayButton(Point screenPoint) const;
    void SetStatus(std::uint32_t slot, const std::string& text);

    StartupSound sound_;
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
    TraceLog* trace_ = nullptr;
    TickRecord* tick_ = nullptr;
    bool autoPlayWhenLocated_ = false;
    // The log has been told that no X11 browser window shows the game, since it was last located.
    bool noX11BrowserTold_ = false;
    std::optional<Size> scaledOuter_;
    bool fitQueued_ = false;

    // Where the window stands: where the user left it, and off the game.
    WindowKeeper keeper_{*this, screen};
};
