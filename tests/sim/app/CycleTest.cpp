#include <algorithm>
#include <fstream>
#include <sstream>

#include "AppSession.h"
#include "SimGame.h"
#include "TestLooks.h"
#include "app/TracingDesktop.h"
#include "app/cycle/TimerIds.h"
#include "app/cycle/Trace.h"
#include "game/RunState.h"
#include "platform/Platform.h"

namespace {
// Timers that must be off while AutoPlay is off. MonitorTimer is left out because it runs the
// whole time; the loops over this list print the id, so a failure names the timer.
constexpr int AuxTimers[] = {AutoPlayTimer, PlayTimeTimer, ClockTimer,
                             FocusTimer,    HintWaitTimer, PlayWaitTimer};

// Returns the window's id, which the caller needs to take the window off the desktop again.
WindowId AddPlainWindow(SimDesktop& desktop, const std::string& className, const std::string& title,
                        Rect outer) {
    SimDesktop::WindowSpec spec;
    spec.className = className;
    spec.title = title;
    spec.outer = outer;
    return desktop.AddWindow(spec);
}
}  // namespace

TEST_F(AppSession, NotFoundReportsAtTheFirstTickAndIgnoresAutoPlay) {
    Start();
    // 499 ms and then 1 ms pin the first tick to exactly 500 ms: the status slot is still empty
    // just before it.
    Advance(499);
    EXPECT_EQ(Status(0), "");
    Advance(1);
    EXPECT_EQ(Status(0), "Game Not Found");
    desktop.SetCursorPos({300, 300});
    desktop.ClearEvents();
    Command(AutoPlayControl);
    EXPECT_FALSE(dialog->screen.run.autoPlayOn);
    EXPECT_EQ(desktop.CursorPos(), (Point{300, 300}));
    for (const int id : AuxTimers) EXPECT_FALSE(TimerOn(id)) << id;
    EXPECT_TRUE(TimerOn(MonitorTimer));
    // Ten more monitor ticks at 500 ms each must leave the status as it is.
    Advance(5000);
    EXPECT_EQ(Status(0), "Game Not Found");
}

TEST_F(AppSession, SearchingWhileABrowserShowsNoGame) {
    GameWindowSpec browser;
    AddGameWindow(desktop, Bitmap(1200, 860, 0x808080), browser);
    Start();
    Advance(500);
    EXPECT_EQ(Status(0), "searching for game area") << "the new window settles for 3 s";
    // The two search statuses differ only in the case of their first letter. The comparison is
    // case sensitive, so this waits for the second status and cannot be met by the first.
    EXPECT_TRUE(AdvanceUntil([&] { return Status(0) == "Searching for game area"; }, 5000));
    for (const int id : AuxTimers) EXPECT_FALSE(TimerOn(id)) << id;
}

TEST_F(AppSession, MonitorsTheLocatedGameAndLosesItWithItsWindow) {
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start();
    Advance(500);
    EXPECT_EQ(Status(0), "Monitoring game...");
    EXPECT_EQ(w.display.CurrentSignature(), std::string(14, '.'));
    EXPECT_NE(w.display.CurrentMarkers()[0], (Point{-1, -1})) << "AlwaysHint shows the hint while monitoring";
    EXPECT_TRUE(game.clicks.empty());
    for (const int id : AuxTimers) EXPECT_FALSE(TimerOn(id)) << id;

    // The loss takes two ticks to show: the first still reports from the stored location, the
    // second finds no window.
    desktop.RemoveWindow(game.window);
    Advance(500);
    EXPECT_EQ(Status(0), "Monitoring game...") << "the model still holds the location from the last tick";
    Advance(500);
    EXPECT_EQ(Status(0), "Game Not Found");
}

TEST_F(AppSession, PlaysFromGameToGameUntilStopped) {
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start();
    Advance(500);
    desktop.SetCursorPos({300, 300});
    Command(AutoPlayControl);

    EXPECT_TRUE(dialog->screen.run.autoPlayOn);
    EXPECT_EQ(desktop.CursorPos(), (Point{300, 275})) << "the cursor goes 25 pixels up";
    EXPECT_EQ(Period(AutoPlayTimer), 500u);
    EXPECT_FALSE(TimerOn(PlayTimeTimer)) << "PlayTime 6 never stops";
    EXPECT_EQ(Period(ClockTimer), 1000u);
    EXPECT_EQ(Period(FocusTimer), 500u);
    EXPECT_TRUE(HasLook(w.AutoPlayButton, StopLook, Shown::Normal));

    EXPECT_TRUE(AdvanceUntil([&] { return game.gamesStarted >= 2; }, 20000));
    EXPECT_EQ(Status(0), "Playing...");
    EXPECT_EQ(game.gamesEnded, 2);
    EXPECT_EQ(dialog->cycle.Statistics().gamesPlayed, 2);
    EXPECT_EQ(Status(3), "HiScore: 1200");

    Command(AutoPlayControl);
    EXPECT_FALSE(dialog->screen.run.autoPlayOn);
    for (const int id : {AutoPlayTimer, PlayTimeTimer, ClockTimer, FocusTimer})
        EXPECT_FALSE(TimerOn(id)) << id;
    EXPECT_TRUE(HasLook(w.AutoPlayButton, AutoplayLook, Shown::Normal));
    EXPECT_EQ(Status(0), "Playing...") << "stopping leaves the status to the next monitor tick";
    const std::size_t clicks = game.clicks.size();
    Advance(500);
    EXPECT_EQ(Status(0), "Monitoring game...");
    Advance(10000);
    EXPECT_EQ(game.clicks.size(), clicks);
}

TEST_F(AppSession, ALostGameWindowEndsAutoPlayAndMonitoringGoesOn) {
    SimGame game(desktop);
    Start();
    Advance(500);
    Command(AutoPlayControl);
    // 600 ms covers the first AutoPlay tick, so AutoPlay is truly under way when the window goes.
    Advance(600);
    ASSERT_TRUE(dialog->screen.run.autoPlayOn);
    desktop.RemoveWindow(game.window);
    // At a 500 ms period, 1300 ms leaves room for two AutoPlay ticks to notice the loss.
    EXPECT_TRUE(AdvanceUntil([this] { return !dialog->screen.run.autoPlayOn; }, 1300));
    EXPECT_FALSE(TimerOn(AutoPlayTimer));
    Advance(500);
    EXPECT_EQ(Status(0), "Game Not Found");
}

TEST_F(AppSession, PausesMonitoringWhileTheBugReportIsOpen) {
    SimGame game(desktop);
    Start();
    Advance(500);
    ASSERT_EQ(Status(0), "Monitoring game...");
    Command(AutoPlayControl);
    const WindowId report = AddPlainWindow(desktop, "libBRDlg", "Send Bug Report", {10, 10, 300, 200});
    desktop.RemoveWindow(game.window);
    // Six monitor ticks pass here. Two are enough to reach "Game Not Found" when no report is
    // open, so an unchanged status shows that the ticks were held back and not merely late.
    Advance(3000);
    EXPECT_EQ(Status(0), "Monitoring game...") << "the monitor tick changes nothing";
    EXPECT_TRUE(TimerOn(MonitorTimer));
    EXPECT_FALSE(dialog->screen.run.autoPlayOn) << "AutoPlay ticks go on and see the game gone";

    desktop.RemoveWindow(report);
    Advance(500);
    EXPECT_EQ(Status(0), "Game Not Found");
}

TEST_F(AppSession, CommandLineAutoPlayStartsOnceTheGameIsLocated) {
    CBaseTemplateDlg& w = Start();
    w.cycle.StartAutoPlayWhenLocated();
    Advance(2000);
    EXPECT_FALSE(dialog->screen.run.autoPlayOn);
    SimGame game(desktop);
    desktop.SetCursorPos({500, 500});
    Advance(500);
    EXPECT_TRUE(dialog->screen.run.autoPlayOn);
    EXPECT_FALSE(dialog->screen.run.hintOnce);
    EXPECT_EQ(desktop.CursorPos(), (Point{500, 475})) << "as the AutoPlay button would";
    EXPECT_TRUE(AdvanceUntil([&] { return game.gamesEnded >= 1; }, 5000));
    Command(AutoPlayControl);
    Advance(2000);
    EXPECT_FALSE(dialog->screen.run.autoPlayOn) << "started once, not again at later ticks";
}

TEST_F(AppSession, TracesTicksAndClicks) {
    const auto path = folder / "trace.jsonl";
    TraceLog trace(path.string());
    TracingDesktop traced(desktop, loop, trace);
    InstallPlatform(&traced, &loop);
    struct Restore {
        Desktop* desktop;
        EventLoop* loop;
        ~Restore() { InstallPlatform(desktop, loop); }
    } restore{&desktop, &loop};
    // The window reads through the tracing desktop: it goes first.
    struct Close {
        std::unique_ptr<CBaseTemplateDlg>& dialog;
        ~Close() { dialog.reset(); }
    } close{dialog};
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start();
    w.cycle.SetTrace(&trace);
    Advance(500);
    Command(AutoPlayControl);
    ASSERT_TRUE(AdvanceUntil([&] { return game.gamesEnded >= 1; }, 5000));
    ASSERT_TRUE(AdvanceUntil([&] { return dialog->cycle.Statistics().gamesPlayed >= 1; }, 5000))
        << "the end-of-game screen is read";
    Advance(100);

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind(R"({"kind":"tick","tick":)", 0), 0u);
    EXPECT_NE(lines[0].find(
                  R"("timer":104,"status":"Monitoring game...","signature":"..............","actions":[13])"),
              std::string::npos)
        << lines[0];
    const Point marker = game.ScreenPoint(SimGame::Marker);
    std::size_t clickLine = 0, playLine = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!playLine && lines[i].find(R"("timer":105)") != std::string::npos &&
            lines[i].find(R"("actions":[13])") != std::string::npos) {
            playLine = i;
        }
        if (!clickLine && lines[i].find(R"("kind":"click")") != std::string::npos) clickLine = i;
    }
    ASSERT_NE(clickLine, 0u);
    EXPECT_NE(lines[clickLine].find(R"("x":)" + std::to_string(marker.x) + R"(,"y":)" +
                                    std::to_string(marker.y) + R"(,"button":"left")"),
              std::string::npos)
        << lines[clickLine];
    EXPECT_GT(playLine, clickLine) << "a tick's line follows the clicks made during it";
    // The end-of-game screen the simulated game shows after its marker: score 1200, 35 tokens.
    const std::string read = R"({"kind":"game",)";
    const auto ended =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(read, 0) == 0; });
    ASSERT_NE(ended, lines.end());
    EXPECT_NE(ended->find(R"("counted":true,"score":1200,"tokens":35,"games":1,"hiscore":1200})"),
              std::string::npos)
        << *ended;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(R"("timer":109)"), std::string::npos)
            << "only monitor, AutoPlay and solver waits";
    }
}
