/*
 * Reads the numbers on the game's screens as integers. The four named functions differ only in the
 * NumberReader they hand to ReadNumber, which has the caller's TextRecog read the text and
 * ParseNumber turn it into a value. Text without a digit gives 0, so callers can't tell it from a
 * shown 0.
 */
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/TextRecog.h"

std::int32_t TextRecog::ParseNumber(const std::string& text) {
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    // 64 bits leave room for the step before the cap: 2147483647 * 10 + 9 would overflow 32.
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        // More digits than a 32-bit number holds read as the largest one.
        value = std::min(value * 10 + (c - '0'), largest);
    }
    // Only a leading minus counts: "-12" gives -12, but "1-2" gives 12.
    if (!text.empty() && text.front() == '-') value = -value;
    return static_cast<std::int32_t>(value);
}

std::int32_t ReadNumber(const Sight& sight, TextRecog& recog, WindowId window, Point origin,
                        const NumberReader& reader) {
    // Init goes first, as ReadText is given neither the window, the origin nor the glyph set.
    recog.Init(window, origin.x, origin.y, reader.glyphSetId);
    const std::string text =
        recog.ReadText(sight, reader.offsets, reader.ink, reader.paper, false, reader.tolerance, 1, true);
    return TextRecog::ParseNumber(text);
}

std::int32_t ReadLayoutNumber(const Sight& sight, TextRecog& recog, WindowId window, Point origin) {
    return ReadNumber(sight, recog, window, origin, LayoutNumberReader);
}

std::int32_t ReadChoiceNumber(const Sight& sight, TextRecog& recog, WindowId window, Point origin) {
    return ReadNumber(sight, recog, window, origin, ChoiceNumberReader);
}

std::int32_t ReadTokens(const Sight& sight, TextRecog& recog, WindowId window, Point origin) {
    return ReadNumber(sight, recog, window, origin, TokensReader);
}

std::int32_t ReadScore(const Sight& sight, TextRecog& recog, WindowId window, Point origin) {
    return ReadNumber(sight, recog, window, origin, ScoreReader);
}
