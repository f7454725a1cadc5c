/*
 * Runs the game locator against a simulated desktop and checks how it prepares the browser showing
 * the game: the Ctrl+0 that resets the zoom, the resizing that fits the page, and the search for
 * the home icon that the fit depends on. Tests call Locate, which runs FindGame once, then read
 * the locator's state, the window's size or the recorded input events. A fit spans several calls:
 * one finds the icon, later ones resize, and the fixture lays the page out again between them.
 * Time passes only where a test advances the loop, so a fit test that leaves the clock alone meets
 * no zoom reset.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "SimSession.h"
#include "fixtures/GameScreens.h"
#include "platform/Resources.h"

namespace {

using Kind = SimDesktop::Event::Kind;

// The step between calls. Times in a ZoomCase have to be multiples of it, since the test compares
// them with the time of a call for equality.
constexpr std::uint32_t TickMs = 500;
constexpr Rect BrowserRect{100, 80, 1100, 880};

struct ZoomCase {
    const char* name;
    // With 0 the browser is in front from the first call and no other window is added.
    std::string className;
    bool edgeChild;             // a child window titled "Microsoft Edge"
    std::uint64_t frontFromMs;  // when the window becomes the foreground window
    // The call at which the chord is due; empty when the window must get no key at all.
    std::optional<std::uint64_t> chordAtMs;
};

class ZoomResetTest : public LocateSession, public ::testing::WithParamInterface<ZoomCase> {};

// One call every 500 ms for 8 s, the first when the window is first seen.
TEST_P(ZoomResetTest, SendsOneCtrlZeroOnceSettledAndInFront) {
    const ZoomCase& c = GetParam();
    const WindowId browser = AddWindow(c.className, "Game", BrowserRect);
    if (c.edgeChild) AddChild(browser, "Windows.UI.Core.CoreWindow", "Microsoft Edge", BrowserRect);
    if (c.frontFromMs > 0) AddWindow("Notes", "Notes", {1500, 900, 1700, 1000});  // takes the focus
    // The tick count starts 1500 below its top, so it wraps between the calls at 1500 and 2000 ms,
    // in the middle of the three-second wait. The wait has to come out right across the wrap.
    for (std::uint64_t t = 0; t <= 8000; t += TickMs) {
        if (t == c.frontFromMs) desktop.Activate(browser);
        Locate();
        EXPECT_EQ(gameWindow, browser);
        // Settling ends when the window was first seen three seconds ago and is in front,
        // whichever comes later: in front from 1000 gives 3000, from 4500 gives 4500. Windows that
        // get no chord settle by the same rule.
        const bool settled =
            c.chordAtMs ? t >= *c.chordAtMs : t >= std::max<std::uint64_t>(c.frontFromMs, 3000);
        EXPECT_EQ(locator.windowSettling, !settled) << "at " << t;
        loop.Advance(TickMs);
    }
    std::vector<SimDesktop::Event> keys;
    for (const auto& e : desktop.Events()) {
        if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) keys.push_back(e);
    }
    if (!c.chordAtMs) {
        EXPECT_TRUE(keys.empty());
        return;
    }
    ASSERT_EQ(keys.size(), 4u);
    const std::vector<std::pair<Kind, Key>> chord = {{Kind::KeyDown, Key::Control},
                                                     {Kind::KeyDown, Key::Digit0},
                                                     {Kind::KeyUp, Key::Digit0},
                                                     {Kind::KeyUp, Key::Control}};
    // Control has to go down before the 0 and come up after it, or the browser would see a plain
    // 0.
    for (std::size_t i = 0; i < chord.size(); ++i) {
        EXPECT_EQ(keys[i].kind, chord[i].first);
        EXPECT_EQ(keys[i].key, chord[i].second);
        // All four events fall within one call. Their time counts from the start of the test, not
        // in wrapped ticks: at 3000 ms the tick count itself is 1499.
        EXPECT_EQ(keys[i].time, *c.chordAtMs);
        EXPECT_EQ(keys[i].target, browser);
    }
}

// A frame window counts as a browser only with its Edge child, and a lower-case "chromium" does
// not count. The case names become part of the test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Browsers, ZoomResetTest,
                         ::testing::Values(ZoomCase{"Chromium", "Chromium-browser", false, 0, 3000},
                                           ZoomCase{"GoogleChrome", "Google-chrome", false, 0, 3000},
                                           ZoomCase{"Firefox", "firefox", false, 0, 3000},
                                           ZoomCase{"FirefoxEsr", "Firefox-esr", false, 0, 3000},
                                           ZoomCase{"WindowsChrome", "Chrome_WidgetWin_1", false, 0, 3000},
                                           ZoomCase{"WindowsFirefox", "MozillaWindowClass", false, 0, 3000},
                                           ZoomCase{"InternetExplorer", "IEFrame", false, 0, 3000},
                                           ZoomCase{"Edge", "ApplicationFrameWindow", true, 0, 3000},
                                           ZoomCase{"FrameWithoutEdge", "ApplicationFrameWindow", false, 0,
                                                    std::nullopt},
                                           ZoomCase{"Terminal", "XTerm", false, 0, std::nullopt},
                                           ZoomCase{"CaseMatters", "chromium", false, 0, std::nullopt},
                                           ZoomCase{"InFrontLater", "Chromium-browser", false, 4500, 4500},
                                           ZoomCase{"InFrontEarly", "Chromium-browser", false, 1000, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocateSession, EveryNewWindowGetsItsOwnChord) {
    // Counts the press of the 0 alone, so that each chord adds one and not four.
    const auto chords = [this] {
        int n = 0;
        for (const auto& e : desktop.Events()) n += e.kind == Kind::KeyDown && e.key == Key::Digit0;
        return n;
    };
    AddWindow("firefox", "First", BrowserRect);
    // Ten calls cover 0 to 4500 ms, well past the first chord at 3000, so a repeated chord would
    // show in the count.
    for (int i = 0; i < 10; ++i) {
        Locate();
        loop.Advance(TickMs);
    }
    EXPECT_EQ(chords(), 1);
    const WindowId second = AddWindow("Google-chrome", "Second", {200, 100, 1200, 900});
    Locate();
    EXPECT_EQ(gameWindow, second);
    EXPECT_TRUE(locator.windowSettling);
    for (int i = 0; i < 5; ++i) {
        loop.Advance(TickMs);
        Locate();
    }
    EXPECT_EQ(chords(), 1);  // 2.5 s after the second window was first seen
    loop.Advance(TickMs);
    Locate();
    EXPECT_EQ(chords(), 2);
}

// A browser whose page area is a child window, showing the game with the
// portal's home icon at its right edge; the test plays the browser's part by
// laying the page out again whenever the window is resized.
class FitPageTest : public LocateSession {
protected:
    static constexpr std::int32_t ChromeTop = 90;  // window rows above the page

    // Sizes the window from the page wanted: an 800 × 560 page gives a window of 816 × 658. With
    // an empty pageClass there is no page child, pageArea stays NoWindow and PageSize can't be
    // used.
    void Open(const std::string& className, const std::string& pageClass, bool edgeTitle, Size page) {
        browser =
            AddWindow(className, "Game", {100, 50, 100 + page.width + 16, 50 + page.height + ChromeTop + 8});
        if (edgeTitle) AddChild(browser, "TitleBar", "Microsoft Edge", {100, 50, 300, 80});
        if (!pageClass.empty()) pageArea = AddChild(browser, pageClass, "", {});
        LayOut();
    }
    // The page fills the window below its tool bar, 8 pixels of frame at either side and below.
    void LayOut() {
        Rect r;
        ASSERT_TRUE(desktop.OuterRect(browser, r));
        const Size size{r.right - r.left, r.bottom - r.top};
        GameScreenSpec spec;
        spec.kind = ScreenKind::Start;
        spec.origin = Point{200, 200};
        spec.window = size;
        // The icon's place depends on the window's size, so it moves with every resize; homeIcon
        // holds the place last drawn, in window pixels.
        spec.homeIcon = DefaultHomeIconPoint(size);
        homeIcon = *spec.homeIcon;
        const Bitmap screen = ComposeGameScreen(spec);
        ShowGameScreen(desktop, browser, screen);
        if (pageArea == NoWindow) return;
        // The page child shows the same pixels as the window beneath it.
        desktop.MoveWindow(pageArea, {r.left + 8, r.top + ChromeTop, r.right - 8, r.bottom - 8});
        // The last two arguments are the last column and row copied, not one past them: for a
        // window 816 wide, columns 8 to 807 make the 800 of the page.
        desktop.SetContents(pageArea,
                            CopyBitmapRegion(screen, 8, ChromeTop, size.width - 9, size.height - 9));
    }
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so works
    // only in void functions.
    Size PageSize() {
        Rect p;
        EXPECT_TRUE(desktop.OuterRect(pageArea, p));
        return {p.right - p.left, p.bottom - p.top};
    }
    Size WindowSize() {
        Rect r;
        EXPECT_TRUE(desktop.OuterRect(browser, r));
        return {r.right - r.left, r.bottom - r.top};
    }
    // The order matters: Locate sees the page as it was last laid out and may resize the window,
    // and LayOut then draws it for the new size, ready for the next call.
    void Tick() {
        Locate();
        LayOut();
    }

    WindowId browser = NoWindow;
    WindowId pageArea = NoWindow;
    Point homeIcon{};
};

// The page first goes 5 pixels too wide, then to its final width: the window goes from 816 × 658
// to 869 × 698 and then to 864 × 698. The last call shows that a fitted page is left as it is.
TEST_F(FitPageTest, ChromePageBecomes848By600InTwoSteps) {
    Open("Chrome_WidgetWin_1", "Chrome_RenderWidgetHostHWND", false, {800, 560});
    Tick();  // finds the home icon
    EXPECT_TRUE(locator.state.FitBrowser);
    EXPECT_EQ(locator.state.HomeIconPoint, homeIcon);
    EXPECT_EQ(PageSize(), (Size{800, 560}));
    const Size before = WindowSize();
    Tick();
    EXPECT_EQ(WindowSize(), (Size{before.width + 53, before.height + 40}));
    EXPECT_EQ(PageSize(), (Size{853, 600}));
    Tick();
    EXPECT_EQ(WindowSize(), (Size{before.width + 48, before.height + 40}));
    EXPECT_EQ(PageSize(), (Size{848, 600}));
    Tick();
    EXPECT_EQ(PageSize(), (Size{848, 600}));
}

// Here the height is not fixed at 600 but worked out from the icon, while the width takes the same
// two steps, 853 and then 848.
TEST_F(FitPageTest, EdgePageHeightFollowsTheHomeIcon) {
    Open("ApplicationFrameWindow", "Windows.UI.Core.CoreWindow", true, {900, 500});
    Tick();
    ASSERT_TRUE(locator.state.FitBrowser);
    // The icon's distance below the page's top edge plus 520.
    const std::int32_t target = homeIcon.y - ChromeTop + 520;
    Tick();
    EXPECT_EQ(PageSize(), (Size{853, target}));
    // The narrower window cut the icon off the picture this call took, so the
    // next call has nothing to fit; it finds the icon again for the call after.
    Tick();
    EXPECT_TRUE(locator.state.FitBrowser);
    EXPECT_EQ(PageSize(), (Size{853, target}));
    Tick();
    EXPECT_EQ(PageSize(), (Size{848, target}));
}

struct NoFitCase {
    const char* name;
    std::string className;
    std::string pageClass;
};

class NoFitTest : public FitPageTest, public ::testing::WithParamInterface<NoFitCase> {};

// FitBrowser is set, so the icon was found and the window's kind alone holds the fit back. The
// first call only finds the icon; a resize could show from the second on.
TEST_P(NoFitTest, LeavesTheWindowAlone) {
    Open(GetParam().className, GetParam().pageClass, false, {800, 560});
    const Size before = WindowSize();
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_TRUE(locator.state.FitBrowser);
    EXPECT_EQ(WindowSize(), before);
}

// The fit needs the window class and the page child's class to belong together: either one alone
// is not enough, and a frame window also needs the Edge title, which this test never adds.
INSTANTIATE_TEST_SUITE_P(Browsers, NoFitTest,
                         ::testing::Values(NoFitCase{"ChromiumOnX11", "Chromium-browser", ""},
                                           NoFitCase{"ChromeWithoutPageChild", "Chrome_WidgetWin_1", ""},
                                           NoFitCase{"FirefoxWithPageChild", "MozillaWindowClass",
                                                     "Chrome_RenderWidgetHostHWND"},
                                           NoFitCase{"FrameWithoutEdgeTitle", "ApplicationFrameWindow",
                                                     "Windows.UI.Core.CoreWindow"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first call finds the icon, so at the second both the chord and the fit are due. The chord
// goes first and the fit waits for the call after.
TEST_F(FitPageTest, ZoomResetTakesPrecedenceOverTheFit) {
    Open("Chrome_WidgetWin_1", "Chrome_RenderWidgetHostHWND", false, {800, 560});
    desktop.Activate(browser);
    Tick();
    loop.Advance(3000);
    const Size before = WindowSize();
    Tick();  // settled and in front: Ctrl+0 only
    EXPECT_EQ(WindowSize(), before);
    // Counts events of every kind, so the four of the chord are the only input sent.
    EXPECT_EQ(desktop.Events().size(), 4u);
    Tick();
    EXPECT_EQ(PageSize(), (Size{853, 600}));
}

}  // namespace

namespace {
// The home icon is looked for in the window's right strip, 55 columns wide (W - 55 to W)
// from row 70 to row 375, allowing 15 % of its 23 × 23 pixels to be wrong: 79.
class HomeIconStripTest : public LocateSession {
protected:
    static constexpr Size Window{900, 700};

    // Draws the icon with its top-left corner at the given place, its first `spoiled` pixels in
    // row order made wrong, and answers whether one call finds it.
    bool Found(Point topLeft, int spoiled = 0) {
        GameScreenSpec spec;
        spec.kind = ScreenKind::Start;
        spec.origin = Point{200, 200};
        spec.window = Window;
        Bitmap screen = ComposeGameScreen(spec);
        const Bitmap icon = LoadResourceBitmap(988);
        int wrong = 0;
        for (std::int32_t y = 0; y < icon.height; ++y) {
            for (std::int32_t x = 0; x < icon.width; ++x) {
                std::uint32_t pixel = icon.At(x, y);
                // Flips the top bit of each channel, which moves each by 128.
                if (wrong++ < spoiled) pixel ^= 0x808080u;
                if (screen.Contains(topLeft.x + x, topLeft.y + y))
                    screen.Set(topLeft.x + x, topLeft.y + y, pixel);
            }
        }
        // Forgets what an earlier call found; otherwise an icon found once would still count in
        // the places where it must be missed.
        locator.Reset();
        if (window_ == NoWindow) {
            window_ = AddGameWindow(desktop, screen);
        } else {
            ShowGameScreen(desktop, window_, screen);
        }
        Locate();
        if (locator.state.FitBrowser) {
            // The point reported is the icon's centre: 11 pixels in from the corner of a picture
            // 23 wide and high.
            EXPECT_EQ(locator.state.HomeIconPoint, (Point{topLeft.x + 11, topLeft.y + 11}));
        }
        return locator.state.FitBrowser;
    }
    WindowId window_ = NoWindow;
};

TEST_F(HomeIconStripTest, FoundInTheRightStripAndNotAPixelOutside) {
    const std::int32_t w = Window.width;
    EXPECT_TRUE(Found({w - 55, 70})) << "first place";
    // The icon covers 23 rows, so a top row of 353 puts its last row on 375, and 354 below puts it
    // on 376, one too far.
    EXPECT_TRUE(Found({w - 23, 375 - 22})) << "last place: the window's last column, row 375";
    EXPECT_FALSE(Found({w - 56, 70})) << "a column left of the strip";
    EXPECT_FALSE(Found({w - 55, 69})) << "a row above it";
    EXPECT_FALSE(Found({w - 23, 376 - 22})) << "a row below it";
}

// 15 % of 529 pixels is 79.35, so 79 wrong pixels still pass and 80 do not.
TEST_F(HomeIconStripTest, FifteenPercentOfItsPixelsMayBeWrong) {
    EXPECT_TRUE(Found({Window.width - 40, 100}, 79));
    EXPECT_FALSE(Found({Window.width - 40, 100}, 80));
}
}  // namespace
