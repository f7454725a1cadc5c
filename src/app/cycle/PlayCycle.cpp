#include "app/cycle/PlayCycle.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "app/cycle/LookGuideText.h"
#include "app/cycle/TimerIds.h"
#include "config/Settings.h"
#include "discovery/BrowserPreparation.h"
#include "discovery/GameLocation.h"
#include "game/PlayActions.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "imaging/Search.h"
#include "input/Mouse.h"
#include "platform/DebugLog.h"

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

// Where the restore token of the desktop's screen cast is kept in the settings file.
constexpr const char* ScreenCastSection = "SCREEN-CAST";
constexpr const char* ScreenCastTokenKey = "RestoreToken:";
constexpr std::uint32_t CastRetryMs = 10000;
constexpr const char* AskingForCastText = "Asking the desktop to share the screen...";

constexpr std::uint32_t HoldToStopMs = 3000;
constexpr float HoldMoveLimit = 15.0f;
constexpr std::uint32_t SingleMoveTimeoutMs = 3000;
// A normal start moves the cursor off the AutoPlay button, so the user's hand is not taken for a hold.
constexpr std::int32_t CursorLift = 25;

constexpr int CycleTimers[] = {MonitorTimer,    AutoPlayTimer, PlayTimeTimer, ClockTimer,
                               ClockDelayTimer, FocusTimer,    HintWaitTimer, PlayWaitTimer};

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

std::uint32_t AutoPlayPeriodMs(bool fastPace) {
    const auto speed = static_cast<std::uint32_t>(std::max(RunSettings.PlaySpeed, 0));
    return fastPace ? speed * 101 + 100 : speed * 301;
}

// Counts stop at the largest value instead of overflowing.
std::int32_t SaturatingAdd(std::int32_t total, std::int32_t amount) {
    return total > std::numeric_limits<std::int32_t>::max() - amount
               ? std::numeric_limits<std::int32_t>::max()
               : total + amount;
}

std::string Counted(const char* format, std::int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}  // namespace

class PlayCycle::CommandScope {
public:
    explicit CommandScope(PlayCycle& cycle) : cycle_(cycle), outer_(cycle.tick_) { cycle.tick_ = nullptr; }
    ~CommandScope() { cycle_.tick_ = outer_; }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    PlayCycle& cycle_;
    TickRecord* outer_;
};

PlayCycle::PlayCycle(Desktop& desktop, EventLoop& loop, CycleView view, SharedLook look)
    : reading(desktop, loop, std::move(look)),
      screen(reading.screen),
      engine(reading.engine),
      desktop_(desktop),
      loop_(loop),
      view_(std::move(view)) {}

PlayCycle::~PlayCycle() {
    // No timer may reach a cycle that is going.
    for (const int id : CycleTimers) loop_.KillTimer(this, id);
}

void PlayCycle::Start() {
    ClockEnabled = false;
    screen.run.readyForMove = true;
    loop_.SetTimer(this, MonitorTimer, MonitorPeriodMs);
    loop_.SetTimer(this, ClockDelayTimer, ClockDelayMs);
}

void PlayCycle::OnTimer(int id) {
    TickRecord record;
    record.timerId = id;
    // Ticks can run inside a tick that waits (the mouse actions keep timers alive).
    TickRecord* const outer = tick_;
    tick_ = &record;
    switch (id) {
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
    if (trace_ && Traced(id)) trace_->Tick(loop_.TickCount(), record, view_.status(0));
}

ScreenSignature PlayCycle::ReadSignature() {
    ScreenSignature signature = screen.BuildSignature();
    if (tick_) tick_->signature = signature;
    return signature;
}

ActionList PlayCycle::DecideActions(const ScreenSignature& signature) {
    ActionList actions = engine.Decide(signature, screen.state.currentReading);
    NoteActions(actions);
    return actions;
}

void PlayCycle::NoteActions(const ActionList& actions) {
    if (tick_) tick_->actions = actions;
}

void PlayCycle::MonitorTick() {
    loop_.KillTimer(this, MonitorTimer);
    if (view_.followOwnWindow) view_.followOwnWindow();
    view_.keepFrameOnScreen();
    if (desktop_.FindTopLevel(BugReportClass, BugReportTitle) == NoWindow) {
        if (screen.IsLocated() || screen.FindGame()) {
            noX11BrowserTold_ = false;
            MonitorStep();
            view_.keepOffGame();
            if (view_.coversGame()) view_.setStatus(0, GameCoveredText);
            if (autoPlayWhenLocated_ && !screen.run.autoPlayOn) ToggleAutoPlay();
            if (screen.run.autoPlayOn) autoPlayWhenLocated_ = false;
        } else if (!desktop_.ScreenReadable() && !BrowserWindowShown(desktop_)) {
            const std::string unseen = ReachNativeWindows();
            if (!unseen.empty()) {
                view_.setStatus(0, unseen);
                if (!noX11BrowserTold_) DebugLog("%s", NoX11BrowserText);
                noX11BrowserTold_ = true;
            }
        } else if (!screen.HasWindow()) {
            view_.setStatus(0, "Game Not Found");
        } else if (view_.coversGame()) {
            view_.setStatus(0, GameCoveredText);
        } else if (!screen.IsLocated()) {
            // A look taught in part finds only the screens it was taught: which it cannot, is said.
            const std::string lacks = UnrecognisedStatus(screen.TheLook().Source());
            view_.setStatus(0, !lacks.empty()                  ? lacks
                               : screen.locator.windowSettling ? "searching for game area"
                                                               : "Searching for game area");
        }
    }
    loop_.SetTimer(this, MonitorTimer, MonitorPeriodMs);
}

std::string PlayCycle::ReachNativeWindows() {
    std::string ended;
    const bool castEnded = desktop_.ScreenCastEnded(ended);
    // A cast that ran is started again with its token, which asks the user nothing; one that
    // never started is not asked for again, so that the user is not asked over and over.
    const bool ask = !castAsked_ || (castEnded && loop_.TickCount() - castAskedAt_ >= CastRetryMs);
    std::string why;
    if (ask) {
        castAsked_ = true;
        castAskedAt_ = loop_.TickCount();
        std::string token = CConfig().GetString(ScreenCastSection, ScreenCastTokenKey, "");
        // Shown while the desktop may ask the player.
        view_.setStatus(0, AskingForCastText);
        if (desktop_.CastScreen(token, why)) {
            CConfig().WriteString(ScreenCastSection, ScreenCastTokenKey, token);
            castTold_.clear();
            return {};
        }
        if (castEnded) why.clear();
    }
    std::string status = NoX11BrowserText;
    if (castEnded) {
        // The desktop's words begin as a sentence's inside, "the screen cast ended: ...".
        if (!ended.empty() && ended[0] >= 'a' && ended[0] <= 'z')
            ended[0] = static_cast<char>(ended[0] - 'a' + 'A');
        status = ended + ". Zentaro tries again every 10 s.";
    } else if (!why.empty() || !castTold_.empty()) {
        status =
            "The screen cast did not start (" + (why.empty() ? castTold_ : why) + "). " + NoX11BrowserText;
    }
    if (!why.empty() && why != castTold_) {
        DebugLog("The screen cast did not start: %s", why.c_str());
        castTold_ = why;
    }
    return status;
}

void PlayCycle::MonitorStep() {
    if (!screen.run.autoPlayOn) {
        const ScreenSignature signature = ReadSignature();
        UpdateStatistics(signature);
        view_.showSignature(signature);
        if (RunSettings.AlwaysHint) {
            const ActionList actions = DecideActions(signature);
            view_.showHint(actions, engine.TargetPoint.Load());
        }
    }
    const char* text = "Thinking...";
    if (!engine.Busy()) text = screen.run.autoPlayOn ? "Playing..." : "Monitoring game...";
    view_.setStatus(0, text + ScaleNote(screen.sight.ScaleOf(screen.gameWindow)));
}

void PlayCycle::ArmAutoPlayTimer() {
    loop_.SetTimer(this, AutoPlayTimer, AutoPlayPeriodMs(screen.state.fastPace));
}

void PlayCycle::AutoPlayTick() {
    loop_.KillTimer(this, AutoPlayTimer);
    if (screen.run.readyForMove) AutoPlayStep();
    // A lost game window ends AutoPlay (and must never start it).
    if (!screen.HasWindow() && screen.run.autoPlayOn) Toggle();
    HoldToStopCheck();
    if (screen.run.autoPlayOn) ArmAutoPlayTimer();
}

void PlayCycle::HoldToStopCheck() {
    if (!idleSinceTaken_) {
        idleSince_ = loop_.TickCount();
        idleSinceTaken_ = true;
    }
    if (!(desktop_.PrimaryButtonHeld() && screen.run.autoPlayOn)) {
        idleSince_ = loop_.TickCount();
        return;
    }
    const Point cursor = desktop_.CursorPos();
    if (PointDistance(idleAnchor_.x, idleAnchor_.y, cursor.x, cursor.y) > HoldMoveLimit) {
        idleAnchor_ = cursor;
        idleSince_ = loop_.TickCount();
    }
    if (loop_.TickCount() - idleSince_ >= HoldToStopMs) {
        if (!view_.cursorOnAutoPlayButton(desktop_.CursorPos())) Toggle();
    }
}

void PlayCycle::AutoPlayStep() {
    const ScreenSignature signature = ReadSignature();
    // Part of the screen was hidden under our own window: read it again at the next tick.
    if (view_.keepOffGame()) return;
    UpdateStatistics(signature);
    view_.showSignature(signature);
    if (!RunSettings.AlwaysPlayAgain && signature.size() > PlayButtonElement &&
        signature[PlayButtonElement] == ElementFound) {
        Toggle();
        return;
    }
    screen.run.readyForMove = false;
    const ActionList actions = DecideActions(signature);
    if (engine.Busy()) {
        loop_.SetTimer(this, PlayWaitTimer, SolverPollMs);
        return;
    }
    screen.run.readyForMove = PlayActions(screen, engine, actions);
    if (screen.run.hintOnce &&
        (!actions.empty() || loop_.TickCount() - screen.run.hintPressTick >= SingleMoveTimeoutMs)) {
        Toggle();
    }
}

void PlayCycle::PlayWaitTick() {
    if (engine.Busy()) return;
    loop_.KillTimer(this, PlayWaitTimer);
    const ActionList actions{PressTargetCode};
    ReadSignature();
    if (TargetValid(engine.TargetPoint.Load())) {
        NoteActions(actions);
        if (screen.run.autoPlayOn) PlayActions(screen, engine, actions);
        if (screen.run.hintOnce) Toggle();
    }
    screen.run.readyForMove = true;
    if (screen.run.autoPlayOn) ArmAutoPlayTimer();
}

void PlayCycle::FocusTick() {
    loop_.KillTimer(this, FocusTimer);
    if (screen.IsGameForeground() || desktop_.PrimaryButtonHeld()) {
        loop_.SetTimer(this, FocusTimer, FocusShortMs);
    } else if (focusPending_) {
        screen.ActivateGame();
        focusPending_ = false;
        loop_.SetTimer(this, FocusTimer, FocusShortMs);
    } else {
        // The user gets 3 s in another window before the game is brought back.
        focusPending_ = true;
        loop_.SetTimer(this, FocusTimer, FocusLongMs);
    }
}

void PlayCycle::ClockTick() {
    if (!ClockEnabled) return;
    view_.setStatus(1, ElapsedClockText(AutoPlayStart, LocalTimeOf(loop_.Now())));
}

void PlayCycle::ClockDelayTick() {
    loop_.KillTimer(this, ClockDelayTimer);
    ClockEnabled = true;
}

void PlayCycle::PlayTimeTick() {
    loop_.KillTimer(this, PlayTimeTimer);
    // In memory only: the game in progress is played to its end, and the next start restores it.
    RunSettings.AlwaysPlayAgain = false;
}

void PlayCycle::HintWaitTick() {
    if (engine.Busy()) return;
    loop_.KillTimer(this, HintWaitTimer);
    const ActionList actions{PressTargetCode};
    const ScreenSignature signature = ReadSignature();
    const Point target = engine.TargetPoint.Load();
    if (!TargetValid(target)) return;
    NoteActions(actions);
    view_.showSignature(signature);
    view_.showHint(actions, target);
}

void PlayCycle::ToggleAutoPlay() {
    const CommandScope command(*this);
    Toggle();
}

void PlayCycle::Toggle() {
    if (!screen.run.autoPlayOn && !screen.FindGame()) {
        view_.tellGameNotFound(screen.run.hintOnce ? PlayButton::PlayHint : PlayButton::AutoPlay);
        return;
    }
    screen.run.autoPlayOn = !screen.run.autoPlayOn;

    if (screen.run.autoPlayOn) {
        if (!screen.run.hintOnce) {
            const Point p = desktop_.CursorPos();
            desktop_.SetCursorPos({p.x, p.y - CursorLift});
        }
        loop_.SetTimer(this, AutoPlayTimer, AutoPlayStartDelayMs);
        ArmPlayTimeTimer();
        AutoPlayStart = LocalTimeOf(loop_.Now());
        loop_.SetTimer(this, ClockTimer, ClockPeriodMs);
    } else {
        screen.run.hintOnce = false;
        loop_.KillTimer(this, AutoPlayTimer);
        loop_.KillTimer(this, PlayTimeTimer);
        loop_.KillTimer(this, ClockTimer);
    }

    // A limited play time always comes with playing again (an expired one is restored here).
    if (RunSettings.PlayTime < NeverStopChoice && !RunSettings.AlwaysPlayAgain)
        RunSettings.AlwaysPlayAgain = true;

    if (screen.run.autoPlayOn) {
        if (!screen.IsGameForeground()) screen.ActivateGame();
        loop_.SetTimer(this, FocusTimer, FocusShortMs);
    } else {
        loop_.KillTimer(this, FocusTimer);
    }
    view_.showAutoPlayState(screen.run.autoPlayOn);
}

void PlayCycle::ArmPlayTimeTimer() {
    const std::int32_t choice = RunSettings.PlayTime;
    if (choice >= 0 && choice < NeverStopChoice) {
        loop_.SetTimer(this, PlayTimeTimer, PlayTimeChoice[choice].durationMs);
    } else if (choice == NeverStopChoice) {
        loop_.KillTimer(this, PlayTimeTimer);
    }
}

void PlayCycle::ShowHint() {
    const CommandScope command(*this);
    if (!screen.IsLocated() || screen.run.autoPlayOn || !screen.run.readyForMove) return;
    const ScreenSignature signature = ReadSignature();
    view_.showSignature(signature);
    UpdateStatistics(signature);
    const ActionList actions = DecideActions(signature);
    if (engine.Busy()) {
        loop_.SetTimer(this, HintWaitTimer, SolverPollMs);
    } else {
        view_.showHint(actions, engine.TargetPoint.Load());
    }
}

void PlayCycle::PlayHint() {
    const CommandScope command(*this);
    if (!screen.run.autoPlayOn && !screen.IsLocated()) {
        view_.tellGameNotFound(PlayButton::PlayHint);
        return;
    }
    if (!screen.IsLocated() || screen.run.autoPlayOn || !screen.run.readyForMove) return;
    screen.run.hintPressTick = loop_.TickCount();
    screen.run.hintOnce = true;
    Toggle();
    // A start that failed leaves no single move pending for a later AutoPlay.
    if (!screen.run.autoPlayOn) screen.run.hintOnce = false;
}

void PlayCycle::UpdateStatistics(const ScreenSignature& signature) {
    PlayStatistics& s = statistics_;
    if (signature.size() <= PlayButtonElement || signature[PlayButtonElement] != ElementFound) {
        // Another screen seen with the game in front arms the next end-of-game screen.
        if (screen.IsGameForeground()) s.gameArmed = true;
        return;
    }
    if (!s.gameArmed) return;
    s.gameArmed = false;
    if (!screen.locator.noGameCount) s.gamesPlayed = SaturatingAdd(s.gamesPlayed, 1);
    const std::int32_t tokens = std::max(screen.ReadTokens(), 0);
    const std::int32_t score = std::max(screen.ReadScore(), 0);
    if (score > s.hiScore) s.hiScore = score;
    s.tokensTotal = SaturatingAdd(s.tokensTotal, tokens);
    view_.setStatus(2, Counted("Games: %d", s.gamesPlayed));
    view_.setStatus(3, Counted("HiScore: %d", s.hiScore));
    if (trace_)
        trace_->Game(loop_.TickCount(),
                     {!screen.locator.noGameCount, score, tokens, s.gamesPlayed, s.hiScore});
}
