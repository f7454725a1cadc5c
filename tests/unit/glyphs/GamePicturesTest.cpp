// Our reference pictures work together as the game's would: on every composed
// screen each one is found exactly where it was placed and nowhere else, at the
// tolerance and with the search its detectors use.
#include <algorithm>
#include <map>
#include <sstream>

#include "imaging/Search.h"
#include "platform/Resources.h"
#include "unit/glyphs/GlyphTestSupport.h"

namespace {
struct Rule {
    std::int32_t tolerance;
    std::int32_t percent;  // 0: exact search
};

// The expected matches hold only for these values, so they have to follow the detectors. An id
// without a case of its own gets tolerance 25 and an exact search.
Rule RuleOf(int id) {
    switch (id) {
    case 166:
    case 167:
    case 179:
    case 180:
    case 181:
    case 182: return {25, 10};
    case 176:
    case 177: return {55, 10};
    case 988: return {25, 15};
    case 996:
    case 997:
    case 998: return {35, 0};
    case 187: return {2, 0};
    default: return {25, 0};
    }
}

struct PictureSize {
    int id;
    Size size;
};
// Width before height. The tests also take their list of ids from here, so a picture left out is
// neither measured nor searched for.
constexpr PictureSize PictureSizes[] = {
    {157, {11, 11}}, {166, {17, 17}}, {167, {17, 17}}, {168, {17, 17}}, {170, {15, 15}}, {171, {61, 13}},
    {172, {61, 13}}, {173, {15, 15}}, {174, {55, 19}}, {175, {55, 19}}, {176, {35, 27}}, {177, {35, 27}},
    {178, {17, 17}}, {179, {53, 17}}, {180, {53, 17}}, {181, {43, 9}},  {182, {43, 9}},  {183, {21, 27}},
    {184, {21, 27}}, {187, {8, 7}},   {188, {17, 17}}, {189, {17, 17}}, {190, {15, 15}}, {191, {15, 15}},
    {192, {19, 19}}, {193, {19, 19}}, {194, {15, 15}}, {195, {15, 15}}, {988, {23, 23}}, {996, {7, 25}},
    {997, {6, 25}},  {998, {7, 23}}};

// The pictures that are the same picture.
int Twin(int id) {
    // An id without a twin returns itself, which lets callers compare with both p.id and
    // Twin(p.id) without a special case.
    switch (id) {
    case 171: return 172;
    case 172: return 171;
    case 188: return 189;
    case 189: return 188;
    default: return id;
    }
}

// On success point receives the centre of the match, relative to the picture searched. The two
// searches take their numbers differently: the lenient one wants the percentage before the
// tolerance.
bool Match(const Bitmap& picture, const Bitmap& templ, Rule rule, Point& point) {
    return rule.percent ? MatchTemplateLenient(picture, templ, point, rule.percent, rule.tolerance)
                        : MatchTemplate(picture, templ, point, rule.tolerance);
}

// Every match point of the template in the picture, in scan order: each search
// resumes at the position right after the previous match.
std::vector<Point> FindAll(const Bitmap& picture, int id) {
    const Bitmap templ = LoadResourceBitmap(id);
    const Rule rule = RuleOf(id);
    std::vector<Point> found;
    const std::int32_t W = picture.width, H = picture.height, w = templ.width, h = templ.height;
    std::int32_t row = 0, column = 0;
    // Row and column are the top-left position to try next. Each match moves them past itself, so
    // the loop ends even where matches overlap.
    while (row + h <= H) {
        Point p{};
        if (column + w <= W) {
            // Exactly as high as the template, since both end coordinates are included, so only
            // positions on the current row can match.
            const Bitmap rest = CopyBitmapRegion(picture, column, row, W - 1, row + h - 1);
            if (Match(rest, templ, rule, p)) {
                found.push_back({column + p.x, row + p.y});
                // The match's left edge is p.x - w / 2 within the strip. With w = 11, column 20
                // and p.x = 9 the centre is 29, the left edge 24, and the search goes on at 25.
                column += p.x - w / 2 + 1;
                continue;
            }
        }
        if (row + 1 + h > H) break;
        // The row is exhausted, so everything beneath it is searched at full width in one go. This
        // relies on the search returning the top-most match, and the left-most on that row;
        // otherwise matches would be skipped.
        const Bitmap below = CopyBitmapRegion(picture, 0, row + 1, W - 1, H - 1);
        if (!Match(below, templ, rule, p)) break;
        found.push_back({p.x, row + 1 + p.y});
        // Back from the centre to the top row of the match. With h = 11, row 0 and p.y = 30 the
        // centre is at 31 and the row becomes 26, whose remaining columns the next round searches.
        row = row + 1 + p.y - h / 2;
        column = p.x - w / 2 + 1;
    }
    return found;
}

std::string Describe(const GameScreenSpec& spec) {
    std::ostringstream out;
    out << "kind " << ToNumber(spec.kind) << " anchor " << spec.anchorPicture << " play "
        << static_cast<int>(spec.play) << " origin (" << spec.origin.x << ", " << spec.origin.y << ")";
    return out.str();
}

std::vector<GameScreenSpec> Screens(Point origin) {
    std::vector<GameScreenSpec> screens;
    auto add = [&](ScreenKind kind, int anchor, Shows look, bool yesSecond = false) {
        GameScreenSpec spec;
        spec.kind = kind;
        spec.origin = origin;
        spec.window = {1024, 820};
        spec.anchorPicture = anchor;
        spec.elements.fill(look);
        spec.yesAtSecondPosition = yesSecond;
        spec.homeIcon = DefaultHomeIconPoint(spec.window);
        screens.push_back(spec);
        return &screens.back();
    };
    for (int anchor = 0; anchor < 4; ++anchor) {
        GameScreenSpec* board =
            add(ScreenKind::Board, anchor, anchor % 2 ? Shows::Second : Shows::First, anchor >= 2);
        board->layoutNumber = 1 + anchor;
        board->layoutHeight = anchor % 2 ? 15 : 13;
        board->choiceNumber = anchor;
        board->markers = {{origin.x + 120, origin.y + 100},
                          {origin.x + 400, origin.y + 100},
                          {origin.x + 641, origin.y + 384}};
    }
    add(ScreenKind::Bonus, 0, Shows::First);
    add(ScreenKind::Bonus, 0, Shows::Second);
    add(ScreenKind::Question, 0, Shows::First);
    add(ScreenKind::Question, 1, Shows::Second, true);
    for (const PlayLook play :
         {PlayLook::Edge998, PlayLook::Edge997, PlayLook::Edge996, PlayLook::Hover184}) {
        GameScreenSpec* end = add(ScreenKind::EndOfGame, 0, Shows::Hidden);
        end->play = play;
        end->tokens = 1234567;
        end->tokensHeight = 13;
        end->score = 8675309;
    }
    add(ScreenKind::Start, 0, Shows::First);
    add(ScreenKind::Start, 1, Shows::First);
    add(ScreenKind::Next, 0, Shows::First);
    add(ScreenKind::Next, 1, Shows::First);
    return screens;
}

TEST(GamePictures, HaveTheirSizesAndTheMarkerPatchIsFlat) {
    for (const PictureSize& p : PictureSizes) {
        const Bitmap b = LoadResourceBitmap(p.id);
        EXPECT_EQ((Size{b.width, b.height}), p.size) << p.id;
    }
    const Bitmap marker = LoadResourceBitmap(187);
    // With a single colour throughout, the patch matches any area of that colour at least 8 × 7 in
    // size, which is why other tests check that screens have none outside the markers.
    for (const std::uint32_t pixel : marker.pixels) EXPECT_EQ(pixel, Rgb32(254, 233, 154));
}

TEST(GamePictures, EachIsDistinctFromTheOthersAtItsTolerance) {
    // No picture passes for another of the same size (apart from the identical twins).
    for (const PictureSize& a : PictureSizes) {
        for (const PictureSize& b : PictureSizes) {
            // A template can only be found in a picture at least as large both ways. So 998 (7 ×
            // 23) is searched for in 996 (7 × 25) but not the reverse, while pictures of equal
            // size are tried both ways, each at its own tolerance.
            if (a.id == b.id || Twin(a.id) == b.id || a.size.width > b.size.width ||
                a.size.height > b.size.height)
                continue;
            EXPECT_TRUE(FindAll(LoadResourceBitmap(b.id), a.id).empty()) << a.id << " found in " << b.id;
        }
    }
}

class ComposedScreens : public ::testing::TestWithParam<Point> {};

TEST_P(ComposedScreens, EveryPictureIsFoundWhereItWasPlacedAndNowhereElse) {
    for (const GameScreenSpec& spec : Screens(GetParam())) {
        const Bitmap screen = ComposeGameScreen(spec);
        const std::vector<PlacedPicture> placed = PlacedPictures(spec);
        // Runs over all the pictures, not just the placed ones: for one that is absent the
        // expected list stays empty, so any match is a failure.
        for (const PictureSize& p : PictureSizes) {
            std::vector<Point> expected;
            for (const PlacedPicture& q : placed) {
                // Twins cannot be told apart, so a placed 171 must be found when searching for 172
                // as well.
                if (q.templateId == p.id || q.templateId == Twin(p.id)) expected.push_back(q.centre);
            }
            std::vector<Point> found = FindAll(screen, p.id);
            // Placement order means nothing, so both lists are sorted by row and then column.
            // Comparing whole lists also catches a picture found twice.
            auto order = [](Point a, Point b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); };
            std::sort(expected.begin(), expected.end(), order);
            std::sort(found.begin(), found.end(), order);
            EXPECT_EQ(found, expected) << "picture " << p.id << " on " << Describe(spec);
        }
    }
}

// Shared edges count as inside.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Turns a rectangle given relative to the origin into a screen one: element 4 around (170, 262)
// becomes {481, 648, 584, 679}.
Rect Around(Point o, Rect d) { return {o.x + d.left, o.y + d.top, o.x + d.right, o.y + d.bottom}; }

TEST_P(ComposedScreens, AnchorsSitAtTheOriginAndElementsInsideTheirRectangles) {
    // Offsets from the origin for the elements with one fixed place; 0, 1, 6 and 9 are handled in
    // the loop. A placed element with no entry makes at() throw, so it fails the test instead of
    // passing unchecked.
    const std::map<int, Rect> rects = {{3, {424, 293, 598, 330}},    {4, {311, 386, 414, 417}},
                                       {5, {-149, -41, -79, 10}},    {7, {-36, -169, 91, -140}},
                                       {8, {-105, -244, -57, -202}}, {10, {721, 460, 753, 496}}};
    for (const GameScreenSpec& spec : Screens(GetParam())) {
        const Point o = spec.origin;
        const std::vector<PlacedPicture> placed = PlacedPictures(spec);
        ASSERT_FALSE(placed.empty());
        // The anchor has to be first in the list, and its centre defines the origin from which all
        // the other offsets are measured.
        EXPECT_EQ(placed.front().centre, o) << Describe(spec);
        for (const PlacedPicture& p : placed) {
            for (int e = 0; e < 14; ++e) {
                const auto ids = ElementPictures(e);
                // Either of an element's two pictures will do. A placed picture that belongs to no
                // element, such as a marker, passes through all fourteen rounds unchecked.
                if (p.templateId != ids[0] && p.templateId != ids[1]) continue;
                Rect r{};
                if (e == 0 || e == 1)
                    r = Around(o, e == 0 ? Rect{-104, -35, 60, 19} : Rect{-103, -19, 20, 19});
                else if (e == 6)
                    r = Around(o,
                               spec.yesAtSecondPosition ? Rect{218, 314, 337, 352} : Rect{201, 41, 310, 77});
                else if (e == 9)
                    r = Around(o, {-18, -15, 97, 16});
                else
                    r = Around(o, rects.at(e));
                EXPECT_TRUE(Inside(p.area, r))
                    << "element " << e << " picture " << p.templateId << " on " << Describe(spec);
                EXPECT_EQ(p.centre, ElementPictureCentre(spec, e)) << e;
            }
        }
    }
}

// Takes r.right and r.bottom as the last column and row included, unlike a rectangle whose right
// edge lies outside it.
std::int32_t Count(const Bitmap& screen, COLORREF colour, Rect r, std::int32_t tolerance) {
    return CountColourInBitmap(CopyBitmapRegion(screen, r.left, r.top, r.right, r.bottom), colour, tolerance);
}

// Looks to the right of the edge for text in dark grey or in black. The counts are not added
// together: 30 pixels of each colour would not pass.
bool LabelCheck(const Bitmap& screen, Point a) {
    const Rect r{a.x + 35, a.y - 8, a.x + 140, a.y + 10};
    return Count(screen, RGB(33, 33, 33), r, 5) >= 50 || Count(screen, RGB(0, 0, 0), r, 5) >= 50;
}

// Either the lower or the upper stretch of the orange border is enough. Each covers 11 × 17 = 187
// pixels, of which 10 must be close to the colour.
bool BorderCheck(const Bitmap& screen, Point a) {
    return Count(screen, RGB(255, 150, 0), {a.x + 20, a.y + 12, a.x + 30, a.y + 28}, 35) >= 10 ||
           Count(screen, RGB(255, 150, 0), {a.x + 20, a.y - 23, a.x + 30, a.y - 7}, 35) >= 10;
}

TEST_P(ComposedScreens, PlayButtonEdgePassesTheLabelAndBorderChecks) {
    struct Case {
        PlayLook look;
        int edge;
    };
    for (const Case c :
         {Case{PlayLook::Edge998, 998}, Case{PlayLook::Edge997, 997}, Case{PlayLook::Edge996, 996}}) {
        GameScreenSpec spec;
        spec.kind = ScreenKind::EndOfGame;
        spec.origin = GetParam();
        spec.play = c.look;
        spec.tokens = 12;
        const std::vector<Point> found = FindAll(ComposeGameScreen(spec), c.edge);
        ASSERT_EQ(found, std::vector<Point>{spec.origin}) << c.edge;
        const Bitmap screen = ComposeGameScreen(spec);
        EXPECT_TRUE(LabelCheck(screen, spec.origin)) << c.edge;
        EXPECT_TRUE(BorderCheck(screen, spec.origin)) << c.edge;
        spec.playLabel = false;
        EXPECT_FALSE(LabelCheck(ComposeGameScreen(spec), spec.origin)) << c.edge;
    }
}

// FindMarkers' loop: search, note, outline the hit in green, search again.
std::vector<Point> MarkersFound(const Bitmap& screen, Point o) {
    // A copy, because the outlines drawn below must not reach the caller's screen. The offsets 42
    // and 70 are added back to every hit.
    Bitmap board = CopyBitmapRegion(screen, o.x + 42, o.y + 70, o.x + 691, o.y + 410);
    std::vector<Point> points;
    const Bitmap marker = LoadResourceBitmap(187);
    Point m{};
    // The limit of 50 ends the loop should an outline ever fail to spoil its match, which would
    // otherwise be found again for good.
    while (MatchTemplate(board, marker, m, 2) && points.size() < 50) {
        points.push_back({o.x + 42 + m.x, o.y + 70 + m.y});
        // A ring two pixels from the centre lies within the 8 × 7 patch, so the flat colour is
        // broken and this marker cannot match a second time.
        OutlineInBitmap(board, m.x - 2, m.y - 2, m.x + 2, m.y + 2);
    }
    return points;
}

TEST_P(ComposedScreens, MarkerPatchIsFoundOnlyAtMarkers) {
    const Point o = GetParam();
    GameScreenSpec spec;
    spec.origin = o;
    spec.elements.fill(Shows::First);
    spec.layoutNumber = 2;
    spec.choiceNumber = 5;
    // With elements, layout and choice all drawn but no markers, nothing else on the board may
    // pass for one.
    EXPECT_TRUE(MarkersFound(ComposeGameScreen(spec), o).empty());
    // Scan order: top-most first, and on one row the left one first.
    spec.markers = {
        {o.x + 500, o.y + 300}, {o.x + 90, o.y + 75}, {o.x + 300, o.y + 300}, {o.x + 684, o.y + 406}};
    // Rows 75, 300, 300 and 406 give the order, and the two on row 300 go by x, 300 before 500.
    // The last marker sits close to the lower right corner of the searched area, so its patch only
    // just fits.
    EXPECT_EQ(MarkersFound(ComposeGameScreen(spec), o),
              (std::vector<Point>{spec.markers[1], spec.markers[2], spec.markers[0], spec.markers[3]}));
}

TEST_P(ComposedScreens, HomeIconIsFoundInTheLocatorsStrip) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Question;
    spec.origin = GetParam();
    spec.homeIcon = DefaultHomeIconPoint(spec.window);
    const Bitmap screen = ComposeGameScreen(spec);
    const std::int32_t W = spec.window.width;
    const Bitmap strip = CopyBitmapRegion(screen, W - 55, 70, W, 375);
    Point p{};
    EXPECT_TRUE(MatchTemplateLenient(strip, LoadResourceBitmap(988), p, 15, 25));
    EXPECT_EQ((Point{W - 55 + p.x, 70 + p.y}), *spec.homeIcon);
}

// Runs every test above at both places. An origin must leave room in the 1024 × 820 window for the
// farthest element rectangle: 233 + 753 = 986 and 291 + 496 = 787 still fit.
INSTANTIATE_TEST_SUITE_P(Origins, ComposedScreens, ::testing::Values(Point{170, 262}, Point{233, 291}));
}  // namespace
