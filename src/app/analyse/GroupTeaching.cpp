#include "app/analyse/GroupTeaching.h"

#include <algorithm>
#include <optional>

#include "app/analyse/LookCheck.h"
#include "game/BoardReading.h"
#include "game/LookPictures.h"
#include "game/ScreenElements.h"
#include "imaging/PixelTest.h"
#include "imaging/TemplatePictures.h"

namespace {
constexpr int MarkerPicture = 187;
constexpr int FillPicture = 183;
constexpr int FillUnderPointer = 184;
// The Play button from its left edge to past its label: the pointer anywhere on it lights it.
constexpr Rect PlayButtonReach{-18, -16, 160, 16};
// Around an anchor's box: the ring compared with the screen laid out, each channel this close, and
// this share of its pixels alike for the same screen with another form of its anchor.
constexpr std::int32_t SurroundWidth = 12;
constexpr std::int32_t SurroundTolerance = 40;
constexpr std::int32_t SurroundShare = 4;  // three in four

std::string PointText(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

Size SizeOf(int id) {
    const Bitmap picture = BuiltInTemplate(id);
    return {picture.width, picture.height};
}

bool Inside(const Rect& r, Point p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The pixels of the box of `size` centred at `centre`, as one hash; 0 where it reaches past the picture.
std::uint64_t BoxHash(const Bitmap& window, Point centre, Size size) {
    const Rect box = PictureBox(centre, size);
    if (box.left < 0 || box.top < 0 || box.right >= window.width || box.bottom >= window.height) return 0;
    std::uint64_t h = 1469598103934665603ull;
    for (std::int32_t y = box.top; y <= box.bottom; ++y) {
        for (std::int32_t x = box.left; x <= box.right; ++x)
            h = (h ^ (window.At(x, y) & 0xFFFFFFu)) * 1099511628211ull;
    }
    return h | 1u;
}

// An element's pictures on this screen, first and second form.
struct ElementPictures {
    ScreenElement element;
    std::vector<int> ids;
};

std::vector<ElementPictures> ElementsOf(ScreenKind kind) {
    std::vector<ElementPictures> elements;
    for (const LookPicture& p : PicturesOfScreen(kind)) {
        if (p.role != PictureRole::Element || !p.element) continue;
        auto same = std::find_if(elements.begin(), elements.end(),
                                 [&](const ElementPictures& e) { return e.element == p.element; });
        if (same == elements.end()) {
            elements.push_back({*p.element, {p.id}});
        } else {
            same->ids.push_back(p.id);
        }
    }
    return elements;
}

bool Matches(const Bitmap& window, const Bitmap& picture, Point centre) {
    return BestMatch(window, picture, {centre.x, centre.y, centre.x, centre.y}).has_value();
}

// The anchor a screen shows at the origin that the look has not taught, or 0 where it shows a taught
// one.
int NewAnchor(const Bitmap& window, ScreenKind kind, Point origin, const Look& look) {
    const int shown = ShownAnchor(window, kind, origin, look);
    return shown && !look.pictures.count(shown) ? shown : 0;
}

// The digits of a number's glyphs: the look's where it knows them, else the sheet's; empty where
// any glyph is told by neither, or where the look already reads every one.
std::string DigitsOf(const std::vector<CutGlyph>& glyphs, const NamedReader& named, const Look& look,
                     const DigitSheet* sheet, const std::string& sheetDigits) {
    std::string digits;
    bool anyNew = false;
    for (const CutGlyph& g : glyphs) {
        if (const char known = KnownDigit(look, named.reader.glyphSetId, g.code)) {
            digits += known;
            continue;
        }
        char told = 0;
        if (sheet) {
            for (std::size_t i = 0; i < sheet->glyphs.size() && i < sheetDigits.size(); ++i) {
                if (sheet->glyphs[i].code == g.code) told = sheetDigits[i];
            }
        }
        if (!told) return {};
        digits += told;
        anyNew = true;
    }
    return anyNew ? digits : std::string();
}

// Whether what surrounds the anchors' place is as on the screen laid out: a form of the anchor not yet
// taught stands on the same screen; another screen shows something else around there.
bool SurroundAlike(const Bitmap& window, const Bitmap& laidOut, ScreenKind kind, Point origin) {
    Size largest{};
    for (const LookPicture& p : PicturesOfScreen(kind)) {
        if (p.role != PictureRole::Anchor && p.role != PictureRole::Edge) continue;
        const Size size = SizeOf(p.id);
        largest = {std::max(largest.width, size.width), std::max(largest.height, size.height)};
    }
    const Rect box = PictureBox(origin, largest);
    std::int32_t alike = 0, all = 0;
    for (std::int32_t y = box.top - SurroundWidth; y <= box.bottom + SurroundWidth; ++y) {
        for (std::int32_t x = box.left - SurroundWidth; x <= box.right + SurroundWidth; ++x) {
            if (Inside(box, {x, y}) || !window.Contains(x, y) || !laidOut.Contains(x, y)) continue;
            ++all;
            alike += PixelsNear(window.At(x, y), laidOut.At(x, y), SurroundTolerance);
        }
    }
    return all > 0 && alike * SurroundShare >= all * (SurroundShare - 1);
}

bool ReadsBack(const TaughtScreen& screen, const Look& look) {
    const LookCheck check = CheckTaughtScreen(screen, look);
    return check.result.located && check.result.origin == screen.origin;
}
}  // namespace

std::vector<DigitSheet> DigitSheets(const ScreenCollector& screens, const std::vector<std::size_t>& group,
                                    ScreenKind screenKind, Point origin, const Look& look) {
    std::vector<DigitSheet> sheets;
    for (const NamedReader& named : NamedReaders()) {
        if (named.screenKind != screenKind) continue;
        DigitSheet sheet;
        sheet.reader = &named;
        for (const std::size_t s : group) {
            for (CutGlyph& g : NumberGlyphs(screens.Screen(s), origin, named)) {
                if (KnownDigit(look, named.reader.glyphSetId, g.code)) continue;
                const bool listed = std::any_of(sheet.glyphs.begin(), sheet.glyphs.end(),
                                                [&](const CutGlyph& l) { return l.code == g.code; });
                if (!listed) sheet.glyphs.push_back(std::move(g));
            }
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

GroupTaught TeachGroup(const ScreenCollector& screens, const std::vector<std::size_t>& group,
                       std::size_t laidOut, const GroupLayout& layout, const Look& look) {
    GroupTaught out;
    out.look = look;
    if (laidOut >= group.size()) return out;
    const ScreenKind kind = layout.screenKind;
    const std::vector<DigitSheet> sheets = DigitSheets(screens, group, kind, layout.origin, look);

    // The numbers whose glyphs the look or the sheets tell, where any is new to the look.
    const auto numbersOf = [&](const Bitmap& window, const Look& known) {
        std::map<std::string, std::string> numbers;
        for (const DigitSheet& sheet : sheets) {
            const auto said = layout.sheetDigits.find(sheet.reader->name);
            const std::string digits =
                DigitsOf(NumberGlyphs(window, layout.origin, *sheet.reader), *sheet.reader, known, &sheet,
                         said == layout.sheetDigits.end() ? std::string() : said->second);
            if (!digits.empty()) numbers[sheet.reader->name] = digits;
        }
        return numbers;
    };

    // The screen laid out, as the player laid it out.
    {
        TaughtScreen first;
        first.window = screens.Screen(group[laidOut]);
        first.screenKind = kind;
        first.origin = layout.origin;
        first.when = layout.when;
        for (const int id : layout.chosen) {
            const auto place = layout.places.find(id);
            if (place != layout.places.end()) first.places[id] = place->second;
        }
        first.numbers = numbersOf(first.window, out.look);
        std::vector<std::string> taught, refused;
        Look cut = out.look;
        TeachScreen(first, cut, taught, refused);
        if (!ReadsBack(first, cut)) {
            out.report.push_back(
                "Nothing was cut: with what this screen would teach, its anchor does not read "
                "back at " +
                PointText(first.origin) +
                ". Put the layout's anchor on the screen's anchor, then teach again.");
            for (const std::string& line : refused) out.report.push_back("refused: " + line);
            return out;
        }
        out.look = std::move(cut);
        out.laidOutTaught = true;
        ++out.screensTaught;
        for (const std::string& line : taught) out.report.push_back("cut: " + line);
        for (const std::string& line : refused) out.report.push_back("refused: " + line);
    }

    // What shows at each element's place on the group's screens: a picture where it stands out from
    // what surrounds it, an empty place where it does not.
    const std::vector<ElementPictures> elements = ElementsOf(kind);
    const Bitmap laidOutScreen = screens.Screen(group[laidOut]);
    std::optional<Point> fill;
    if (kind == ScreenKind::EndOfGame) {
        for (const int id : {FillPicture, FillUnderPointer}) {
            if (!fill && layout.chosen.count(id) && layout.places.count(id)) fill = layout.places.at(id);
        }
    }
    const auto placeOf = [&](const ElementPictures& e) -> std::optional<Point> {
        // The Play button's fill is where the player put it, or nowhere known.
        if (kind == ScreenKind::EndOfGame) return fill;
        const auto place = layout.places.find(e.ids.front());
        return place == layout.places.end() ? std::nullopt : std::optional<Point>(place->second);
    };
    const auto litOn = [&](std::size_t s) {
        const std::optional<Point> pointer = screens.Pointer(s);
        return kind == ScreenKind::EndOfGame && pointer &&
               Inside(RectAround(layout.origin, PlayButtonReach), *pointer);
    };
    // Where the player pointed into an element's rectangle while a screen showed: a player points at
    // the button they are about to press. The place of its picture there; none where they did not.
    const auto pointedPlace = [&](std::size_t s, const ElementPictures& e) -> std::optional<Point> {
        const std::optional<Point> place = placeOf(e);
        if (!place) return std::nullopt;
        const Rect first = RectAround(layout.origin, ElementSpecOf(e.element).offsets);
        const Rect second = RectAround(layout.origin, YesSecondOffsets);
        for (const Point p : screens.Pointers(s)) {
            if (Inside(first, p)) return place;
            if (e.element == ScreenElement::Yes && Inside(second, p)) {
                // Centred there as at its first place.
                const Point off{place->x - (first.left + first.right) / 2,
                                place->y - (first.top + first.bottom) / 2};
                return Point{(second.left + second.right) / 2 + off.x,
                             (second.top + second.bottom) / 2 + off.y};
            }
        }
        return std::nullopt;
    };
    // What most of the screens on which the player did not point at an element show at its place, where
    // that is two screens or more: the place empty.
    std::map<ScreenElement, std::uint64_t> empty;
    {
        std::map<ScreenElement, std::map<std::uint64_t, std::size_t>> counts;
        for (const std::size_t s : group) {
            if (litOn(s)) continue;
            const Bitmap window = screens.Screen(s);
            for (const ElementPictures& e : elements) {
                const std::optional<Point> place = placeOf(e);
                if (place && !pointedPlace(s, e))
                    ++counts[e.element][BoxHash(window, *place, SizeOf(e.ids.front()))];
            }
        }
        for (const auto& [element, seen] : counts) {
            const auto most = std::max_element(
                seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
            if (most->second > 1) empty[element] = most->first;
        }
    }

    for (std::size_t n = 0; n < group.size(); ++n) {
        // The screen laid out too: what the player did not place on it may yet be new.
        TaughtScreen screen;
        screen.window = screens.Screen(group[n]);
        screen.screenKind = kind;
        screen.origin = layout.origin;
        screen.when = layout.when;
        const Look& known = out.look;

        const bool lit = litOn(group[n]);
        if (lit) {
            // Under the pointer the Play button has no edge: its fill locates the screen.
            if (!fill || known.pictures.count(FillUnderPointer)) continue;
            screen.origin = *fill;
            screen.places[FillUnderPointer] = *fill;
        } else {
            const int shown = ShownAnchor(screen.window, kind, layout.origin, known);
            const bool showsTaught = shown && known.pictures.count(shown) &&
                                     Matches(screen.window, known.pictures.at(shown), layout.origin);
            if (!showsTaught) {
                // A form of its anchor not taught yet, on the same screen; else another screen.
                const int anchor = NewAnchor(screen.window, kind, layout.origin, known);
                if (!anchor || !SurroundAlike(screen.window, laidOutScreen, kind, layout.origin)) {
                    out.others.push_back(group[n]);
                    continue;
                }
                screen.places[anchor] = layout.origin;
            }
        }
        if (!lit) {
            for (const ElementPictures& e : elements) {
                // A button is taught where the player pointed at it and a picture stands out all
                // round at its place, other than what most of the group shows there.
                const std::optional<Point> place = pointedPlace(group[n], e);
                if (!place) continue;
                const Size size = SizeOf(e.ids.front());
                const auto emptyHere = empty.find(e.element);
                if (emptyHere != empty.end() && *place == placeOf(e) &&
                    BoxHash(screen.window, *place, size) == emptyHere->second)
                    continue;
                if (!BoxStandsOutAllRound(screen.window, PictureBox(*place, size))) continue;
                if (std::any_of(e.ids.begin(), e.ids.end(), [&](int id) {
                        return known.pictures.count(id) &&
                               Matches(screen.window, known.pictures.at(id), *place);
                    }))
                    continue;
                const auto untaught = std::find_if(e.ids.begin(), e.ids.end(), [&](int id) {
                    // The fill under the pointer shows only under the pointer, and is taught there.
                    return !known.pictures.count(id) && id != FillUnderPointer;
                });
                if (untaught != e.ids.end()) screen.places[*untaught] = *place;
            }
            if (kind == ScreenKind::Board && !known.pictures.count(MarkerPicture)) {
                const Bitmap own = BuiltInTemplate(MarkerPicture);
                const Rect area = RectAround(layout.origin, MarkerAreaOffsets);
                const Rect centres{area.left + own.width / 2, area.top + own.height / 2,
                                   area.right - (own.width - 1) / 2, area.bottom - (own.height - 1) / 2};
                if (const std::optional<Point> marker = BestMatch(screen.window, own, centres)) {
                    if (Matches(screen.window, own, *marker)) screen.places[MarkerPicture] = *marker;
                }
            }
            screen.numbers = numbersOf(screen.window, known);
        }
        if (screen.places.empty() && screen.numbers.empty()) continue;

        std::vector<std::string> taught, refused;
        Look cut = out.look;
        TeachScreen(screen, cut, taught, refused);
        if (taught.empty()) {
            for (const std::string& line : refused)
                out.report.push_back("screen " + std::to_string(n + 1) + ": refused " + line);
            continue;
        }
        if (!ReadsBack(screen, cut)) {
            out.report.push_back("screen " + std::to_string(n + 1) +
                                 " of the group: nothing cut, its anchor would not read back at " +
                                 PointText(screen.origin));
            continue;
        }
        out.look = std::move(cut);
        ++out.screensTaught;
        for (const std::string& line : taught)
            out.report.push_back("screen " + std::to_string(n + 1) + ": cut " + line);
        for (const std::string& line : refused)
            out.report.push_back("screen " + std::to_string(n + 1) + ": refused " + line);
    }
    return out;
}
