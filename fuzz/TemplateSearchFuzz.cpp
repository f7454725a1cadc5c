// The template search with arbitrary pictures, templates, tolerances and
// rectangles. Besides not crashing, every answer of the fast search must be the
// one a plain scan gives: positions row by row, the first within the budget wins.
#include <cstdlib>

#include "FuzzBytes.h"
#include "imaging/Colour.h"
#include "imaging/Search.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

// Two pairs of greys, 0x808080 with 0x818181 and 0x999999 with 0x9A9A9A, differ by one in each
// channel: a tolerance of 0 tells them apart and a tolerance of 1 does not.
const std::vector<std::uint32_t> Palette = {0x000000, 0xFFFFFF, 0x808080, 0x818181, 0x999999,
                                            0x9A9A9A, 0xFF0000, 0x00FF00, 0xFFFF00, 0x123456};
const std::vector<int> TemplateIds = {157, 166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 177,
                                      178, 179, 180, 181, 182, 183, 184, 187, 188, 189, 190, 191,
                                      192, 193, 194, 195, 988, 996, 997, 998, 0,   -1,  999};
// CompareSearches stops before its comparison at 8 bits or fewer, so the deeper formats hold four
// of the seven places.
const std::vector<std::int32_t> Depths = {32, 32, 32, 24, 8, 4, 1};

// Each channel is judged separately and the limit is inclusive. With a negative tolerance even
// equal pixels differ, because no distance is below zero.
bool Near(std::uint32_t a, std::uint32_t b, std::int32_t tolerance) {
    return std::abs(Red32(a) - Red32(b)) <= tolerance && std::abs(Green32(a) - Green32(b)) <= tolerance &&
           std::abs(Blue32(a) - Blue32(b)) <= tolerance;
}

// The reference answer, kept simple on purpose: it counts every miss at a position before judging
// it. On failure `point` keeps what the caller put there, and CompareSearches relies on that.
bool PlainScan(const Bitmap& picture, const Bitmap& templ, std::int32_t tolerance, std::int32_t budget,
               Point& point) {
    if (templ.width > picture.width || templ.height > picture.height) return false;
    // The last position is included: a template 12 high in a picture 48 high is tried at y = 0 to
    // 36.
    for (std::int32_t y = 0; y + templ.height <= picture.height; ++y) {
        for (std::int32_t x = 0; x + templ.width <= picture.width; ++x) {
            std::int32_t misses = 0;
            for (std::int32_t j = 0; j < templ.height; ++j)
                for (std::int32_t i = 0; i < templ.width; ++i)
                    misses += !Near(picture.At(x + i, y + j), templ.At(i, j), tolerance);
            if (misses <= budget) {
                // The answer is the template's centre, halves rounded down: a template 5 wide
                // found at x = 10 gives 12.
                point = {x + templ.width / 2, y + templ.height / 2};
                return true;
            }
        }
    }
    return false;
}

// Copies of the template, some pixels changed, so that matches and near misses are common.
void Plant(FuzzBytes& in, Bitmap& picture, const Bitmap& templ) {
    // Without this test the upper limits of the random positions below would be negative.
    if (templ.width > picture.width || templ.height > picture.height) return;
    for (int copies = in.Int(0, 2); copies > 0; --copies) {
        const std::int32_t x0 = in.Int(0, picture.width - templ.width);
        const std::int32_t y0 = in.Int(0, picture.height - templ.height);
        for (std::int32_t j = 0; j < templ.height; ++j)
            for (std::int32_t i = 0; i < templ.width; ++i) picture.Set(x0 + i, y0 + j, templ.At(i, j));
        // The changed pixels fall anywhere in the picture, so a copy may stay exact or gain a few
        // misses.
        for (int changes = in.Int(0, 3); changes > 0; --changes)
            picture.Set(in.Int(0, picture.width - 1), in.Int(0, picture.height - 1), in.Pixel(Palette));
    }
}

// Aborting ends the process, which the fuzzer reports as a crash together with the input; unlike
// assert, it also works in builds with NDEBUG.
void Check(bool ok) {
    if (!ok) std::abort();
}

void CompareSearches(Sight& sight, FuzzBytes& in, const Bitmap& picture, const Bitmap& templ) {
    // The range runs past 0 and 100 so that LenientBudget also meets percentages that make no
    // sense.
    const std::int32_t percent = in.Int(-20, 130);
    const bool exact = in.Bool();
    // Both points start at a place PlainScan can never answer, as its centres are not negative. A
    // failed search must leave that value alone.
    Point fast{-7, -7}, plain{-7, -7};
    const bool found = exact ? MatchTemplate(picture, templ, fast, sight.tolerance)
                             : MatchTemplateLenient(picture, templ, fast, percent, sight.tolerance);
    // A picture whose pixel count contradicts its size must give no match, and it returns here so
    // that PlainScan never reads it.
    if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        Check(!found);
        return;
    }
    if (picture.bitsPerPixel <= 8 || templ.bitsPerPixel <= 8) return;  // colours reduced to a table
    const std::int32_t budget = exact ? 0 : LenientBudget(percent, templ.width, templ.height);
    Check(found == PlainScan(picture, templ, sight.tolerance, budget, plain));
    // This also holds when neither search found anything: both points must then still be -7, -7.
    Check(fast.x == plain.x && fast.y == plain.y);
}

void SearchInWindow(Sight& sight, FuzzBytes& in, WindowId window) {
    const int id = in.Pick(TemplateIds);
    const std::int32_t l = in.Int(-40, 120), t = in.Int(-40, 120), r = in.Int(-40, 160), b = in.Int(-40, 160);
    const std::int32_t percent = in.Int(0, 30);
    Point point{-7, -7};
    if (!FindTemplateInWindowLenient(sight, window, id, l, t, r, b, point, percent)) {
        Check(point.x == -7 && point.y == -7);
        return;
    }
    const Bitmap& templ = sight.Template(id);
    Check(point.x >= l + templ.width / 2 && point.x <= r - (templ.width - 1) / 2);
    Check(point.y >= t + templ.height / 2 && point.y <= b - (templ.height - 1) / 2);
}

void FindColour(Sight& sight, FuzzBytes& in, const Bitmap& picture) {
    const COLORREF colour = ColourOfPixel(in.Pixel(Palette));
    const std::int32_t l = in.Int(-5, 50), t = in.Int(-5, 50), r = in.Int(-5, 50), b = in.Int(-5, 50);
    const std::int32_t mode = in.Int(-1, 2), direction = in.Int(-1, 2);
    Point point{-7, -7};
    if (FindColourInBitmap(picture, colour, point, l, t, r, b, mode, direction, in.Bool(), sight.tolerance))
        Check(picture.Contains(point.x, point.y));
}

// Every occurrence, as the board reading finds its markers: each hit is outlined so the next search moves on.
void FindAll(Sight& sight, FuzzBytes& in, Bitmap picture) {
    const int id = in.Pick(TemplateIds);
    Point point{};
    // The limit of 64 ends the loop even if an outline leaves its match in place and the same hit
    // keeps coming back.
    for (int hits = 0; hits < 64 && FindTemplateInBitmap(sight, picture, id, point); ++hits)
        OutlineInBitmap(picture, point.x - 2, point.y - 2, point.x + 2, point.y + 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // These three are built at the first input and kept for later ones, in this order because each
    // takes the one before it. Whatever an input changes in them must be undone before returning.
    static SimEventLoop loop;
    static SimDesktop desktop(loop);
    static Sight sight(desktop);

    FuzzBytes in(data, size);
    const int action = in.Int(0, 3);
    Bitmap picture = in.Picture(48, 48, Palette);
    Bitmap templ = in.Picture(12, 12, Palette);
    Plant(in, picture, templ);
    picture.bitsPerPixel = in.Pick(Depths);
    templ.bitsPerPixel = in.Pick(Depths);
    // The cut comes after Plant, which needs the full picture to draw on.
    if (in.Int(0, 15) == 0) picture.pixels.resize(picture.pixels.size() / 2);  // not what its size says
    sight.tolerance = in.Int(-3, 300);

    switch (action) {
    case 0: CompareSearches(sight, in, picture, templ); break;
    case 1:
        sight.Show(picture);
        SearchInWindow(sight, in, desktop.Root() + 1000);
        sight.Forget();
        break;
    case 2: FindColour(sight, in, picture); break;
    default: FindAll(sight, in, picture); break;
    }
    // `sight` outlives this input, so its tolerance must not carry over to the next.
    sight.tolerance = 0;
    return 0;
}
