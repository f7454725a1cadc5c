/*
 * Stamps taught parts with the local time and tells which glyph sets number readers use.
 */
#include "game/Look.h"

#include <ctime>

std::string TeachingTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A four-digit year gives 19 characters, inside 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool IsReaderGlyphSet(GlyphSetId glyphSet) {
    return glyphSet == GlyphSetId::Tokens || glyphSet == GlyphSetId::Score ||
           glyphSet == GlyphSetId::LayoutNumber || glyphSet == GlyphSetId::ChoiceNumber;
}
