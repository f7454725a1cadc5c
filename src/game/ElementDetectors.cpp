#include "game/ElementDetectors.h"

#include "discovery/Anchors.h"
#include "game/ScreenElements.h"
#include "game/ScreenSignature.h"
#include "imaging/MatchToleranceScope.h"
#include "imaging/Search.h"

namespace {
constexpr std::int32_t ElementMismatchPercent = 10;

bool SearchTemplate(Sight& sight, WindowId window, const ElementSpec& spec, int templateId, const Rect& r,
                    Point& hit) {
    if (spec.lenient) {
        return FindTemplateInWindowLenient(sight, window, templateId, r.left, r.top, r.right, r.bottom, hit,
                                           ElementMismatchPercent);
    }
    return FindTemplateInWindow(sight, window, templateId, r.left, r.top, r.right, r.bottom, hit);
}

// Both templates of the element in the rectangle, the second only when the first is missing.
bool SearchElement(Sight& sight, WindowId window, const ElementSpec& spec, const Rect& r, Point& hit) {
    return SearchTemplate(sight, window, spec, spec.firstTemplate, r, hit) ||
           SearchTemplate(sight, window, spec, spec.secondTemplate, r, hit);
}

// The rectangle is moved around the tile so that a click lands on it wherever it showed.
bool DetectStartTile(Sight& sight, WindowId window, const ElementSpec& spec, Rect& rect) {
    Point hit;
    if (!SearchElement(sight, window, spec, rect, hit)) return false;
    rect = Rect{hit.x - 89, hit.y - 29, hit.x + 50, hit.y + 16};
    return true;
}

// The same button shows in one of two places; the rectangle stays where it was looked for last.
bool DetectYes(Sight& sight, WindowId window, const ElementSpec& spec, const Point& origin, Rect& rect) {
    Point hit;
    if (SearchElement(sight, window, spec, rect, hit)) return true;
    rect = RectAround(origin, YesSecondOffsets);
    return SearchElement(sight, window, spec, rect, hit);
}

// The Play button by its fill, or else by its left edge with the label and border
// checks; the rectangle ends on the part of the button that takes a click.
bool DetectPlayButton(Sight& sight, WindowId window, const ElementSpec& spec, const Point& origin,
                      Rect& rect) {
    rect = RectAround(origin, spec.offsets);
    Point hit;
    if (SearchElement(sight, window, spec, rect, hit)) {
        rect = Rect{hit.x - 9, hit.y - 9, hit.x + 85, hit.y + 10};
        return true;
    }
    sight.tolerance = PlayButtonEdgeTolerance;
    rect = RectAround(origin, PlayButtonEdgeAreaOffsets);
    if (!FindPlayButtonEdge(sight, window, rect, hit) || !PlayButtonEdgeConfirmed(sight, window, hit))
        return false;
    rect = Rect{hit.x + 30, hit.y - 12, hit.x + 152, hit.y + 15};
    return true;
}
}  // namespace

bool DetectScreenElement(Sight& sight, WindowId gameWindow, const Point& origin, ScreenElement element,
                         Rect& rect) {
    const ElementSpec& spec = ElementSpecOf(element);
    if (!spec.hasDetector) return false;
    MatchToleranceScope toleranceScope(sight);
    sight.tolerance = spec.tolerance;
    switch (element) {
    case ScreenElement::StartTile: return DetectStartTile(sight, gameWindow, spec, rect);
    case ScreenElement::Yes: return DetectYes(sight, gameWindow, spec, origin, rect);
    case ScreenElement::PlayButton: return DetectPlayButton(sight, gameWindow, spec, origin, rect);
    default: {
        Point hit;
        return SearchElement(sight, gameWindow, spec, rect, hit);
    }
    }
}
