/*
 * Draws artificial game screens into a bitmap and tells where each reference picture was put, so
 * that a search's answer can be compared with a known place. ComposeGameScreen paints from back to
 * front, so later pieces cover earlier ones. PlacedPictures lists the pictures through the same
 * placement helpers and in the same order, so a picture added to one must be added to the other.
 * Positions come from the shared Layout(), pictures from the resources by id. The finished bitmap
 * then goes into a window of the simulated desktop through AddGameWindow or ShowGameScreen.
 */
#include "support/GameScreens.h"

#include <algorithm>

#include "platform/Resources.h"
#include "support/GlyphPictures.h"
#include "support/PracticeLayout.h"

namespace {
// A fixed pseudo-random bit per pixel: the grain of backgrounds.
bool Grain(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // The casts come before the products because unsigned arithmetic wraps: as a signed product, x
    // * 73856093 would already overflow at x = 30. Negative coordinates are fine for the same
    // reason.
    std::uint32_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^
                      (static_cast<std::uint32_t>(y) * 19349663u) ^ (seed * 83492791u);
    // Mixes high bits into low ones so that the single bit taken below does not form visible
    // stripes. The result depends on position and seed alone, so equal specs give equal pixels.
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return ((h >> 7) & 1u) != 0;
}

// Two colours mixed pixel by pixel. At takes bitmap coordinates, not coordinates within the filled
// area, so two areas with the same tones join without a seam.
struct Tones {
    std::uint32_t a, b;
    std::uint32_t seed;
    std::uint32_t At(std::int32_t x, std::int32_t y) const { return Grain(x, y, seed) ? a : b; }
};

// Tones further apart than twice the largest tolerance at which a grained area is searched.
constexpr Tones kBackground{Rgb32(112, 92, 132), Rgb32(40, 34, 56), 7};
constexpr Tones kBoard{Rgb32(204, 170, 116), Rgb32(138, 104, 62), 11};
constexpr Tones kPanel{Rgb32(240, 238, 228), Rgb32(200, 198, 184), 13};
constexpr std::uint32_t kBoardLine = Rgb32(112, 80, 44);
constexpr std::uint32_t kFrame = Rgb32(74, 22, 44);
constexpr std::uint32_t kNumberPlate = Rgb32(12, 12, 16);
constexpr std::uint32_t kChoicePlate = Rgb32(214, 18, 30);
constexpr std::uint32_t kMarkerRing = Rgb32(176, 84, 16);

constexpr int PlayScreen = 4;
// Elements drawn besides the anchor: on screens 5 and 6 the element is the anchor
// itself, on screen 4 the Play button is drawn on its own.
bool ElementBelongsTo(int kind, int element) {
    // Kinds 1 to 3 must be in the layout, since `at` throws for a missing one.
    if (kind < 1 || kind > 3) return false;
    const std::vector<int>& elements = Layout().screens.at(kind).elements;
    return std::find(elements.begin(), elements.end(), element) != elements.end();
}

// Answers 0 when there is no anchor picture to draw, which callers test as false; the Play
// button's edge goes through PlayPictures instead. An index outside the list falls back to the
// first anchor: with two anchors, 1 gives the second, while 2 and -1 give the first. The layout
// must list at least one anchor for the kind.
int AnchorPicture(const GameScreenSpec& spec) {
    const auto screen = Layout().screens.find(spec.kind);
    if (spec.kind == PlayScreen || screen == Layout().screens.end()) return 0;
    const std::vector<int>& anchors = screen->second.anchors;
    const int i = spec.anchorPicture;
    return i >= 0 && i < static_cast<int>(anchors.size()) ? anchors[static_cast<std::size_t>(i)] : anchors.front();
}

bool HasPictures(int element) { return Layout().elements.count(element) != 0; }

Size PictureSize(int id) {
    const Bitmap b = LoadResourceBitmap(id);
    return {b.width, b.height};
}

// Areas are inclusive, hence the - 1. Halving rounds down, so at centre 100 a picture 5 wide
// covers columns 98 to 102 and one 4 wide covers 98 to 101.
PlacedPicture PlaceAt(int id, Point centre) {
    const Size s = PictureSize(id);
    const Point tl{centre.x - s.width / 2, centre.y - s.height / 2};
    return {id, centre, {tl.x, tl.y, tl.x + s.width - 1, tl.y + s.height - 1}};
}

// The inverse of PlaceAt with the same rounding: handing the centre it answers to PlaceAt gives
// the same area again.
PlacedPicture PlaceTopLeft(int id, Point tl) {
    const Size s = PictureSize(id);
    return {
        id, {tl.x + s.width / 2, tl.y + s.height / 2}, {tl.x, tl.y, tl.x + s.width - 1, tl.y + s.height - 1}};
}

Rect Offset(const Rect& r, Point o) {
    return {o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom};
}

// Both ends of the rectangle are included. Pixels outside the bitmap are skipped, so a shape may
// hang over the edge, and a rectangle whose right is less than its left draws nothing.
void FillRect(Bitmap& b, const Rect& r, std::uint32_t pixel) {
    for (std::int32_t y = r.top; y <= r.bottom; ++y) {
        for (std::int32_t x = r.left; x <= r.right; ++x) {
            if (b.Contains(x, y)) b.Set(x, y, pixel);
        }
    }
}

void FillTones(Bitmap& b, const Rect& r, const Tones& tones) {
    for (std::int32_t y = r.top; y <= r.bottom; ++y) {
        for (std::int32_t x = r.left; x <= r.right; ++x) {
            if (b.Contains(x, y)) b.Set(x, y, tones.At(x, y));
        }
    }
}

// Draws its frames outside the rectangle and leaves the inside untouched. Around columns 10 to 20,
// a thickness of 2 draws frames from 9 to 21 and from 8 to 22.
void Ring(Bitmap& b, const Rect& r, int thickness, std::uint32_t pixel) {
    for (int i = 0; i < thickness; ++i) {
        const Rect o{r.left - 1 - i, r.top - 1 - i, r.right + 1 + i, r.bottom + 1 + i};
        FillRect(b, {o.left, o.top, o.right, o.top}, pixel);
        FillRect(b, {o.left, o.bottom, o.right, o.bottom}, pixel);
        FillRect(b, {o.left, o.top, o.left, o.bottom}, pixel);
        FillRect(b, {o.right, o.top, o.right, o.bottom}, pixel);
    }
}

// Each channel moved by `by`: up where it can go up, else down.
std::uint32_t Moved(std::uint32_t pixel, int by) {
    // Turning down instead of clamping makes every channel differ by exactly `by`: moved by 128,
    // 100 becomes 228 and 200 becomes 72. `by` must lie between 0 and 128, the range in which a
    // channel that cannot go up can always go down without passing 0. Bits above the three
    // channels are dropped.
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const int c = static_cast<int>((pixel >> shift) & 0xFFu);
        const int moved = c + by <= 255 ? c + by : c - by;
        out |= static_cast<std::uint32_t>(moved) << shift;
    }
    return out;
}

void Blit(Bitmap& target, const PlacedPicture& p) {
    const Bitmap picture = LoadResourceBitmap(p.templateId);
    // Counts the picture's pixels, including those that fall outside the target, so clipping does
    // not change which ones are spoiled. In a picture 10 wide, 25 spoiled pixels are the first two
    // rows and five pixels of the third.
    int spoiled = 0;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::int32_t tx = p.area.left + x, ty = p.area.top + y;
            std::uint32_t pixel = Moved(picture.At(x, y), p.shade);
            // Spoiling comes on top of the shade: a channel of 100 with shade 10 becomes 110, then
            // 238.
            if (spoiled++ < p.spoiled) pixel = Moved(pixel, 128);
            if (target.Contains(tx, ty)) target.Set(tx, ty, pixel);
        }
    }
}

PlacedPicture Changed(PlacedPicture p, const PictureChange& change) {
    if (change.topLeft) {
        // The area is inclusive, so w and h are one less than the picture's size, and the centre
        // adds the one back. A picture 5 wide moved to column 100 has w = 4, ends at 104 and has
        // its centre at 102, as PlaceTopLeft would answer.
        const std::int32_t w = p.area.right - p.area.left, h = p.area.bottom - p.area.top;
        p.area = {change.topLeft->x, change.topLeft->y, change.topLeft->x + w, change.topLeft->y + h};
        p.centre = {p.area.left + (w + 1) / 2, p.area.top + (h + 1) / 2};
    }
    p.shade = change.shade;
    p.spoiled = change.spoiled;
    return p;
}

// NoNumber is negative and becomes empty text, which DrawNumber takes as nothing to draw; 0 is a
// real number and gives one digit.
std::string DigitsOf(std::int32_t number) {
    return number < 0 ? std::string() : std::to_string(number);
}

// Draws the number centred in its rectangle around the origin, or at the place `numberAt` gives it.
void DrawNumber(Bitmap& b, const GameScreenSpec& spec, const std::string& name, int height, std::int32_t value) {
    const std::string digits = DigitsOf(value);
    if (digits.empty()) return;
    const LayoutNumber& number = Layout().Number(name);
    const Rect r = Offset(number.rect, spec.origin);
    const Size s = DigitsSize(number.glyphSet, height, digits);
    const auto at = spec.numberAt.find(name);
    // A place from `numberAt` is already in window coordinates and is not moved by the origin,
    // unlike the layout's rectangle. Centring rounds down: in columns 10 to 29, a number 13 wide
    // starts at 10 + 7 / 2 = 13.
    const Point tl = at != spec.numberAt.end()
                         ? at->second
                         : Point{r.left + (r.right - r.left + 1 - s.width) / 2,
                                 r.top + (r.bottom - r.top + 1 - s.height) / 2};
    DrawDigits(b, number.glyphSet, height, digits, tl, number.ink);
}

// The five-by-seven letters of the Play button's label, drawn twice their size.
void DrawPlayLabel(Bitmap& b, Point tl) {
    static const char* const kLetters[4][7] = {
        {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},
        {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},
        {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
        {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}};
    for (int letter = 0; letter < 4; ++letter) {
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (kLetters[letter][row][col] != '#') continue;
                // Each letter cell becomes a block of 2 by 2 pixels, so a letter is 10 wide, and
                // the step of 13 leaves 3 free columns. The whole label covers 49 by 14 pixels.
                const std::int32_t x = tl.x + letter * 13 + col * 2, y = tl.y + row * 2;
                FillRect(b, {x, y, x + 1, y + 1}, Layout().playLabelColour);
            }
        }
    }
}

struct PlayGeometry {
    LayoutPlayLook look;
    Rect body;  // on the screen
};

// The hover rendering has no edge picture: a search finds its fill, whose centre is
// then the origin, fillLeft + 10 columns right of the body's left edge.
PlayGeometry PlayButton(const GameScreenSpec& spec) {
    const char* name = "998";
    switch (spec.play) {
        case PlayLook::Edge997: name = "997"; break;
        case PlayLook::Edge996: name = "996"; break;
        case PlayLook::Hover184: name = "hover"; break;
        case PlayLook::Edge998: break;
    }
    // The look must be in the layout under this name, else `at` throws.
    const LayoutPlayLook& look = Layout().playLooks.at(name);
    Point at = spec.origin;
    if (spec.play == PlayLook::Hover184) {
        const Size fill = PictureSize(look.fill);
        // Works back from the fill's centre to the point the body is measured from, so that
        // PlayPictures puts that centre on the origin. With origin 300, body left -10, fillLeft 5
        // and a fill 20 wide, the point is 295, the body starts at 285, the fill at 290, and its
        // centre is 300 again.
        at.x -= look.body.left + Layout().playFillLeft + fill.width / 2;
        at.y -= look.body.top + fill.height / 2;
    }
    return {look, Offset(look.body, at)};
}

std::vector<PlacedPicture> PlayPictures(const GameScreenSpec& spec) {
    const PlayGeometry g = PlayButton(spec);
    std::vector<PlacedPicture> placed;
    // An id of 0 means that the look has no such picture. The edge goes in before the fill, so
    // ElementPictureCentre finds it at the front when there is no fill.
    if (g.look.edge) {
        const Size s = PictureSize(g.look.edge);
        placed.push_back(
            Changed(PlaceTopLeft(g.look.edge, {g.body.left, spec.origin.y - s.height / 2}), spec.anchorChange));
    }
    if (g.look.fill) {
        placed.push_back(Changed(PlaceTopLeft(g.look.fill, {g.body.left + Layout().playFillLeft, g.body.top}),
                                 spec.changes[9]));
    }
    return placed;
}

void DrawPlayButton(Bitmap& b, const GameScreenSpec& spec) {
    const PlayGeometry g = PlayButton(spec);
    // The yellow part is inset by two pixels on each side, which leaves an orange border two
    // pixels wide.
    FillRect(b, g.body, g.look.orange);
    FillRect(b, {g.body.left + 2, g.body.top + 2, g.body.right - 2, g.body.bottom - 2}, g.look.yellow);
    for (const Point corner : {Point{g.body.left, g.body.top}, Point{g.body.right, g.body.top},
                               Point{g.body.left, g.body.bottom}, Point{g.body.right, g.body.bottom}}) {
        if (b.Contains(corner.x, corner.y)) b.Set(corner.x, corner.y, kBackground.At(corner.x, corner.y));
    }
    // The label first: a picture moved onto it covers it.
    if (spec.playLabel) DrawPlayLabel(b, {g.body.left + Layout().playLabel.x, spec.origin.y + Layout().playLabel.y});
    for (const PlacedPicture& p : PlayPictures(spec)) Blit(b, p);
}

std::vector<PlacedPicture> ElementPlacements(const GameScreenSpec& spec) {
    std::vector<PlacedPicture> placed;
    // 14 is the size of both `elements` and `changes` in the spec, which share the element's
    // index.
    for (int e = 0; e < 14; ++e) {
        const Look look = spec.elements[static_cast<std::size_t>(e)];
        if (look == Look::Hidden || !ElementBelongsTo(spec.kind, e)) continue;
        const int id = Layout().Element(e).pictures[look == Look::First ? 0 : 1];
        // ElementPictureCentre measures the element's first picture. When a change gives a
        // top-left, Changed therefore sets area and centre anew from the size of the picture
        // really shown.
        placed.push_back(Changed(PlaceAt(id, ElementPictureCentre(spec, e)), spec.changes[e]));
    }
    return placed;
}

void DrawBoard(Bitmap& b, const GameScreenSpec& spec) {
    const Point o = spec.origin;
    const Rect board = Offset(Layout().boardArea, o);
    FillTones(b, board, kBoard);
    // Lines stand 48 apart, the first half a step in: a board from column 100 to 250 gets them at
    // 124, 172 and 220.
    for (std::int32_t x = board.left + 24; x < board.right; x += 48) {
        FillRect(b, {x, board.top, x, board.bottom}, kBoardLine);
    }
    for (std::int32_t y = board.top + 24; y < board.bottom; y += 48) {
        FillRect(b, {board.left, y, board.right, y}, kBoardLine);
    }
    const LayoutNumber& layoutNumber = Layout().Number("layout");
    const LayoutNumber& choiceNumber = Layout().Number("choice");
    // The plates go over the board's lines and under the digits; drawn later, they would hide the
    // numbers. They show even when there is no number.
    FillRect(b, Offset(layoutNumber.rect, o), kNumberPlate);
    FillRect(b, Offset(choiceNumber.rect, o), kChoicePlate);
    DrawNumber(b, spec, "layout", spec.layoutHeight, spec.layoutNumber);
    DrawNumber(b, spec, "choice", 17, spec.choiceNumber);
}

void DrawEndOfGame(Bitmap& b, const GameScreenSpec& spec) {
    const PlayGeometry g = PlayButton(spec);
    const Point o = spec.origin;
    // The panel must come before the button and the numbers, which it would cover. Its columns are
    // measured from the button's body and its rows from the origin: 351 by 469 pixels.
    FillTones(b, {g.body.left - 100, o.y - 236, g.body.left + 250, o.y + 232}, kPanel);
    DrawPlayButton(b, spec);
    DrawNumber(b, spec, "score", 37, spec.score);
    DrawNumber(b, spec, "tokens", spec.tokensHeight, spec.tokens);
}

// The anchor is changed in looks only: its centre is the origin.
PlacedPicture AnchorPlacement(const GameScreenSpec& spec, int anchor) {
    PictureChange change = spec.anchorChange;
    change.topLeft.reset();
    return Changed(PlaceAt(anchor, spec.origin), change);
}

std::vector<PlacedPicture> MarkerPlacements(const GameScreenSpec& spec) {
    std::vector<PlacedPicture> placed;
    // Markers in the spec are ignored on the other kinds, both in the drawing and in the list of
    // placed pictures.
    if (spec.kind != 1) return placed;
    for (const Point m : spec.markers) placed.push_back(PlaceAt(Layout().marker, m));
    return placed;
}
}  // namespace

std::array<int, 2> ElementPictures(int element) {
    return HasPictures(element) ? Layout().Element(element).pictures : std::array<int, 2>{0, 0};
}

// Tries the special cases first: no pictures, the element being the anchor itself, then element 9,
// whose place follows the Play button's geometry whatever the kind. The rest are centred in the
// layout's rectangle, unless a change gives their top-left.
Point ElementPictureCentre(const GameScreenSpec& spec, int element) {
    if (!HasPictures(element)) return {-1, -1};
    if ((spec.kind == 5 && element == 0) || (spec.kind == 6 && element == 1)) return spec.origin;
    if (element == 9) {
        const std::vector<PlacedPicture> play = PlayPictures(spec);
        for (const PlacedPicture& p : play) {
            // The fill's centre counts when the look has one; otherwise the edge's centre, at the
            // front of the list, stands in.
            if (p.templateId == 183 || p.templateId == 184) return p.centre;
        }
        return play.empty() ? spec.origin : play.front().centre;
    }
    const LayoutElement& e = Layout().Element(element);
    const Size s = PictureSize(e.pictures[0]);
    if (const std::optional<Point>& tl = spec.changes[static_cast<std::size_t>(element)].topLeft) {
        return {tl->x + s.width / 2, tl->y + s.height / 2};
    }
    // Element 6 needs a second rectangle in the layout before `yesAtSecondPosition` may be set.
    const Rect r = Offset(element == 6 && spec.yesAtSecondPosition ? *e.secondRect : e.rect, spec.origin);
    // The centre is derived from the rounded top-left, not from the rectangle's middle, so it
    // matches the pixels drawn. In columns 10 to 29, a picture 9 wide starts at 15 with centre 19,
    // and one 8 wide starts at 16 with centre 20.
    const Point tl{r.left + (r.right - r.left + 1 - s.width) / 2,
                   r.top + (r.bottom - r.top + 1 - s.height) / 2};
    return {tl.x + s.width / 2, tl.y + s.height / 2};
}

Point DefaultHomeIconPoint(Size window) {
    return {window.width - 28, 120};
}

// Lists reference pictures only: frames, plates, digits and the button's label are drawn but do
// not appear here.
std::vector<PlacedPicture> PlacedPictures(const GameScreenSpec& spec) {
    std::vector<PlacedPicture> placed;
    if (spec.kind == PlayScreen) {
        placed = PlayPictures(spec);
    } else if (const int anchor = AnchorPicture(spec)) {
        placed.push_back(AnchorPlacement(spec, anchor));
    }
    for (const PlacedPicture& p : ElementPlacements(spec)) placed.push_back(p);
    for (const PlacedPicture& p : MarkerPlacements(spec)) placed.push_back(p);
    if (spec.homeIcon) placed.push_back(PlaceAt(988, *spec.homeIcon));
    for (const auto& [id, centre] : spec.extraPictures) placed.push_back(PlaceAt(id, centre));
    return placed;
}

Bitmap ComposeGameScreen(const GameScreenSpec& spec) {
    Bitmap b(spec.window.width, spec.window.height);
    FillTones(b, {0, 0, b.width - 1, b.height - 1}, kBackground);
    if (spec.kind == 1) DrawBoard(b, spec);
    if (spec.kind == PlayScreen) DrawEndOfGame(b, spec);
    if (spec.kind != PlayScreen) {
        if (const int anchor = AnchorPicture(spec)) Blit(b, AnchorPlacement(spec, anchor));
    }
    for (const PlacedPicture& p : ElementPlacements(spec)) {
        // The frame lies outside the picture's area, so the picture keeps all its pixels, but a
        // later element's frame can cover the rim of an earlier neighbour closer than two pixels.
        Ring(b, p.area, 2, kFrame);
        Blit(b, p);
    }
    for (const PlacedPicture& p : MarkerPlacements(spec)) {
        Ring(b, p.area, 1, kMarkerRing);
        Blit(b, p);
    }
    if (spec.homeIcon) Blit(b, PlaceAt(988, *spec.homeIcon));
    for (const auto& [id, centre] : spec.extraPictures) Blit(b, PlaceAt(id, centre));
    return b;
}

// Adds two columns between drawn glyphs only: widths 8, 6 and 8 give 8 + 2 + 6 + 2 + 8 = 26. A
// character without a picture adds neither width nor gap, and if none has one the size is 0 by 0.
Size DigitsSize(int glyphSet, int height, const std::string& digits) {
    std::int32_t width = 0;
    int drawn = 0;
    for (const char c : digits) {
        if (const GlyphPicture* g = FindGlyphPicture(glyphSet, height, c)) {
            width += g->width + (drawn++ ? 2 : 0);
        }
    }
    return {width, drawn ? height : 0};
}

Size DrawDigits(Bitmap& target, int glyphSet, int height, const std::string& digits, Point topLeft,
                std::uint32_t inkPixel) {
    std::int32_t x = topLeft.x;
    int drawn = 0;
    for (const char c : digits) {
        const GlyphPicture* g = FindGlyphPicture(glyphSet, height, c);
        if (!g) continue;
        // The gap precedes each drawn glyph except the first, as DigitsSize counts it; the two
        // must agree or centred numbers would shift.
        if (drawn++) x += 2;
        for (int row = 0; row < g->height; ++row) {
            for (int col = 0; col < g->width; ++col) {
                // `rows` holds the glyph as one run of characters, row after row: in a glyph 8
                // wide, row 2 and column 3 is index 19. Cells without ink leave the target as it
                // was.
                if (g->rows[row * g->width + col] != '#') continue;
                if (target.Contains(x + col, topLeft.y + row)) target.Set(x + col, topLeft.y + row, inkPixel);
            }
        }
        x += g->width;
    }
    // The size is that of the whole number, even if part of it fell outside the target.
    return DigitsSize(glyphSet, height, digits);
}

WindowId AddGameWindow(SimDesktop& desktop, const Bitmap& screen, const GameWindowSpec& spec) {
    SimDesktop::WindowSpec window;
    window.title = spec.title;
    window.className = spec.className;
    window.instanceName = spec.instanceName;
    // Right and bottom are exclusive here, unlike the inclusive areas of placed pictures.
    window.outer = {spec.topLeft.x, spec.topLeft.y, spec.topLeft.x + screen.width,
                    spec.topLeft.y + screen.height};
    const WindowId id = desktop.AddWindow(window);
    desktop.SetContents(id, screen);
    return id;
}

void ShowGameScreen(SimDesktop& desktop, WindowId window, const Bitmap& screen) {
    Rect outer;
    // Without an outer rectangle from the desktop, nothing is changed.
    if (!desktop.OuterRect(window, outer)) return;
    if (outer.right - outer.left != screen.width || outer.bottom - outer.top != screen.height) {
        // The window gets its new size before the contents, so the picture set below fits it
        // exactly.
        desktop.MoveWindow(window,
                           {outer.left, outer.top, outer.left + screen.width, outer.top + screen.height});
    }
    desktop.SetContents(window, screen);
}
