#include "game/LookNeeds.h"

#include <algorithm>

#include "discovery/Anchors.h"
#include "game/GlyphSets.h"
#include "game/LookPictures.h"
#include "game/LookTeaching.h"
#include "game/TextRecog.h"

namespace {
bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The digits the built-in set of a reader reads, each once, ascending.
std::string DigitsOf(GlyphSetId glyphSet) {
    std::string digits;
    if (const GlyphSet* set = FindBuiltInGlyphSet(glyphSet)) {
        for (const GlyphModel& m : set->models) {
            if (m.character >= '0' && m.character <= '9' && digits.find(m.character) == std::string::npos)
                digits += m.character;
        }
    }
    std::sort(digits.begin(), digits.end());
    return digits;
}
}  // namespace

bool IsBuiltInLook(const Look& look) { return look.pictures.empty(); }

std::vector<ScreenNeeds> LookNeeds(const Look& look) {
    const bool builtIn = IsBuiltInLook(look);
    std::vector<ScreenNeeds> all;
    for (const ScreenKind kind : ScreenKinds) {
        ScreenNeeds needs;
        needs.screenKind = kind;
        needs.anchors = AnchorTemplatesOf(kind);
        // The home icon only fits the page; recognising and reading a screen go without it.
        for (const LookPicture& p : PicturesOfScreen(kind)) {
            if (p.role != PictureRole::HomeIcon && !Has(needs.anchors, p.id)) needs.pictures.push_back(p.id);
        }
        for (const NamedReader& n : NamedReaders()) {
            if (n.screenKind == kind) needs.digits[n.reader.glyphSetId] = DigitsOf(n.reader.glyphSetId);
        }
        if (!builtIn) {
            for (const int id : needs.anchors) {
                if (!look.pictures.count(id)) needs.missingAnchors.push_back(id);
            }
            for (const int id : needs.pictures) {
                if (!look.pictures.count(id)) needs.missingPictures.push_back(id);
            }
            for (const auto& [set, digits] : needs.digits) {
                std::string missing;
                for (const char c : digits) {
                    const bool taught = std::any_of(
                        look.digits.begin(), look.digits.end(),
                        [&](const LookDigit& d) { return d.glyphSet == set && d.character == c; });
                    if (!taught) missing += c;
                }
                if (!missing.empty()) needs.missingDigits[set] = missing;
            }
        }
        all.push_back(std::move(needs));
    }
    return all;
}

std::vector<ScreenKind> UnrecognisedScreens(const Look& look) {
    std::vector<ScreenKind> kinds;
    for (const ScreenNeeds& needs : LookNeeds(look)) {
        if (!needs.Recognised()) kinds.push_back(needs.screenKind);
    }
    return kinds;
}
