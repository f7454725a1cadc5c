#include <cstdio>
#include <string>

#include "app/BaseTemplateDlg.h"
#include "app/TeachGuide.h"
#include "app/TimerIds.h"
#include "config/Settings.h"
#include "discovery/BrowserPreparation.h"
#include "discovery/GameLocation.h"
#include "game/Look.h"
#include "game/LookChoice.h"
#include "game/RunState.h"
#include "imaging/Search.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "ui/SkinLayout.h"

namespace {
// The support library's bug-report window; monitoring pauses while it is open.
constexpr const char* BugReportClass = "libBRDlg";
constexpr const char* BugReportTitle = "Send Bug Report";
// Our window hides part of the game (the user put it there).
constexpr const char* GameCoveredText = "Game covered by Zentaro";
// In a Wayland session X11 programs see only X11 windows: a browser running as a Wayland
// window shows nothing to read.
constexpr const char* NoX11BrowserText =
    "No X11 browser window shows the game: start the browser through XWayland (Chromium with "
    "--ozone-platform=x11, Firefox with MOZ_ENABLE_WAYLAND=0).";

// The device scale the game is read at, after the status, where it is not 1: " ×1.5".
std::string ScaleNote(const DeviceScale& scale) {
    if (scale.factor == 1.0) return {};
    char note[32];
    std::snprintf(note, sizeof note, " \u00d7%g", scale.factor);
    return note;
}

bool Traced(int id) {
    return id == MonitorTimer || id == AutoPlayTimer || id == HintWaitTimer || id == PlayWaitTimer;
}
}  // namespace

void CBaseTemplateDlg::OnTimer(int id) {
    TickRecord record;
    record.timerId = id;
    // Ticks can run inside a tick that waits (the mouse actions keep timers alive).
    TickRecord* const outer = tick_;
    tick_ = &record;
    switch (id) {
    case TrayHideTimer: TrayHideTick(); break;
    case TrayWatchTimer: TrayWatchTick(); break;
    case TrayRestoreTimer: TrayRestoreTick(); break;
    case MonitorTimer: MonitorTick(); break;
    case AutoPlayTimer: AutoPlayTick(); break;
    case PlayTimeTimer: PlayTimeTick(); break;
    case ClockTimer: ClockTick(); break;
    case ClockDelayTimer: ClockDelayTick(); break;
    case FocusTimer: FocusTick(); break;
    case HintWaitTimer: HintWaitTick(); break;
    case PlayWaitTimer: PlayWaitTick(); break;
    default: break;
    }
    tick_ = outer;
    record.scale = screen.sight.ScaleOf(screen.gameWindow).factor;
    if (trace_ && Traced(id)) trace_->Tick(TheEventLoop().TickCount(), record, StatusText(0));
}

ScreenSignature CBaseTemplateDlg::ReadSignature() {
    ScreenSignature signature = screen.BuildSignature();
    if (tick_) tick_->signature = signature;
    return signature;
}

ActionList CBaseTemplateDlg::DecideActions(const ScreenSignature& signature) {
    ActionList actions = engine.Decide(signature, screen.state.currentReading);
    NoteActions(actions);
    return actions;
}

void CBaseTemplateDlg::NoteActions(const ActionList& actions) {
    if (tick_) tick_->actions = actions;
}

void CBaseTemplateDlg::MonitorTick() {
    EventLoop& loop = TheEventLoop();
    loop.KillTimer(this, MonitorTimer);
    keeper_.KeepFrameOnScreen();
    if (TheDesktop().FindTopLevel(BugReportClass, BugReportTitle) == NoWindow) {
        if (screen.IsLocated() || screen.FindGame()) {
            noX11BrowserTold_ = false;
            MonitorStep();
            keeper_.KeepOffGame();
            if (keeper_.CoversGame()) SetStatus(0, GameCoveredText);
            if (autoPlayWhenLocated_ && !screen.run.autoPlayOn) OnCommand(AutoPlayControl);
            if (screen.run.autoPlayOn) autoPlayWhenLocated_ = false;
        } else if (!TheDesktop().ScreenReadable() && !BrowserWindowShown(TheDesktop())) {
            SetStatus(0, NoX11BrowserText);
            if (!noX11BrowserTold_) DebugLog("%s", NoX11BrowserText);
            noX11BrowserTold_ = true;
        } else if (!screen.HasWindow()) {
            SetStatus(0, "Game Not Found");
        } else if (keeper_.CoversGame()) {
            SetStatus(0, GameCoveredText);
        } else if (!screen.IsLocated()) {
            // A look taught in part finds only the screens it was taught: which it cannot, is said.
            const std::string lacks = UnrecognisedStatus(screen.TheLook().Source());
            SetStatus(0, !lacks.empty()                  ? lacks
                         : screen.locator.windowSettling ? "searching for game area"
                                                         : "Searching for game area");
        }
    }
    loop.SetTimer(this, MonitorTimer, MonitorPeriodMs);
}

void CBaseTemplateDlg::MonitorStep() {
    if (!screen.run.autoPlayOn) {
        const ScreenSignature signature = ReadSignature();
        UpdateStatistics(signature);
        display.SetSignature(signature);
        if (RunSettings.AlwaysHint) {
            const ActionList actions = DecideActions(signature);
            display.SetHint(actions, engine.TargetPoint.Load());
        }
    }
    const char* text = "Thinking...";
    if (!engine.Busy()) text = screen.run.autoPlayOn ? "Playing..." : "Monitoring game...";
    SetStatus(0, text + ScaleNote(screen.sight.ScaleOf(screen.gameWindow)));
}
