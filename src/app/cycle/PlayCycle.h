#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/cycle/ClockText.h"
#include "app/cycle/Trace.h"
#include "game/Engine.h"
#include "game/GameReading.h"
#include "game/GameScreen.h"
#include "game/LookInUse.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"

// The play buttons a command can come from.
enum class PlayButton { AutoPlay, PlayHint };

// What the cycle shows through the window it runs in, and what it asks of it: callables the
// window sets, so that the cycle knows nothing of the toolkit. Each one is set.
struct CycleView {
    std::function<void(std::uint32_t slot, const std::string& text)> setStatus;
    std::function<std::string(std::uint32_t slot)> status;
    // The panel: the signature read, and where the actions decided point.
    std::function<void(const ScreenSignature& signature)> showSignature;
    std::function<void(const ActionList& actions, Point target)> showHint;
    std::function<void(bool running)> showAutoPlayState;
    // A play button pressed while the game is not found tells why, beside that button.
    std::function<void(PlayButton button)> tellGameNotFound;
    // Whether the pointer is on the AutoPlay button, as the desktop shows it (screen pixels).
    std::function<bool(Point screenPoint)> cursorOnAutoPlayButton;
    // The reading leaves out the program's own window as the toolkit has it now.
    std::function<void()> followOwnWindow;
    // The window kept where it stands and off the game it reads (see WindowKeeper).
    std::function<void()> keepFrameOnScreen;
    std::function<bool()> keepOffGame;
    std::function<bool()> coversGame;
};

// Counted while the program runs; nothing is saved.
struct PlayStatistics {
    std::int32_t gamesPlayed = 0;
    std::int32_t hiScore = 0;
    std::int32_t tokensTotal = 0;
    // The next end-of-game screen may be counted.
    bool gameArmed = true;
};

// The reading and playing cycle of one game: owns the reading and the timers that drive it, monitors the
// game, plays it when asked and counts its games. All on the thread of its event loop, which with the desktop
// outlives it.
class PlayCycle : public TimerOwner {
public:
    PlayCycle(Desktop& desktop, EventLoop& loop, CycleView view, SharedLook look = nullptr);
    ~PlayCycle() override;
    PlayCycle(const PlayCycle&) = delete;
    PlayCycle& operator=(const PlayCycle&) = delete;

    // Starts monitoring; the clock shows after its delay.
    void Start();
    void OnTimer(int id) override;

    // What the play buttons do; a command is no part of a tick that may be waiting around it.
    void ToggleAutoPlay();
    void ShowHint();
    void PlayHint();

    // Starts AutoPlay, as its button would, at the first monitor tick that locates the game.
    void StartAutoPlayWhenLocated() { autoPlayWhenLocated_ = true; }
    // Ticks are written to the trace while one is set.
    void SetTrace(TraceLog* trace) { trace_ = trace; }
    void ArmPlayTimeTimer();
    void UpdateStatistics(const ScreenSignature& signature);
    const PlayStatistics& Statistics() const { return statistics_; }
    // The focus keeper saw the game lose the foreground and gives the user 3 s.
    bool FocusPending() const { return focusPending_; }

    // The reading the cycle drives, and its parts.
    GameReading reading;
    GameScreen& screen;
    Engine& engine;
    bool ClockEnabled = false;
    LocalDateTime AutoPlayStart{0.0, true};

private:
    // Clears the tick being recorded for as long as it lives.
    class CommandScope;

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
    void Toggle();
    // Where X11 programs see no browser, the screen is read through the desktop's screen cast:
    // started at the first such tick, and again a while after one that ran has ended. The status
    // that tells why the game cannot be seen; empty when the cast runs.
    std::string ReachNativeWindows();

    // The signature and actions of the tick being run, for the trace.
    ScreenSignature ReadSignature();
    ActionList DecideActions(const ScreenSignature& signature);
    void NoteActions(const ActionList& actions);

    Desktop& desktop_;
    EventLoop& loop_;
    CycleView view_;
    TraceLog* trace_ = nullptr;
    TickRecord* tick_ = nullptr;
    bool autoPlayWhenLocated_ = false;
    // The log has been told that no X11 browser window shows the game, since it was last located.
    bool noX11BrowserTold_ = false;
    // Whether a screen cast has been asked for, when, and what the log was last told of it.
    bool castAsked_ = false;
    std::uint32_t castAskedAt_ = 0;
    std::string castTold_;
    bool focusPending_ = false;
    // Where the held primary button was last seen, and since when it has stayed within 15 pixels;
    // taken at the first AutoPlay tick.
    Point idleAnchor_{0, 0};
    std::uint32_t idleSince_ = 0;
    bool idleSinceTaken_ = false;
    PlayStatistics statistics_;
};
