#include "game/LookPictures.h"

#include <algorithm>
#include <cstring>

#include "game/BoardReading.h"
#include "game/ScreenElements.h"

namespace {
using R = PictureRole;
using E = ScreenElement;
constexpr std::optional<ScreenElement> NoElement;

// A screen's bit in LookPicture::screens.
constexpr unsigned ScreenBit(ScreenKind kind) { return 1u << ToNumber(kind); }
constexpr unsigned Board = ScreenBit(ScreenKind::Board), Bonus = ScreenBit(ScreenKind::Bonus),
                   Question = ScreenBit(ScreenKind::Question), End = ScreenBit(ScreenKind::EndOfGame),
                   Start = ScreenBit(ScreenKind::Start), Next = ScreenBit(ScreenKind::Next);
constexpr unsigned Every = Board | Bonus | Question | End | Start | Next;

constexpr LookPicture Pictures[] = {
    {157, R::Anchor, Bonus, NoElement, "a piece of a gold element, on the bonus screen"},
    {166, R::Element, Bonus, E::BonusCard, "a blue digit one on white (the bonus card)"},
    {167, R::Element, Bonus, E::BonusCard, "a blue digit one on white, the card's second rendering"},
    {168, R::Anchor, Board, NoElement, "a blue face on blue, on the board screen"},
    {170, R::Anchor, Question, NoElement, "a green oval, on the question screen"},
    {171, R::Element, Question, E::NewGame, "white letters of the words new game on pink"},
    {172, R::Element, Question, E::NewGame, "white letters of the words new game on pink, highlighted"},
    {173, R::Anchor, Question, NoElement, "a green oval, its second form"},
    {174, R::Element, Board | Question, E::Yes, "the label YES in blue"},
    {175, R::Element, Board | Question, E::Yes, "the label YES, yellow highlighted"},
    {176, R::Element, Bonus, E::Menu, "the label Menu in white on blue"},
    {177, R::Element, Bonus, E::Menu, "the label Menu, highlighted"},
    {178, R::Anchor, Board, NoElement, "a blue face on blue, its second form"},
    {179, R::Element, Board, E::Ok, "the label OK in blue"},
    {180, R::Element, Board, E::Ok, "the label OK, yellow highlighted"},
    {181, R::Element, Board, E::Save, "the lower part of a blue button label whose last letter is an E"},
    {182, R::Element, Board, E::Save, "the lower part of that label, yellow highlighted"},
    {183, R::Element, End, E::PlayButton,
     "the Play button's yellow fill between its orange top and bottom borders"},
    {184, R::Element, End, E::PlayButton, "the Play button's fill under the pointer"},
    {187, R::Marker, Board, NoElement, "a yellow marker on the board"},
    {188, R::Element, Board, E::BlueMark, "a blue T-shaped mark on light blue"},
    {189, R::Element, Board, E::BlueMark, "the blue T-shaped mark, its second form"},
    {190, R::Anchor, Board, NoElement, "a dark grey-green rounded tile, on the board screen"},
    {191, R::Anchor, Board, NoElement, "a dark grey-green rounded tile, its second form"},
    {192, R::Anchor, Start, E::StartTile, "a magenta tile with a small white up-pointing triangle"},
    {193, R::Anchor, Start, E::StartTile, "the magenta tile with its triangle in its second place"},
    {194, R::Anchor, Next, E::NextArrow, "a pink right-pointing arrow"},
    {195, R::Anchor, Next, E::NextArrow, "the pink arrow, its second form"},
    {988, R::HomeIcon, Every, NoElement, "the home icon at the browser window's right edge"},
    {996, R::Edge, End, E::PlayButton,
     "the Play button's left edge: two orange columns, then yellow (third form)"},
    {997, R::Edge, End, E::PlayButton, "the Play button's left edge, six columns wide"},
    {998, R::Edge, End, E::PlayButton, "the Play button's left edge: two orange columns, then yellow"},
};

// The strip of the window where the home icon is looked for: the 55 columns at its right edge.
constexpr std::int32_t HomeStripWidth = 55;
// The rows are fixed, while the strip's left side follows the window's width: a window 1000 wide
// has it at column 945.
constexpr std::int32_t HomeStripTop = 70;
constexpr std::int32_t HomeStripBottom = 375;

constexpr char ScreenNames[][12] = {"board", "bonus", "question", "end of game", "start", "next"};

// Ranks the roles for PicturesOfScreen. Marker and HomeIcon share the last rank, so they stay in
// table order between themselves.
int Order(const LookPicture& p) {
    switch (p.role) {
    case R::Anchor: return 0;
    case R::Edge: return 1;
    case R::Element: return 2;
    default: return 3;
    }
}
}  // namespace

std::span<const LookPicture> LookPictureTable() { return Pictures; }

// The pointer leads into the table itself, so the caller must not free it.
const LookPicture* FindLookPicture(int id) {
    for (const LookPicture& p : Pictures) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

std::vector<LookPicture> PicturesOfScreen(ScreenKind screenKind) {
    if (ScreenKindOf(ToNumber(screenKind)) == ScreenKind::NotFound) return {};
    std::vector<LookPicture> shown;
    for (const LookPicture& p : Pictures) {
        if (p.screens & ScreenBit(screenKind)) shown.push_back(p);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const LookPicture& a, const LookPicture& b) { return Order(a) < Order(b); });
    return shown;
}

const char* ScreenName(ScreenKind screenKind) {
    if (ScreenKindOf(ToNumber(screenKind)) == ScreenKind::NotFound) return "";
    return ScreenNames[ToNumber(screenKind) - 1];
}

ScreenKind ScreenKindNamed(const char* name) {
    if (!name) return ScreenKind::NotFound;
    for (const ScreenKind kind : ScreenKinds) {
        if (std::strcmp(name, ScreenName(kind)) == 0 ||
            std::strcmp(name, std::to_string(ToNumber(kind)).c_str()) == 0)
            return kind;
    }
    return std::strcmp(name, "end") == 0 ? ScreenKind::EndOfGame : ScreenKind::NotFound;
}

Rect PictureSearchRect(const LookPicture& picture, Point origin, Size window, Size pictureSize) {
    switch (picture.role) {
    case R::Anchor:
        return {origin.x - pictureSize.width / 2, origin.y - pictureSize.height / 2,
                origin.x - pictureSize.width / 2 + pictureSize.width - 1,
                origin.y - pictureSize.height / 2 + pictureSize.height - 1};
    case R::Edge: return RectAround(origin, PlayButtonEdgeAreaOffsets);
    case R::Marker: return RectAround(origin, MarkerAreaOffsets);
    case R::HomeIcon: return {window.width - HomeStripWidth, HomeStripTop, window.width, HomeStripBottom};
    case R::Element:
        return RectAround(origin, picture.element ? ElementSpecOf(*picture.element).offsets : Rect{});
    }
    return {};
}
