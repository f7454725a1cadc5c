#include "app/BaseTemplateDlg.h"
#include "app/CycleState.h"
#include "app/TimerIds.h"
#include "config/Settings.h"
#include "input/Mouse.h"
#include "platform/Platform.h"

void CBaseTemplateDlg::FocusTick() {
    EventLoop& loop = TheEventLoop();
    loop.KillTimer(this, FocusTimer);
    if (screen.IsGameForeground() || TheDesktop().PrimaryButtonHeld()) {
        loop.SetTimer(this, FocusTimer, FocusShortMs);
    } else if (FocusPending) {
        screen.ActivateGame();
        FocusPending = false;
        loop.SetTimer(this, FocusTimer, FocusShortMs);
    } else {
        // The user gets 3 s in another window before the game is brought back.
        FocusPending = true;
        loop.SetTimer(this, FocusTimer, FocusLongMs);
    }
}

void CBaseTemplateDlg::ClockTick() {
    if (!ClockEnabled) return;
    SetStatus(1, ElapsedClockText(AutoPlayStart, LocalTimeOf(TheEventLoop().Now())));
}

void CBaseTemplateDlg::ClockDelayTick() {
    TheEventLoop().KillTimer(this, ClockDelayTimer);
    ClockEnabled = true;
}

void CBaseTemplateDlg::PlayTimeTick() {
    TheEventLoop().KillTimer(this, PlayTimeTimer);
    // In memory only: the game in progress is played to its end, and the next start restores it.
    RunSettings.AlwaysPlayAgain = false;
}

void CBaseTemplateDlg::HintWaitTick() {
    if (engine.Busy()) return;
    TheEventLoop().KillTimer(this, HintWaitTimer);
    const ActionList actions{PressTargetCode};
    const ScreenSignature signature = ReadSignature();
    const Point target = engine.TargetPoint.Load();
    if (!TargetValid(target)) return;
    NoteActions(actions);
    display.SetSignature(signature);
    display.SetHint(actions, target);
}
