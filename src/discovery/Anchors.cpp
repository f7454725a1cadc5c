#include "discovery/Anchors.h"

#include <array>

#include "imaging/Search.h"

namespace {
// Templates of one anchor, tried in order; unused places are 0.
using TemplateList = std::array<int, 4>;

struct AnchorRow {
    TemplateList templates;
    ScreenKind screenKind;
};

constexpr std::array<AnchorRow, 6> OtherAnchors = {{
    {{157}, ScreenKind::Bonus},
    {{168, 178, 190, 191}, ScreenKind::Board},
    {{170, 173}, ScreenKind::Question},
    {{183, 184}, ScreenKind::EndOfGame},
    {{192, 193}, ScreenKind::Start},
    {{194, 195}, ScreenKind::Next},
}};
constexpr TemplateList PlayButtonEdges = {998, 997, 996};

constexpr COLORREF LabelGrey = RGB(33, 33, 33);
constexpr COLORREF LabelBlack = RGB(0, 0, 0);
constexpr std::int32_t LabelTolerance = 5;
constexpr std::int32_t LabelMinPixels = 50;
constexpr COLORREF BorderOrange = RGB(255, 150, 0);
constexpr std::int32_t BorderTolerance = 35;
constexpr std::int32_t BorderMinPixels = 10;

bool FindFirst(Sight& sight, WindowId window, const TemplateList& templates, const Rect& region,
               Point& point) {
    for (int id : templates) {
        // A 0 ends the list, so ids must fill the places from the front.
        if (id == 0) break;
        if (FindTemplateInWindow(sight, window, id, region.left, region.top, region.right, region.bottom,
                                 point)) {
            return true;
        }
    }
    return false;
}
}  // namespace

bool FindPlayButtonEdge(Sight& sight, WindowId window, const Rect& region, Point& edge) {
    return FindFirst(sight, window, PlayButtonEdges, region, edge);
}

bool PlayButtonEdgeConfirmed(const Sight& sight, WindowId window, const Point& a) {
    // The offsets start at the edge point: for an edge at (100, 200) the label is counted from
    // (135, 192) to (240, 210).
    const auto labelPixels = [&](COLORREF colour) {
        return CountColourInWindow(sight, window, colour, a.x + 35, a.y - 8, a.x + 140, a.y + 10,
                                   LabelTolerance);
    };
    // Each colour must reach the minimum alone: 30 grey and 30 black pixels do not add up to a
    // label.
    if (labelPixels(LabelGrey) < LabelMinPixels && labelPixels(LabelBlack) < LabelMinPixels) return false;
    const auto borderPixels = [&](std::int32_t top, std::int32_t bottom) {
        return CountColourInWindow(sight, window, BorderOrange, a.x + 20, a.y + top, a.x + 30, a.y + bottom,
                                   BorderTolerance);
    };
    // For an edge at y = 200 the strips are 212 to 228 and 177 to 193; one with enough orange
    // suffices.
    return borderPixels(12, 28) >= BorderMinPixels || borderPixels(-23, -7) >= BorderMinPixels;
}

ScreenKind FindOtherAnchor(Sight& sight, WindowId window, const Rect& region, Point& anchor) {
    for (const AnchorRow& row : OtherAnchors) {
        if (FindFirst(sight, window, row.templates, region, anchor)) return row.screenKind;
    }
    return ScreenKind::NotFound;
}

std::vector<int> AnchorTemplatesOf(ScreenKind screenKind) {
    std::vector<int> ids;
    const auto add = [&](const TemplateList& templates) {
        for (int id : templates) {
            if (id != 0) ids.push_back(id);
        }
    };
    if (screenKind == ScreenKind::EndOfGame) add(PlayButtonEdges);
    for (const AnchorRow& row : OtherAnchors) {
        if (row.screenKind == screenKind) add(row.templates);
    }
    return ids;
}
