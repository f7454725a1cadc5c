#include "game/LookTeaching.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "game/GlyphCode.h"
#include "game/LookPictures.h"
#include "game/ScreenElements.h"
#include "imaging/PixelTest.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"

namespace {
constexpr ScreenKind BoardScreenKind = ScreenKind::Board;
constexpr ScreenKind EndOfGameScreenKind = ScreenKind::EndOfGame;
// As the reader searches for an anchor: each channel this close, and a tenth of the pixels may not be.
constexpr std::int32_t AnchorTolerance = 25;
constexpr std::int32_t MismatchShare = 10;
// Colours this close on each channel are alike where a box is told from its surroundings: the
// grain of a background stays one colour, a picture's own colours stay apart from it.
constexpr std::int32_t AlikeTolerance = 16;
// A picture stands out on a side of its box where this share of that side's pixels (one in three)
// have colours found nowhere just outside it.
constexpr std::int32_t SideShare = 3;
// An edge of the Play button not yet taught is told by colours this close to Zentaro's own.
constexpr std::int32_t EdgeColourSlack = 6;

constexpr NamedReader Readers[] = {
    {"choice", BoardScreenKind, ChoiceNumberReader},
    {"layout", BoardScreenKind, LayoutNumberReader},
    {"score", EndOfGameScreenKind, ScoreReader},
    {"tokens", EndOfGameScreenKind, TokensReader},
};

std::string PointText(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

std::string RectText(const Rect& r) {
    return PointText({r.left, r.top}) + " to " + PointText({r.right, r.bottom});
}

// Where the reader looks for the picture; YES has a second place, looked at when the first is empty.
std::vector<Rect> SearchRects(const LookPicture& picture, Point origin, Size window, Size size) {
    std::vector<Rect> rects{PictureSearchRect(picture, origin, window, size)};
    if (picture.role == PictureRole::Element && picture.element == ScreenElement::Yes)
        rects.push_back(RectAround(origin, YesSecondOffsets));
    return rects;
}

bool OnlyDigits(const std::string& text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void TeachPicture(const TaughtScreen& screen, const LookPicture& entry, Point centre, Look& look,
                  std::vector<std::string>& taught, std::vector<std::string>& refused) {
    const std::string name = "picture " + std::to_string(entry.id);
    const Bitmap builtIn = BuiltInTemplate(entry.id);
    const Size size{builtIn.width, builtIn.height};
    const Rect box = PictureBox(centre, size);
    const Size window{screen.window.width, screen.window.height};
    if (box.left < 0 || box.top < 0 || box.right >= window.width || box.bottom >= window.height) {
        refused.push_back(name + " at " + PointText(centre) + " reaches past the picture");
        return;
    }
    const std::vector<Rect> rects = SearchRects(entry, screen.origin, window, size);
    if (std::none_of(rects.begin(), rects.end(), [&](const Rect& r) { return InclusiveContains(r, box); })) {
        refused.push_back(name + " at " + PointText(centre) +
                          " lies outside where the reader looks for it, " + RectText(rects.front()));
        return;
    }
    look.pictures[entry.id] = CopyBitmapRegion(screen.window, box.left, box.top, box.right, box.bottom);
    look.pictureTaught[entry.id] = screen.when;
    taught.push_back(name + " (" + entry.description + ") cut at " + RectText(box));
}

// The pixels of `picture` with its top-left at `at` unlike the window's, counted up to `limit` + 1; a
// pixel outside the window is unlike.
std::int32_t Mismatches(const Bitmap& window, const Bitmap& picture, Point at, std::int32_t limit) {
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::int32_t wx = at.x + x, wy = at.y + y;
            if (!window.Contains(wx, wy) ||
                !PixelsNear(window.At(wx, wy), picture.At(x, y), AnchorTolerance)) {
                if (++count > limit) return count;
            }
        }
    }
    return count;
}

// The colours along a box's inner edge, or along the ring just outside it, each with how often it shows.
using ColourCounts = std::unordered_map<std::uint32_t, std::int32_t>;
void CountRing(const Bitmap& window, const Rect& r, ColourCounts& counts) {
    const auto add = [&](std::int32_t x, std::int32_t y) {
        if (window.Contains(x, y)) ++counts[window.At(x, y) & 0xFFFFFFu];
    };
    for (std::int32_t x = r.left; x <= r.right; ++x) {
        add(x, r.top);
        if (r.bottom != r.top) add(x, r.bottom);
    }
    for (std::int32_t y = r.top + 1; y < r.bottom; ++y) {
        add(r.left, y);
        if (r.right != r.left) add(r.right, y);
    }
}

// The pixels of one ring whose colour shows nowhere on the other.
std::int32_t Apart(const ColourCounts& ring, const ColourCounts& other) {
    std::int32_t apart = 0;
    for (const auto& [colour, count] : ring) {
        if (std::none_of(other.begin(), other.end(),
                         [&](const auto& o) { return PixelsNear(colour, o.first, AlikeTolerance); }))
            apart += count;
    }
    return apart;
}

// How cleanly a box stands out: the pixels on its inner edge unlike any just outside it, and the
// other way round. A box on the picture it frames scores highest; one a pixel off has the same
// colours on both sides of its edge where it cuts into the picture or into what surrounds it.
std::int32_t Standing(const Bitmap& window, const Rect& box) {
    ColourCounts inner, outer;
    CountRing(window, box, inner);
    CountRing(window, {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1}, outer);
    return Apart(inner, outer) + Apart(outer, inner);
}

void TeachNumber(const TaughtScreen& screen, const NamedReader& named, const std::string& digits, Look& look,
                 std::vector<std::string>& taught, std::vector<std::string>& refused) {
    const std::string name = std::string("the ") + named.name;
    if (!OnlyDigits(digits)) {
        refused.push_back(name + " is given as \"" + digits + "\", which is not 1 to 10 digits");
        return;
    }
    const NumberReader& reader = named.reader;
    const Rect r = RectAround(screen.origin, reader.offsets);
    const Bitmap capture = CopyBitmapRegion(screen.window, r.left, r.top, r.right, r.bottom);
    const std::vector<Bitmap> glyphs =
        TextRecog().CutGlyphs(capture, reader.ink, reader.paper, reader.tolerance, 1, true);
    if (glyphs.size() != digits.size()) {
        refused.push_back(name + " shows " + std::to_string(glyphs.size()) + " glyphs in " + RectText(r) +
                          ", but " + std::to_string(digits.size()) + " digits were given");
        return;
    }
    std::vector<GlyphRuns> codes;
    for (const Bitmap& glyph : glyphs) codes.push_back(CodeGlyph(glyph, reader.paper));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        for (std::size_t j = i + 1; j < codes.size(); ++j) {
            // A score of 100 is the same ink: no reader tells the two apart.
            if (digits[i] != digits[j] && GlyphScore(codes[i], codes[j]) == 100) {
                refused.push_back(name + " shows glyphs " + std::to_string(i + 1) + " and " +
                                  std::to_string(j + 1) + " alike, but they were given as " + digits[i] +
                                  " and " + digits[j]);
                return;
            }
        }
    }
    std::size_t added = 0, replaced = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        LookDigit digit{reader.glyphSetId, digits[i], codes[i], screen.when};
        // The player's word is the latest: a model of another digit that matches this glyph at least
        // as well as its own model would have it read as that digit, and goes.
        const std::int32_t own = GlyphScore(digit.runs, digit.runs);
        const auto contradicts = [&](const LookDigit& d) {
            return own > 0 && d.glyphSet == digit.glyphSet && d.character != digit.character &&
                   GlyphScore(digit.runs, d.runs) >= own;
        };
        const std::size_t before = look.digits.size();
        look.digits.erase(std::remove_if(look.digits.begin(), look.digits.end(), contradicts),
                          look.digits.end());
        replaced += before - look.digits.size();
        const bool known = std::any_of(look.digits.begin(), look.digits.end(), [&](const LookDigit& d) {
            return d.glyphSet == digit.glyphSet && d.character == digit.character && d.runs == digit.runs;
        });
        if (known) continue;
        look.digits.push_back(std::move(digit));
        ++added;
    }
    taught.push_back(
        name + " " + digits + ": " + std::to_string(glyphs.size()) + " glyphs of set " +
        std::to_string(ToNumber(reader.glyphSetId)) + ", " + std::to_string(added) + " new" +
        (replaced ? ", " + std::to_string(replaced) + " of other digits replaced" : std::string()));
}
}  // namespace

std::span<const NamedReader> NamedReaders() { return Readers; }

const NamedReader* FindNamedReader(const std::string& name) {
    for (const NamedReader& r : Readers) {
        if (name == r.name) return &r;
    }
    return nullptr;
}

Rect PictureBox(Point centre, Size size) {
    const Point topLeft{centre.x - size.width / 2, centre.y - size.height / 2};
    return {topLeft.x, topLeft.y, topLeft.x + size.width - 1, topLeft.y + size.height - 1};
}

bool TeachScreen(const TaughtScreen& screen, Look& look, std::vector<std::string>& taught,
                 std::vector<std::string>& refused) {
    const std::size_t refusedBefore = refused.size();
    const char* screenName = ScreenName(screen.screenKind);
    if (!*screenName) {
        refused.push_back("screen " + std::to_string(ToNumber(screen.screenKind)) +
                          " is none of the game's six");
        return false;
    }
    if (screen.window.IsNull()) {
        refused.push_back("there is no picture to teach from");
        return false;
    }
    // Points outside the picture are refused before any arithmetic is done with them.
    const auto inside = [&](Point p) {
        return p.x >= 0 && p.y >= 0 && p.x < screen.window.width && p.y < screen.window.height;
    };
    const std::string bounds = ", which is " + std::to_string(screen.window.width) + " × " +
                               std::to_string(screen.window.height) + " pixels";
    if (!inside(screen.origin)) {
        refused.push_back("the anchor's centre " + PointText(screen.origin) + " lies outside the picture" +
                          bounds);
        return false;
    }
    const std::vector<LookPicture> shown = PicturesOfScreen(screen.screenKind);
    for (const auto& [id, centre] : screen.places) {
        if (!inside(centre)) {
            refused.push_back("picture " + std::to_string(id) + " at " + PointText(centre) +
                              " lies outside the picture" + bounds);
            continue;
        }
        const auto entry =
            std::find_if(shown.begin(), shown.end(), [id = id](const LookPicture& p) { return p.id == id; });
        if (entry == shown.end()) {
            refused.push_back("picture " + std::to_string(id) + " does not show on the " + screenName +
                              " screen");
            continue;
        }
        TeachPicture(screen, *entry, centre, look, taught, refused);
    }
    for (const auto& [name, digits] : screen.numbers) {
        const NamedReader* named = FindNamedReader(name);
        if (!named || named->screenKind != screen.screenKind) {
            refused.push_back("no number \"" + name + "\" shows on the " + screenName + " screen");
            continue;
        }
        TeachNumber(screen, *named, digits, look, taught, refused);
    }
    return refused.size() == refusedBefore;
}

std::vector<CutGlyph> NumberGlyphs(const Bitmap& window, Point origin, const NamedReader& named) {
    const NumberReader& reader = named.reader;
    const Rect r = RectAround(origin, reader.offsets);
    if (r.left < 0 || r.top < 0 || r.right >= window.width || r.bottom >= window.height) return {};
    const Bitmap capture = CopyBitmapRegion(window, r.left, r.top, r.right, r.bottom);
    std::vector<CutGlyph> cut;
    for (Bitmap& glyph :
         TextRecog().CutGlyphs(capture, reader.ink, reader.paper, reader.tolerance, 1, true)) {
        GlyphRuns code = CodeGlyph(glyph, reader.paper);
        cut.push_back({std::move(glyph), std::move(code)});
    }
    return cut;
}

char KnownDigit(const Look& look, GlyphSetId glyphSet, const GlyphRuns& code) {
    for (const LookDigit& d : look.digits) {
        if (d.glyphSet == glyphSet && d.runs == code) return d.character;
    }
    return 0;
}

Bitmap LookPictureOf(const Look& look, int id) {
    const auto taught = look.pictures.find(id);
    return taught != look.pictures.end() ? taught->second : BuiltInTemplate(id);
}

std::optional<Point> BestMatch(const Bitmap& window, const Bitmap& picture, const Rect& centres) {
    if (picture.IsNull() || window.IsNull()) return std::nullopt;
    const std::int32_t limit = picture.width * picture.height / MismatchShare;
    const Point middle{(centres.left + centres.right) / 2, (centres.top + centres.bottom) / 2};
    const auto farOff = [&](Point p) { return std::abs(p.x - middle.x) + std::abs(p.y - middle.y); };
    std::optional<Point> best;
    std::int32_t fewest = limit + 1;
    for (std::int32_t y = centres.top; y <= centres.bottom; ++y) {
        for (std::int32_t x = centres.left; x <= centres.right; ++x) {
            const Rect box = PictureBox({x, y}, {picture.width, picture.height});
            const std::int32_t count = Mismatches(window, picture, {box.left, box.top}, fewest);
            // Of equals, the nearest to the middle of where it is looked for.
            if (count < fewest || (count == fewest && best && farOff({x, y}) < farOff(*best))) {
                fewest = count;
                best = Point{x, y};
            }
        }
    }
    return fewest <= limit ? best : std::nullopt;
}

int ShownAnchor(const Bitmap& window, ScreenKind screenKind, Point origin, const Look& look) {
    std::vector<int> anchors;
    for (const LookPicture& p : PicturesOfScreen(screenKind)) {
        if (p.role == PictureRole::Anchor || p.role == PictureRole::Edge) anchors.push_back(p.id);
    }
    if (anchors.empty()) return 0;
    int shown = 0;
    std::int32_t fewest = 0;
    for (const int id : anchors) {
        const Bitmap picture = LookPictureOf(look, id);
        if (!BestMatch(window, picture, {origin.x, origin.y, origin.x, origin.y})) continue;
        const Rect box = PictureBox(origin, {picture.width, picture.height});
        const std::int32_t count =
            Mismatches(window, picture, {box.left, box.top}, picture.width * picture.height);
        if (!shown || count < fewest) {
            shown = id;
            fewest = count;
        }
    }
    if (shown) return shown;
    // Of the Play button's edges not taught, the one whose own colours show there: they differ in
    // their colours more than in their shapes.
    std::int32_t most = -1;
    for (const int id : anchors) {
        const LookPicture* entry = FindLookPicture(id);
        if (look.pictures.count(id) || !entry || entry->role != PictureRole::Edge) continue;
        const Bitmap own = BuiltInTemplate(id);
        const Rect box = PictureBox(origin, {own.width, own.height});
        std::int32_t alike = 0;
        for (std::int32_t y = 0; y < own.height; ++y) {
            for (std::int32_t x = 0; x < own.width; ++x) {
                const std::int32_t wx = box.left + x, wy = box.top + y;
                alike +=
                    window.Contains(wx, wy) && PixelsNear(window.At(wx, wy), own.At(x, y), EdgeColourSlack);
            }
        }
        if (alike > most) {
            shown = id;
            most = alike;
        }
    }
    if (shown) return shown;
    const auto untaught =
        std::find_if(anchors.begin(), anchors.end(), [&](int id) { return !look.pictures.count(id); });
    return untaught != anchors.end() ? *untaught : anchors.front();
}

AnchorPlace AnchorAt(const Bitmap& window, ScreenKind screenKind, int selected, Point clicked,
                     const Look& look) {
    const LookPicture* chosen = FindLookPicture(selected);
    // The Play button's edges run on into the button: they stay where they are clicked.
    if (!chosen || chosen->role != PictureRole::Anchor)
        return {selected, RefinedPlace(window, selected, clicked, look)};
    const Rect around{clicked.x - PlaceSlack, clicked.y - PlaceSlack, clicked.x + PlaceSlack,
                      clicked.y + PlaceSlack};
    // A taught one that matches there is the one shown.
    for (const LookPicture& p : PicturesOfScreen(screenKind)) {
        if (p.role != PictureRole::Anchor || !look.pictures.count(p.id)) continue;
        if (const std::optional<Point> found = BestMatch(window, look.pictures.at(p.id), around))
            return {p.id, *found};
    }
    // Else of those not taught, the one whose box stands out best, for its size, where it is refined
    // to: a smaller form inside a larger box, or a larger box round a smaller form, stands out less.
    AnchorPlace best{selected, RefinedPlace(window, selected, clicked, look)};
    std::int64_t bestScore = -1;
    for (const LookPicture& p : PicturesOfScreen(screenKind)) {
        if (p.role != PictureRole::Anchor || look.pictures.count(p.id)) continue;
        const Bitmap own = BuiltInTemplate(p.id);
        const Point centre = RefinedPlace(window, p.id, clicked, look);
        const std::int64_t perimeter = 2 * (own.width + own.height);
        // Compared as score / perimeter, without dividing.
        const std::int64_t score = Standing(window, PictureBox(centre, {own.width, own.height}));
        if (bestScore < 0 || score * best.perimeter > bestScore * perimeter ||
            (p.id == selected && score * best.perimeter == bestScore * perimeter)) {
            best = {p.id, centre, perimeter};
            bestScore = score;
        }
    }
    return best;
}

bool BoxStandsOutAllRound(const Bitmap& window, const Rect& box) {
    // Each side: the inner line of the box, and the line just outside it.
    const Rect sides[4][2] = {
        {{box.left, box.top, box.right, box.top}, {box.left, box.top - 1, box.right, box.top - 1}},
        {{box.left, box.bottom, box.right, box.bottom},
         {box.left, box.bottom + 1, box.right, box.bottom + 1}},
        {{box.left, box.top, box.left, box.bottom}, {box.left - 1, box.top, box.left - 1, box.bottom}},
        {{box.right, box.top, box.right, box.bottom}, {box.right + 1, box.top, box.right + 1, box.bottom}},
    };
    for (const auto& [inner, outer] : sides) {
        ColourCounts in, out;
        CountRing(window, inner, in);
        CountRing(window, outer, out);
        std::int32_t all = 0;
        for (const auto& [colour, count] : in) all += count;
        if (all == 0 || Apart(in, out) * SideShare < all) return false;
    }
    return true;
}

Point RefinedPlace(const Bitmap& window, int id, Point clicked, const Look& look) {
    const Bitmap picture = LookPictureOf(look, id);
    if (picture.IsNull() || window.IsNull()) return clicked;
    const Rect around{clicked.x - PlaceSlack, clicked.y - PlaceSlack, clicked.x + PlaceSlack,
                      clicked.y + PlaceSlack};
    // A built-in picture may pass, at the reader's tolerance, for another look's a pixel or two off.
    if (look.pictures.count(id)) {
        if (const std::optional<Point> found = BestMatch(window, picture, around)) return *found;
    }
    // The Play button's edge runs on into the button above, below and to its right: no box stands
    // out from it by itself, and it stays where it is clicked.
    const LookPicture* entry = FindLookPicture(id);
    if (entry && entry->role == PictureRole::Edge) return clicked;
    Point best = clicked;
    std::int32_t highest = -1;
    std::int32_t bestOff = 0;
    for (std::int32_t dy = -PlaceSlack; dy <= PlaceSlack; ++dy) {
        for (std::int32_t dx = -PlaceSlack; dx <= PlaceSlack; ++dx) {
            const Point centre{clicked.x + dx, clicked.y + dy};
            const std::int32_t score = Standing(window, PictureBox(centre, {picture.width, picture.height}));
            const std::int32_t off = std::max(std::abs(dx), std::abs(dy)) * 16 + std::abs(dx) + std::abs(dy);
            if (score > highest || (score == highest && off < bestOff)) {
                best = centre;
                highest = score;
                bestOff = off;
            }
        }
    }
    return best;
}
