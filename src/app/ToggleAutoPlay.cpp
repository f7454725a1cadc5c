#include "app/BaseTemplateDlg.h"
#include "app/TimerIds.h"
#include "config/Settings.h"
#include "game/RunState.h"
#include "platform/Platform.h"

namespace {
// A normal start moves the cursor off the AutoPlay button, so the user's hand is not taken for a hold.
constexpr std::int32_t CursorLift = 25;
}  // namespace

void CBaseTemplateDlg::ToggleAutoPlay() {
    EventLoop& loop = TheEventLoop();
    if (!screen.run.autoPlayOn && !screen.FindGame()) {
        TellGameNotFound(screen.run.hintOnce ? PlayHintButton : AutoPlayButton);
        return;
    }
    screen.run.autoPlayOn = !screen.run.autoPlayOn;

    if (screen.run.autoPlayOn) {
        if (!screen.run.hintOnce) {
            const Point p = TheDesktop().CursorPos();
            TheDesktop().SetCursorPos({p.x, p.y - CursorLift});
        }
        loop.SetTimer(this, AutoPlayTimer, AutoPlayStartDelayMs);
        ArmPlayTimeTimer();
        AutoPlayStart = LocalTimeOf(loop.Now());
        loop.SetTimer(this, ClockTimer, ClockPeriodMs);
    } else {
        screen.run.hintOnce = false;
        loop.KillTimer(this, AutoPlayTimer);
        loop.KillTimer(this, PlayTimeTimer);
        loop.KillTimer(this, ClockTimer);
    }

    // A limited play time always comes with playing again (an expired one is restored here).
    if (RunSettings.PlayTime < NeverStopChoice && !RunSettings.AlwaysPlayAgain)
        RunSettings.AlwaysPlayAgain = true;

    if (screen.run.autoPlayOn) {
        if (!screen.IsGameForeground()) screen.ActivateGame();
        loop.SetTimer(this, FocusTimer, FocusShortMs);
    } else {
        loop.KillTimer(this, FocusTimer);
    }
    ShowAutoPlayState(screen.run.autoPlayOn);
}

void CBaseTemplateDlg::ArmPlayTimeTimer() {
    const std::int32_t choice = RunSettings.PlayTime;
    if (choice >= 0 && choice < NeverStopChoice) {
        TheEventLoop().SetTimer(this, PlayTimeTimer, PlayTimeChoice[choice].durationMs);
    } else if (choice == NeverStopChoice) {
        TheEventLoop().KillTimer(this, PlayTimeTimer);
    }
}
