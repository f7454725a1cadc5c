/*
 * Works out, for a kind of screen, one rectangle of offsets covering what is read there. It starts
 * from the anchor's square and widens it by the search places of the screen's elements and
 * numbers, so changing one of those places changes the area too.
 */
#include "game/ReadingArea.h"

#include <algorithm>
#include <initializer_list>

#include "game/BoardReading.h"
#include "game/ScreenElements.h"
#include "game/TextRecog.h"

namespace {
using E = ScreenElement;

// Half the side of the largest anchor picture (the Play button's 21 × 27 fill).
constexpr std::int32_t AnchorReach = 14;
constexpr Rect AnchorOffsets{-AnchorReach, -AnchorReach, AnchorReach, AnchorReach};

Rect ElementOffsets(ScreenElement element) { return ElementSpecOf(element).offsets; }

// Starting from the anchor matters where the places lie to one side of it: the bonus screen's card
// and menu reach only to right -57 and bottom 10, and the anchor extends both to 14.
Rect UnionOfAll(std::initializer_list<Rect> rects) {
    Rect area = AnchorOffsets;
    for (const Rect& r : rects) area = UnionOf(area, r);
    return area;
}
}  // namespace

Rect UnionOf(const Rect& a, const Rect& b) {
    // Skipped, since its zeros would otherwise stretch the union to the origin.
    if (a == Rect{}) return b;
    if (b == Rect{}) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect ReadingAreaOffsets(ScreenKind screenKind) {
    switch (screenKind) {
    case ScreenKind::Board:
        return UnionOfAll({ElementOffsets(E::Save), ElementOffsets(E::Ok), ElementOffsets(E::Yes),
                           YesSecondOffsets, ElementOffsets(E::BlueMark), BoardPictureOffsets,
                           MarkerAreaOffsets, LayoutNumberReader.offsets, ChoiceNumberReader.offsets});
    case ScreenKind::Bonus: return UnionOfAll({ElementOffsets(E::BonusCard), ElementOffsets(E::Menu)});
    case ScreenKind::Question:
        // With the anchor this gives {-36, -169, 337, 352}: the second place for YES sets the
        // right and bottom.
        return UnionOfAll({ElementOffsets(E::NewGame), ElementOffsets(E::Yes), YesSecondOffsets});
    case ScreenKind::EndOfGame:
        return UnionOfAll({ElementOffsets(E::PlayButton), PlayButtonEdgeAreaOffsets, ScoreReader.offsets,
                           TokensReader.offsets});
    case ScreenKind::Start: return UnionOfAll({ElementOffsets(E::StartTile)});
    case ScreenKind::Next: return UnionOfAll({ElementOffsets(E::NextArrow)});
    default: return {};
    }
}
