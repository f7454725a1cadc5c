#include "discovery/GameLocation.h"

#include "discovery/Anchors.h"
#include "discovery/BrowserPreparation.h"
#include "discovery/GameWindow.h"
#include "discovery/ScaleSearch.h"
#include "discovery/WindowFilters.h"
#include "discovery/WindowGeometry.h"
#include "imaging/MatchToleranceScope.h"
#include "imaging/Search.h"
#include "input/Mouse.h"

void GameLocator::Reset() {
    state = FindGameState{};
    scaleSearch = ScaleSearchState{};
    sight.ForgetScale();
    lockedWindow = NoWindow;
    screenKind = ScreenKind::NotFound;
    windowSettling = false;
    noGameCount = false;
}

namespace {
constexpr std::int32_t LocatedPhase = 7;
constexpr std::int32_t LocatedHalfSquare = 25;
constexpr std::int32_t BandHalfWidth = 30;
constexpr std::uint32_t SettleMs = 3000;

constexpr int HomeIconTemplate = 988;
constexpr std::int32_t HomeIconMismatchPercent = 15;
constexpr std::int32_t AnchorTolerance = 25;

// At most one browser action per call: the zoom reset once the new window has
// settled and is in front, otherwise the page fit the previous call asked for.
void PrepareBrowser(GameLocator& locator, WindowId gameWindow, const Rect& gameRect) {
    FindGameState& s = locator.state;
    Desktop& desktop = locator.TheDesktop();
    if (locator.windowSettling && desktop.IsForeground(gameWindow) &&
        locator.loop.TickCount() - s.SettleStart >= SettleMs) {
        locator.windowSettling = false;
        if (IsZoomResetBrowser(desktop, gameWindow)) SendResetZoom(desktop);
    } else if (s.FitBrowser && desktop.Exists(gameWindow) && IsPageFitBrowser(desktop, gameWindow)) {
        FitPage(desktop, gameWindow, gameRect, s.HomeIconPoint);
    }
}

std::int32_t NextSearchPhase(std::int32_t phase, bool gameFound) {
    ++phase;
    if (phase >= LocatedPhase) phase = 1;
    return gameFound ? LocatedPhase : phase;
}

// The home icon and the anchors searched in the region of the window's snapshot: the
// state they leave behind (FitBrowser, HomeIconPoint, NoGameCount, LastAnchor) and the
// ScreenKind found, NotFound for none. A search of the very same pixels in the same region is
// not made again. Its state is written nowhere else, so it still holds what the last
// search left, and that search, made again from it, would leave it as it is: a point
// not found keeps its value, and one found does not depend on it.
ScreenKind SearchAnchors(GameLocator& locator, WindowId gameWindow, Size window, const Rect& region) {
    FindGameState& s = locator.state;
    Sight& sight = locator.sight;
    AnchorReading& last = s.lastReading;
    if (last.snapshotVersion == sight.SnapshotVersion() && last.lookGeneration == sight.LookGeneration() &&
        last.region == region)
        return last.kind;

    MatchToleranceScope toleranceScope(sight);
    const std::int32_t w = window.width;
    sight.tolerance = AnchorTolerance;
    s.FitBrowser = FindTemplateInWindowLenient(sight, gameWindow, HomeIconTemplate, w - 55, 70, w, 375,
                                               s.HomeIconPoint, HomeIconMismatchPercent);

    sight.tolerance = PlayButtonEdgeTolerance;
    locator.noGameCount = false;
    ScreenKind kind = ScreenKind::NotFound;
    if (FindPlayButtonEdge(sight, gameWindow, region, s.LastAnchor) &&
        PlayButtonEdgeConfirmed(sight, gameWindow, s.LastAnchor)) {
        if (s.LastAnchor.x < w / 3) locator.noGameCount = true;
        kind = ScreenKind::EndOfGame;
    } else {
        sight.tolerance = AnchorTolerance;
        kind = FindOtherAnchor(sight, gameWindow, region, s.LastAnchor);
    }
    last = {sight.SnapshotVersion(), sight.LookGeneration(), region, kind};
    return kind;
}

bool NotLocated(GameLocator& locator, Point& origin) {
    locator.state.GameFound = false;
    origin = Point{};
    return false;
}

// The game lost in the window it was found in, for long enough, with that window in front: the
// page may have been zoomed since, so the zoom is reset again, at once (the loss has outlasted
// the settling time of a new window).
void ArmZoomResetAfterLoss(GameLocator& locator, WindowId gameWindow, std::uint32_t now) {
    FindGameState& s = locator.state;
    if (!s.lostSince || s.lossZoomReset || now - *s.lostSince < LostZoomResetMs) return;
    if (!locator.TheDesktop().IsForeground(gameWindow)) return;
    locator.windowSettling = true;
    s.SettleStart = *s.lostSince;
    s.lossZoomReset = true;
}
}  // namespace

Rect SearchRegion(std::int32_t phase, std::int32_t w, std::int32_t h, const Point& a) {
    switch (phase) {
    case 1: return {0, 0, w / 2, h / 2};
    case 2: return {w / 2, 0, w, h / 2};
    case 3: return {0, h / 2, w / 2, h};
    case 4: return {w / 2, h / 2, w, h};
    case 5: return {w / 2 - BandHalfWidth, 0, w / 2 + BandHalfWidth, h};
    case 6: return {0, h / 2 - BandHalfWidth, w, h / 2 + BandHalfWidth};
    default:
        return {a.x - LocatedHalfSquare, a.y - LocatedHalfSquare, a.x + LocatedHalfSquare,
                a.y + LocatedHalfSquare};
    }
}

bool FindGame(GameLocator& locator, WindowId& gameWindow, Point& origin, const std::function<void()>& located,
              bool resetZoomWhenLost) {
    Sight& sight = locator.sight;
    Desktop& desktop = locator.TheDesktop();
    MatchToleranceScope toleranceScope(sight);
    FindGameState& s = locator.state;
    locator.screenKind = ScreenKind::NotFound;
    if (desktop.PrimaryButtonHeld()) return s.GameFound;
    if (!AcquireGameWindow(locator, gameWindow, origin)) return NotLocated(locator, origin);

    Rect r;
    if (!desktop.OuterRect(gameWindow, r)) {
        // Gone between choosing it and reading it: no game window this tick.
        gameWindow = NoWindow;
        return NotLocated(locator, origin);
    }
    if (ExclusiveSize(r) != ExclusiveSize(s.previousRect)) {
        s.GameFound = false;
    }
    s.previousRect = r;

    const std::uint32_t now = locator.loop.TickCount();
    if (!s.settleStartTaken) {
        s.SettleStart = now;
        s.settleStartTaken = true;
    }
    if (gameWindow != s.previousWindow) {
        s.GameFound = false;
        locator.windowSettling = true;
        s.SettleStart = now;
        s.locatedInWindow = false;
        s.lostSince.reset();
    }
    if (resetZoomWhenLost) ArmZoomResetAfterLoss(locator, gameWindow, now);
    PrepareBrowser(locator, gameWindow, r);
    s.previousWindow = gameWindow;

    s.SearchPhase = NextSearchPhase(s.SearchPhase, s.GameFound);
    if (s.SearchPhase == 1) ChooseSweepScale(locator.scaleSearch, desktop, gameWindow);
    const DeviceScale scale = SweepScaleOf(locator.scaleSearch, gameWindow);
    // The window's size in the layout's pixels, which every search works in: W × H at scale 1.
    const Rect window = RectAtOrigin(r);
    const Size layout = LayoutSize({window.right, window.bottom}, scale);
    const std::int32_t w = layout.width;
    const std::int32_t h = layout.height;
    const Rect region = SearchRegion(s.SearchPhase, w, h, s.LastAnchor);

    sight.TakeAt(gameWindow, r, scale);
    const ScreenKind kind = SearchAnchors(locator, gameWindow, {w, h}, region);
    if (kind == ScreenKind::NotFound) {
        if (s.locatedInWindow && !s.lostSince) s.lostSince = now;
        return NotLocated(locator, origin);
    }
    s.locatedInWindow = true;
    s.lostSince.reset();
    s.lossZoomReset = false;

    origin = s.LastAnchor;
    KeepLocatedScale(locator.scaleSearch, gameWindow);
    if (located) located();
    locator.screenKind = kind;
    s.GameFound = true;
    return true;
}
