// Template search over a browser-sized picture: ten 17 × 17 templates that are
// not in it, at tolerance 25, exact and lenient (10 %); the lenient search also on
// the plain SSE2 path alone, which processors without AVX2 take.
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "imaging/Search.h"
#include "imaging/TemplateScan.h"

namespace {

// Deterministic pseudo-random pixels: every channel independent.
Bitmap NoisePicture() {
    std::mt19937 rng(1);
    Bitmap b(960, 540);
    // The mask clears the top byte, so only the 24 colour bits vary from pixel to pixel.
    for (auto& p : b.pixels) p = rng() & 0x00FFFFFFu;
    return b;
}

// Something like a game screen: a gradient sky, flat panels and buttons with
// borders, and a faint grain, so that a template's first pixel often passes.
Bitmap GameLikePicture() {
    std::mt19937 rng(2);
    Bitmap b(960, 540);
    for (std::int32_t y = 0; y < b.height; ++y) {
        for (std::int32_t x = 0; x < b.width; ++x) {
            const auto grain = static_cast<std::uint8_t>(rng() % 6);
            // Grain is 0 to 5 and moves only the first channel, 20 to 25. The other two depend on
            // the row alone and stay within a byte: at y = 539 they are 40 + 89 = 129 and 120 +
            // 107 = 227.
            b.Set(x, y,
                  Rgb32(static_cast<std::uint8_t>(20 + grain), static_cast<std::uint8_t>(40 + y / 6),
                        static_cast<std::uint8_t>(120 + y / 5)));
        }
    }
    for (int panel = 0; panel < 40; ++panel) {
        // The order of the rng() calls fixes the picture: swapping or adding a draw changes every
        // later panel, and times taken before and after no longer compare.
        const std::int32_t x0 = static_cast<std::int32_t>(rng() % 900),
                           y0 = static_cast<std::int32_t>(rng() % 500);
        const std::int32_t w = 20 + static_cast<std::int32_t>(rng() % 120),
                           h = 10 + static_cast<std::int32_t>(rng() % 60);
        // Every third panel is white and draws no colour from rng().
        const std::uint32_t fill = (panel % 3 == 0) ? 0xFFFFFF : (rng() & 0x00FFFFFFu);
        for (std::int32_t y = y0; y < std::min(b.height, y0 + h); ++y) {
            for (std::int32_t x = x0; x < std::min(b.width, x0 + w); ++x) {
                // The edges are those of the whole panel, before clipping. One at x0 = 899 with w
                // = 139 would end at 1037, so it is cut at 959 and shows no right border.
                const bool border = y == y0 || x == x0 || y == y0 + h - 1 || x == x0 + w - 1;
                b.Set(x, y, border ? 0x202020 : fill);
            }
        }
    }
    return b;
}

// Nothing here ensures absence; it rests on 289 random pixels per template, and SearchTen reports
// an error if one is found.
std::vector<Bitmap> AbsentTemplates() {
    std::mt19937 rng(3);
    std::vector<Bitmap> templates;
    for (int k = 0; k < 10; ++k) {
        Bitmap t(17, 17);
        for (auto& p : t.pixels) p = rng() & 0x00FFFFFFu;
        templates.push_back(std::move(t));
    }
    return templates;
}

template <bool Lenient>
void SearchTen(benchmark::State& state, const Bitmap& picture, ScanPath path = ScanPath::Widest) {
    const std::vector<Bitmap> templates = AbsentTemplates();
    UseScanPath(path);
    constexpr std::int32_t tolerance = 25;
    // Kept from search to search, as a reading's sight keeps it.
    ScanScratch scratch;
    for (auto _ : state) {
        for (const Bitmap& templ : templates) {
            Point point;
            const bool found = Lenient ? MatchTemplateLenient(picture, templ, point, 10, tolerance, scratch)
                                       : MatchTemplate(picture, templ, point, tolerance, scratch);
            benchmark::DoNotOptimize(found);
            if (found) state.SkipWithError("an absent template was found");
        }
    }
    UseScanPath(ScanPath::Widest);
}

// Built on first use and kept, since a benchmark function may run several times; SearchTen
// receives the finished picture, so building it is never timed.
const Bitmap& Noise() {
    static const Bitmap picture = NoisePicture();
    return picture;
}
const Bitmap& GameLike() {
    static const Bitmap picture = GameLikePicture();
    return picture;
}

void BM_ExactTenAbsent_Noise(benchmark::State& state) { SearchTen<false>(state, Noise()); }
void BM_ExactTenAbsent_GameLike(benchmark::State& state) { SearchTen<false>(state, GameLike()); }
void BM_LenientTenAbsent_Noise(benchmark::State& state) { SearchTen<true>(state, Noise()); }
void BM_LenientTenAbsent_GameLike(benchmark::State& state) { SearchTen<true>(state, GameLike()); }
// Same picture and templates as BM_LenientTenAbsent_Noise, so the two differ only in the scan
// path.
void BM_LenientTenAbsent_Noise_Plain(benchmark::State& state) {
    SearchTen<true>(state, Noise(), ScanPath::Plain);
}

// Each reported time covers one pass over all ten templates, not a single search.
BENCHMARK(BM_ExactTenAbsent_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactTenAbsent_GameLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LenientTenAbsent_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LenientTenAbsent_GameLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LenientTenAbsent_Noise_Plain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
