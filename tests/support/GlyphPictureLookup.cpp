/*
 * Finds a glyph's picture by linear search; an entry with null rows ends the table.
 */
#include "support/GlyphPictures.h"

const GlyphPicture* FindGlyphPicture(int glyphSet, int height, char character) {
    for (const GlyphPicture* g = kGlyphPictures; g->rows; ++g) {
        if (g->glyphSet == glyphSet && g->height == height && g->character == character) return g;
    }
    return nullptr;
}
