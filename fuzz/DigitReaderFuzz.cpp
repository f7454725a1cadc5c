// The number readers over arbitrary pictures and rectangles: the four readers at
// any origin, ReadText with any rectangle, inks, tolerance and step, and single
// glyphs matched against any glyph set. Every text read is digits and '.' only.
#include <cstdlib>

#include "FuzzBytes.h"
#include "game/TextRecog.h"
#include "imaging/Colour.h"
#include "imaging/Search.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

// The readers' inks and papers, and colours just inside and just outside their tolerances.
const std::vector<std::uint32_t> Palette = {
    0xFBFBFC, 0xF6F6F7, 0xF5F5F6, 0x242323, 0x3D3C3C, 0x3E3C3C, 0x12486A, 0x174D6F,
    0x184D6F, 0x000000, 0xFFFFFF, 0xFF0000, 0x808080, 0xF0F0F0, 0x1234FE, 0xFBFBFB,
};
const std::vector<const NumberReader*> Readers = {&LayoutNumberReader, &ChoiceNumberReader, &TokensReader,
                                                  &ScoreReader};
const std::vector<std::int32_t> GlyphSets = {2001, 2003, 2004, 2005, 2000, 0, -1, 75};
const std::vector<std::int32_t> Depths = {32, 32, 32, 24, 8, 4, 1};

void CheckText(const std::string& text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.')) std::abort();
}

COLORREF Colour(FuzzBytes& in) { return ColourOfPixel(in.Pixel(Palette)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SimEventLoop loop;
    static SimDesktop desktop(loop);
    static Sight sight(desktop);

    FuzzBytes in(data, size);
    const int action = in.Int(0, 2);
    Bitmap picture = in.Picture(320, 96, Palette);
    picture.bitsPerPixel = in.Pick(Depths);
    const WindowId window = desktop.Root() + 1000;
    TextRecog recog;

    if (action == 0) {
        sight.Show(picture);
        const Point origin{in.Int(-300, 400), in.Int(-300, 400)};
        ReadNumber(sight, recog, window, origin, *in.Pick(Readers));
    } else if (action == 1) {
        sight.Show(picture);
        recog.Init(window, in.Int(-100, 300), in.Int(-100, 300), GlyphSetIdOf(in.Pick(GlyphSets)));
        const Rect offsets{in.Int(-300, 300), in.Int(-300, 300), in.Int(-300, 300), in.Int(-300, 300)};
        const COLORREF ink = Colour(in), paper = Colour(in);
        const std::int32_t tolerance = in.Int(-5, 300), step = in.Int(-3, 8);
        const std::string text =
            recog.ReadText(sight, offsets, ink, paper, false, tolerance, step, in.Bool());
        CheckText(text);
        TextRecog::ParseNumber(text);
    } else {
        recog.Init(window, 0, 0, GlyphSetIdOf(in.Pick(GlyphSets)));
        const char c = recog.RecognizeGlyph(picture, Colour(in), in.Bool());
        CheckText(std::string(1, c));
    }
    sight.Forget();
    return 0;
}
