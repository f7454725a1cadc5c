/*
 * Drives AutoPlay with two timers that hand over to each other through readyForMove. A tick plays
 * a step only while that flag is set; if the solver is still busy, the step leaves it clear and
 * starts the wait timer, and PlayWaitTick plays the answer and sets it again.
 */
#include <algorithm>

#include "app/BaseTemplateDlg.h"
#include "app/CycleState.h"
#include "app/TimerIds.h"
#include "config/Settings.h"
#include "game/PlayActions.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "input/Mouse.h"
#include "platform/Platform.h"

namespace {
constexpr std::uint32_t HoldToStopMs = 3000;
constexpr float HoldMoveLimit = 15.0f;
constexpr std::uint32_t SingleMoveTimeoutMs = 3000;

// At speed 2 the fast pace gives 2 * 101 + 100 = 302 ms and the normal one 602 ms. A negative
// speed counts as 0.
std::uint32_t AutoPlayPeriodMs(bool fastPace) {
    const auto speed = static_cast<std::uint32_t>(std::max(RunSettings.PlaySpeed, 0));
    return fastPace ? speed * 101 + 100 : speed * 301;
}
}  // namespace

void CBaseTemplateDlg::ArmAutoPlayTimer() {
    TheEventLoop().SetTimer(this, AutoPlayTimer, AutoPlayPeriodMs(screen.state.fastPace));
}

void CBaseTemplateDlg::AutoPlayTick() {
    TheEventLoop().KillTimer(this, AutoPlayTimer);
    if (screen.run.readyForMove) AutoPlayStep();
    // A lost game window ends AutoPlay (and must never start it).
    if (!screen.HasWindow() && screen.run.autoPlayOn) ToggleAutoPlay();
    HoldToStopCheck();
    if (screen.run.autoPlayOn) ArmAutoPlayTimer();
}

void CBaseTemplateDlg::HoldToStopCheck() {
    EventLoop& loop = TheEventLoop();
    if (!IdleSinceTaken) {
        IdleSince = loop.TickCount();
        IdleSinceTaken = true;
    }
    // Time counts only while the button is held during AutoPlay; otherwise the start moves along
    // with the clock.
    if (!(TheDesktop().PrimaryButtonHeld() && screen.run.autoPlayOn)) {
        IdleSince = loop.TickCount();
        return;
    }
    const Point cursor = TheDesktop().CursorPos();
    // Moving more than 15 pixels from the anchor sets a new anchor and restarts the three seconds.
    if (PointDistance(IdleAnchor.x, IdleAnchor.y, cursor.x, cursor.y) > HoldMoveLimit) {
        IdleAnchor = cursor;
        IdleSince = loop.TickCount();
    }
    if (loop.TickCount() - IdleSince >= HoldToStopMs) {
        // A hold on the AutoPlay button is left out because its own click already toggles.
        if (!CursorOnAutoPlayButton(TheDesktop().CursorPos())) ToggleAutoPlay();
    }
}

void CBaseTemplateDlg::AutoPlayStep() {
    const ScreenSignature signature = ReadSignature();
    // Part of the screen was hidden under our own window: read it again at the next tick.
    if (keeper_.KeepOffGame()) return;
    UpdateStatistics(signature);
    display.SetSignature(signature);
    if (!RunSettings.AlwaysPlayAgain && signature.size() > PlayButtonElement &&
        signature[PlayButtonElement] == ElementFound) {
        ToggleAutoPlay();
        return;
    }
    screen.run.readyForMove = false;
    const ActionList actions = DecideActions(signature);
    if (engine.Busy()) {
        TheEventLoop().SetTimer(this, PlayWaitTimer, SolverPollMs);
        return;
    }
    screen.run.readyForMove = PlayActions(screen, engine, actions);
    // A single hint ends with the first step that has actions, or three seconds after its press.
    if (screen.run.hintOnce &&
        (!actions.empty() || TheEventLoop().TickCount() - screen.run.hintPressTick >= SingleMoveTimeoutMs)) {
        ToggleAutoPlay();
    }
}

void CBaseTemplateDlg::PlayWaitTick() {
    if (engine.Busy()) return;
    TheEventLoop().KillTimer(this, PlayWaitTimer);
    const ActionList actions{PressTargetCode};
    ReadSignature();
    if (TargetValid(engine.TargetPoint.Load())) {
        NoteActions(actions);
        if (screen.run.autoPlayOn) PlayActions(screen, engine, actions);
        if (screen.run.hintOnce) ToggleAutoPlay();
    }
    // Set even when the target was not valid, or AutoPlay would never take another step.
    screen.run.readyForMove = true;
    if (screen.run.autoPlayOn) ArmAutoPlayTimer();
}
