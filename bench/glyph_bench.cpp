// Recognising one glyph against the models of its set, for each of the four sets.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "fixtures/GlyphPictures.h"
#include "game/TextRecog.h"

namespace {
constexpr COLORREF Ink = RGB(0, 0, 0);
constexpr COLORREF Paper = RGB(255, 255, 255);

// The digit picture with one paper column either side, as the reader cuts a glyph.
Bitmap GlyphOf(const GlyphPicture& g) {
    Bitmap b(g.width + 2, g.height, PixelOfColour(Paper));
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (g.rows[y * g.width + x] == '#') b.Set(x + 1, y, PixelOfColour(Ink));
        }
    }
    return b;
}

void RecognizeGlyphOfSet(benchmark::State& state) {
    const auto setId = static_cast<int>(state.range(0));
    const GlyphPicture* picture = nullptr;
    for (const GlyphPicture* g = GlyphPictureTable; g->rows && !picture; ++g) {
        if (g->glyphSet == setId) picture = g;
    }
    if (!picture) {
        state.SkipWithError("no picture of this set");
        return;
    }
    const Bitmap glyph = GlyphOf(*picture);
    TextRecog recog;
    recog.Init(NoWindow, 0, 0, GlyphSetIdOf(setId));
    for (auto _ : state) benchmark::DoNotOptimize(recog.RecognizeGlyph(glyph, Paper, false));
}
BENCHMARK(RecognizeGlyphOfSet)->Arg(2001)->Arg(2003)->Arg(2004)->Arg(2005);
}  // namespace

BENCHMARK_MAIN();
