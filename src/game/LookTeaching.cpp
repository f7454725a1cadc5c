#include "game/LookTeaching.h"

#include <algorithm>

#include "game/GlyphCode.h"
#include "game/LookPictures.h"
#include "game/ScreenElements.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"

namespace {
constexpr std::int32_t BoardScreenKind = 1;
constexpr std::int32_t EndOfGameScreenKind = 4;
constexpr std::size_t YesElement = 6;

const std::vector<NamedReader> Readers = {
    {"choice", BoardScreenKind, &ChoiceNumberReader},
    {"layout", BoardScreenKind, &LayoutNumberReader},
    {"score", EndOfGameScreenKind, &ScoreReader},
    {"tokens", EndOfGameScreenKind, &TokensReader},
};

std::string PointText(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

std::string RectText(const Rect& r) {
    return PointText({r.left, r.top}) + " to " + PointText({r.right, r.bottom});
}

// Where the reader looks for the picture; YES has a second place, looked at when the first is empty.
std::vector<Rect> SearchRects(const LookPicture& picture, Point origin, Size window, Size size) {
    std::vector<Rect> rects{PictureSearchRect(picture, origin, window, size)};
    if (picture.role == PictureRole::Element && picture.element == static_cast<std::int32_t>(YesElement))
        rects.push_back(RectAround(origin, ElementSixSecondOffsets));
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

void TeachNumber(const TaughtScreen& screen, const NamedReader& named, const std::string& digits, Look& look,
                 std::vector<std::string>& taught, std::vector<std::string>& refused) {
    const std::string name = std::string("the ") + named.name;
    if (!OnlyDigits(digits)) {
        refused.push_back(name + " is given as \"" + digits + "\", which is not 1 to 10 digits");
        return;
    }
    const NumberReader& reader = *named.reader;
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
        std::to_string(reader.glyphSetId) + ", " + std::to_string(added) + " new" +
        (replaced ? ", " + std::to_string(replaced) + " of other digits replaced" : std::string()));
}
}  // namespace

const std::vector<NamedReader>& NamedReaders() { return Readers; }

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
        refused.push_back("screen " + std::to_string(screen.screenKind) + " is none of the game's six");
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
