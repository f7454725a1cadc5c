// A reading reused while the window shows the same pixels equals a fresh one: the same
// signature, the same decision, and the same state left behind, over random runs of
// changing and unchanging screens. Each run is played twice on the simulated desktop:
// once as the program plays it, and once afresh: on a desktop where everything counts as
// drawn at every tick, so that every snapshot is new, and with the last readings
// forgotten before every tick.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/GameLocation.h"
#include "discovery/GameWindow.h"
#include "fixtures/GameScreens.h"
#include "fixtures/ValuePrinters.h"
#include "game/Board.h"
#include "game/BoardReading.h"
#include "game/Engine.h"
#include "game/GameScreen.h"
#include "game/Look.h"
#include "game/LookInUse.h"
#include "game/ScreenState.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "platform/Platform.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

constexpr std::uint32_t StartTick = 0xFFFFFFFFu - 20000;
constexpr Point WindowPlace{60, 40};

// What happens on the desktop before a tick.
struct Step {
    enum class Kind { Same, NewScreen, Pixel, Cover, Uncover, Hold, Move } kind = Kind::Same;
    GameScreenSpec screen;   // NewScreen
    Point pixel{};           // Pixel: window coordinates, and the bits flipped there
    std::uint32_t flip = 0;  //
    Rect cover{};            // Cover: screen rectangle of another window
    Point moveBy{};          // Move
    std::uint32_t waitMs = 0;
};

GameScreenSpec RandomScreen(std::mt19937& rng) {
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    GameScreenSpec spec;
    // The board and the end of a game most, as a game shows them.
    const int roll = pick(0, 9);
    spec.kind = roll < 4 ? ScreenKind::Board : roll < 7 ? ScreenKind::EndOfGame : ScreenKindOf(pick(2, 6));
    // Mostly near one place, as a game stays where it is; sometimes beyond the located search.
    spec.origin = pick(0, 5) == 0 ? Point{pick(200, 340), pick(260, 320)} : Point{300 + pick(-6, 6), 300};
    spec.anchorPicture = pick(0, 3);
    for (auto& look : spec.elements) look = static_cast<Shows>(pick(0, 2));
    spec.yesAtSecondPosition = pick(0, 1) == 1;
    if (spec.kind == ScreenKind::Board) {
        spec.layoutNumber = pick(0, 3) == 0 ? NoNumber : pick(1, 5);
        spec.choiceNumber = pick(0, 3) == 0 ? NoNumber : pick(1, 5);
        for (int i = pick(0, 3); i > 0; --i)
            spec.markers.push_back({pick(MarkerAreaOffsets.left + 20, MarkerAreaOffsets.right - 20),
                                    pick(MarkerAreaOffsets.top + 20, MarkerAreaOffsets.bottom - 20)});
    }
    if (spec.kind == ScreenKind::EndOfGame) {
        spec.play = static_cast<PlayLook>(pick(0, 3));
        spec.tokens = pick(0, 2) == 0 ? NoNumber : pick(0, 99);
        spec.score = pick(0, 2) == 0 ? NoNumber : pick(0, 9999);
    }
    if (pick(0, 3) == 0) spec.homeIcon = DefaultHomeIconPoint(spec.window);
    return spec;
}

std::vector<Step> RandomScript(std::uint32_t seed, int ticks) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Step> script;
    Step first;
    first.kind = Step::Kind::NewScreen;
    first.screen = RandomScreen(rng);
    first.screen.kind = ScreenKind::Board;
    script.push_back(first);
    bool covered = false;
    for (int i = 1; i < ticks; ++i) {
        Step step;
        const int roll = pick(0, 99);
        if (roll < 45) {
            step.kind = Step::Kind::Same;
        } else if (roll < 65) {
            step.kind = Step::Kind::NewScreen;
            step.screen = RandomScreen(rng);
        } else if (roll < 82) {
            step.kind = Step::Kind::Pixel;
            step.pixel = {pick(0, 1099), pick(0, 859)};
            step.flip = 1u << pick(0, 23);
        } else if (roll < 88) {
            step.kind = covered ? Step::Kind::Uncover : Step::Kind::Cover;
            const Point at{pick(0, 1000), pick(0, 800)};
            step.cover = {at.x, at.y, at.x + pick(20, 300), at.y + pick(20, 300)};
            covered = !covered;
        } else if (roll < 94) {
            step.kind = Step::Kind::Hold;
        } else {
            step.kind = Step::Kind::Move;
            step.moveBy = {pick(-3, 3), pick(-3, 3)};
        }
        step.waitMs = static_cast<std::uint32_t>(pick(100, 900));
        script.push_back(step);
    }
    return script;
}

class AlwaysDrawnDesktop : public SimDesktop {
public:
    using SimDesktop::SimDesktop;
    ScreenChange ChangeSinceLastAsked(const Rect&, const void*) override { return ScreenChange::Drawn; }
};

void WaitForSolver(const Engine& engine) {
    while (engine.Busy()) std::this_thread::yield();
}

std::ostream& operator<<(std::ostream& o, const Point& p) { return o << '(' << p.x << ',' << p.y << ')'; }
std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

// A picture in a few numbers: its size and an FNV-1a hash of its pixels.
std::string PictureDigest(const Bitmap& b) {
    std::uint64_t h = 14695981039346656037u;
    for (const std::uint32_t p : b.pixels) h = (h ^ p) * 1099511628211u;
    std::ostringstream o;
    o << b.width << 'x' << b.height << ':' << h;
    return o.str();
}

// A tick's answers and everything the reading leaves behind.
std::string Tick(GameScreen& screen, Engine& engine, std::uint64_t boardVersionAtStart) {
    const ScreenSignature signature = screen.BuildSignature();
    ActionList actions = engine.Decide(signature, screen.state.currentReading);
    WaitForSolver(engine);
    // A solver started by this decision may publish its target before Decide looks or
    // after: the cycle then plays it once the solver is done, as this records.
    if (actions.empty() && TargetValid(engine.TargetPoint.Load())) actions = {PressTargetCode};
    std::ostringstream o;
    o << "signature " << signature << " actions";
    for (const std::int32_t a : actions) o << ' ' << a;
    o << " target " << engine.TargetPoint.Load();
    // The readers as the build left them, before the end of a game is read as the statistics read it.
    o << " readers " << screen.textRecog.window << ' ' << screen.textRecog.origin << ' '
      << ToNumber(screen.textRecog.glyphSetId);
    if (signature.size() > PlayButtonElement && signature[PlayButtonElement] == ElementFound)
        o << " score " << screen.ReadScore() << " tokens " << screen.ReadTokens();
    o << "\nwindow " << screen.gameWindow << " origin " << screen.origin << " rects";
    for (const Rect& r : screen.elementRects) o << ' ' << r;
    const FindGameState& s = screen.locator.state;
    o << "\nkind " << ToNumber(screen.Kind()) << " noGameCount " << screen.locator.noGameCount << " settling "
      << screen.locator.windowSettling << " locked " << screen.locator.lockedWindow << " found "
      << s.GameFound << " phase " << s.SearchPhase << " anchor " << s.LastAnchor << " home "
      << s.HomeIconPoint << " fit " << s.FitBrowser << " settle " << s.SettleStart;
    o << "\nfast " << screen.state.fastPace << " kept " << screen.state.keptSignature << " reading";
    for (const mainType& r : screen.state.currentReading) {
        o << " [" << r.layoutNumber << ' ' << r.choiceNumber << " markers";
        for (const Point& p : r.markerPoints) o << ' ' << p;
        o << " clicks";
        for (const Point& p : r.clickPoints) o << ' ' << p;
        o << ']';
    }
    o << "\nboard " << screen.state.boardPictureRect << ' ' << PictureDigest(screen.state.boardPicture)
      << " version +" << screen.state.boardPictureVersion - boardVersionAtStart << " elements";
    for (const Bitmap& b : screen.state.elementSnapshots) o << ' ' << PictureDigest(b);
    return o.str();
}

struct Played {
    std::vector<std::string> ticks;
    int keptSnapshots = 0;  // located ticks whose snapshot showed the same pixels as the tick before
    int newSnapshots = 0;
};

// Plays the script on a new desktop; `fresh` reads every tick afresh.
Played Play(const std::vector<Step>& script, bool trackDrawing, bool fresh) {
    SimEventLoop loop(StartTick);
    std::unique_ptr<SimDesktop> shared =
        fresh ? std::make_unique<AlwaysDrawnDesktop>(loop) : std::make_unique<SimDesktop>(loop);
    SimDesktop& desktop = *shared;
    desktop.TrackDrawing(trackDrawing);
    Played played;
    {
        GameScreen screen{desktop, loop};
        Engine engine;
        const std::uint64_t boardVersionAtStart = screen.state.boardPictureVersion;
        Bitmap shown = ComposeGameScreen(script.front().screen);
        GameWindowSpec place;
        place.topLeft = WindowPlace;
        const WindowId window = AddGameWindow(desktop, shown, place);
        WindowId cover = NoWindow;
        for (const Step& step : script) {
            switch (step.kind) {
            case Step::Kind::Same: break;
            case Step::Kind::NewScreen:
                shown = ComposeGameScreen(step.screen);
                desktop.SetContents(window, shown);
                break;
            case Step::Kind::Pixel:
                shown.Set(step.pixel.x, step.pixel.y, shown.At(step.pixel.x, step.pixel.y) ^ step.flip);
                desktop.SetContents(window, shown);
                break;
            case Step::Kind::Cover: {
                SimDesktop::WindowSpec spec;
                spec.title = "notes";
                spec.className = "Notes";
                spec.outer = step.cover;
                cover = desktop.AddWindow(spec);
                desktop.SetContents(
                    cover, Bitmap(ExclusiveWidth(step.cover), ExclusiveHeight(step.cover), 0x3060A0));
                break;
            }
            case Step::Kind::Uncover:
                desktop.RemoveWindow(cover);
                desktop.Activate(window);
                break;
            case Step::Kind::Hold: desktop.UserHoldPrimary(true); break;
            case Step::Kind::Move: {
                Rect outer;
                desktop.OuterRect(window, outer);
                desktop.MoveWindow(window, {outer.left + step.moveBy.x, outer.top + step.moveBy.y,
                                            outer.right + step.moveBy.x, outer.bottom + step.moveBy.y});
                break;
            }
            }
            loop.Advance(step.waitMs);
            if (fresh) {
                screen.locator.state.lastReading = {};
                screen.state.lastReading = {};
            }
            const std::uint64_t version = screen.sight.SnapshotVersion();
            played.ticks.push_back(Tick(screen, engine, boardVersionAtStart));
            // While the user holds the button nothing is read.
            if (screen.IsLocated() && step.kind != Step::Kind::Hold)
                ++(screen.sight.SnapshotVersion() == version ? played.keptSnapshots : played.newSnapshots);
            desktop.UserHoldPrimary(false);
        }
    }
    return played;
}

class ReadingReuse : public testing::TestWithParam<bool> {};

TEST_P(ReadingReuse, AReusedReadingEqualsAFreshOne) {
    constexpr int Ticks = 90;
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::vector<Step> script = RandomScript(seed, Ticks);
        const Played reused = Play(script, GetParam(), false);
        const Played fresh = Play(script, GetParam(), true);
        ASSERT_EQ(reused.ticks.size(), fresh.ticks.size());
        for (std::size_t i = 0; i < reused.ticks.size(); ++i) {
            ASSERT_EQ(reused.ticks[i], fresh.ticks[i]) << "tick " << i;
        }
        // Both kinds of tick were played: screens that stayed and screens that changed.
        EXPECT_GE(reused.keptSnapshots, Ticks / 5);
        EXPECT_GE(reused.newSnapshots, Ticks / 5);
        EXPECT_EQ(fresh.keptSnapshots, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ReadingReuse, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "TellingWhatWasDrawn" : "ComparingTheCopies";
                         });

// A look put in use while the window shows the same pixels, with nothing reset after it: the
// next build reads with the new look, as a reading made afresh does, and so does the anchor search.
TEST(ReadingReuse, AReadingIsNeverTakenAgainUnderAnotherLook) {
    SimEventLoop loop(StartTick);
    SimDesktop desktop(loop);
    desktop.TrackDrawing(true);
    {
        GameScreen screen{desktop, loop};
        GameScreenSpec spec;
        spec.kind = ScreenKind::Board;
        spec.origin = {300, 300};
        spec.layoutNumber = 3;
        spec.choiceNumber = 2;
        GameWindowSpec place;
        place.topLeft = WindowPlace;
        AddGameWindow(desktop, ComposeGameScreen(spec), place);
        const auto layoutRead = [&] {
            screen.BuildSignature();
            return screen.state.currentReading.empty() ? -1
                                                       : screen.state.currentReading.front().layoutNumber;
        };
        for (int tick = 0; tick < 20 && !screen.IsLocated(); ++tick) {
            layoutRead();
            loop.Advance(500);
        }
        ASSERT_TRUE(screen.IsLocated());
        ASSERT_EQ(layoutRead(), 3);
        const std::uint64_t version = screen.sight.SnapshotVersion();
        ASSERT_EQ(layoutRead(), 3);
        ASSERT_EQ(screen.sight.SnapshotVersion(), version) << "the same pixels, the reading kept";

        // The layout reader's '3' becomes a glyph the screen does not show.
        Look look;
        look.digits = {LookDigit{GlyphSetId::LayoutNumber, '3', {{1, 1}}, "t"}};
        screen.UseLook(MakeLookInUse(look));
        const std::int32_t underTheLook = layoutRead();
        EXPECT_EQ(screen.sight.SnapshotVersion(), version);
        EXPECT_NE(underTheLook, 3);
        screen.locator.state.lastReading = {};
        screen.state.lastReading = {};
        EXPECT_EQ(layoutRead(), underTheLook) << "as read afresh";
        screen.UseLook(nullptr);
        EXPECT_EQ(layoutRead(), 3);

        // The board's anchors become pictures the screen does not show: the game is lost at once.
        Look unseen;
        for (const int id : {168, 178, 190, 191}) {
            const Bitmap builtIn = BuiltInTemplate(id);
            unseen.pictures[id] = Bitmap(builtIn.width, builtIn.height, Rgb32(1, 2, 3));
        }
        screen.UseLook(MakeLookInUse(unseen));
        EXPECT_FALSE(screen.FindGame());
        EXPECT_EQ(screen.sight.SnapshotVersion(), version);
        EXPECT_EQ(screen.Kind(), ScreenKind::NotFound);
        screen.UseLook(nullptr);
    }
}

}  // namespace
