/*
 * Gives the local time as text without spaces, as the space-separated look file needs, and
 * recognises the readers' glyph sets.
 */
#include "game/Look.h"

#include <ctime>

std::string TeachingTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool IsReaderGlyphSet(std::int32_t glyphSet) {
    return glyphSet == 2001 || glyphSet == 2003 || glyphSet == 2004 || glyphSet == 2005;
}
