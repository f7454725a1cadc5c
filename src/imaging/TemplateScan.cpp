#include "imaging/TemplateScan.h"

#include <vector>

#include "imaging/PixelTest.h"
#include "imaging/ScanKernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
// The same scan eight lanes wide; only called where the processor has AVX2.
bool ScanTemplateAvx2(ScanJob& job);
#endif

namespace {
#if defined(__SSE2__)
// Four positions at a time: every x86-64 processor has SSE2.
struct PlainLanes {
    static constexpr int Count = 4;
    using Counts = __m128i;
    static Counts Zero() { return _mm_setzero_si128(); }
    // All ones in the lanes whose pixel passes.
    static __m128i Near(const std::uint32_t* p, std::uint32_t low, std::uint32_t span) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // The first subtraction wraps, so a channel below low turns large; the saturating one then
        // leaves 0 only within span. With low 90 and span 20, a channel of 100 gives 10 and leaves
        // 0, while 80 gives 246 and leaves 226.
        const __m128i over = _mm_subs_epu8(_mm_sub_epi8(pixels, _mm_set1_epi32(static_cast<int>(low))),
                                           _mm_set1_epi32(static_cast<int>(span)));
        return _mm_cmpeq_epi32(over, _mm_setzero_si128());
    }
    static Counts AddHits(Counts hits, const std::uint32_t* p, std::uint32_t low, std::uint32_t span) {
        // A passing lane is all ones, which is -1, so subtracting it adds one hit.
        return _mm_sub_epi32(hits, Near(p, low, span));
    }
    static int NearMask(const std::uint32_t* p, std::uint32_t low, std::uint32_t span) {
        return _mm_movemask_ps(_mm_castsi128_ps(Near(p, low, span)));
    }
    // Bit k set when lane k has at least `floor` hits.
    static int AtLeast(Counts hits, std::int32_t floor) {
        const __m128i below = _mm_cmpgt_epi32(_mm_set1_epi32(floor), hits);
        // Inverting the "below" mask also sets the bits above the four lanes; 0xF clears them, or
        // BlockScan would see positions that do not exist.
        return ~_mm_movemask_ps(_mm_castsi128_ps(below)) & 0xF;
    }

    // Sixteen positions at a time on one channel: a miss count per byte lane.
    static constexpr int ByteCount = 16;
    using Misses = __m128i;
    static Misses NoMisses() { return _mm_setzero_si128(); }
    static Misses AddMisses(Misses misses, const std::uint8_t* p, std::uint32_t low, std::uint32_t span) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i over = _mm_subs_epu8(_mm_sub_epi8(bytes, _mm_set1_epi32(static_cast<int>(low))),
                                           _mm_set1_epi32(static_cast<int>(span)));
        // The minimum turns any excess into a single miss. The saturating addition holds a count
        // at 255, where wrapping to 0 would bring a rejected position back.
        return _mm_adds_epu8(misses, _mm_min_epu8(over, _mm_set1_epi8(1)));
    }
    static bool AllAtLeast(Misses misses, std::uint8_t n) {
        // SSE2 orders bytes only as signed, so the unsigned test is made by subtraction: n minus
        // misses saturates to 0 exactly where misses has reached n.
        const __m128i short_of = _mm_subs_epu8(_mm_set1_epi8(static_cast<char>(n)), misses);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(short_of, _mm_setzero_si128())) == 0xFFFF;
    }
    // Bit k set when lane k has at most n misses.
    static std::uint32_t AtMost(Misses misses, std::uint8_t n) {
        const __m128i beyond = _mm_subs_epu8(misses, _mm_set1_epi8(static_cast<char>(n)));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, _mm_setzero_si128())));
    }
};
#else
// The same lane operations in plain C++ for builds without SSE2. A byte block covers four
// positions here instead of sixteen, which changes the stride of FindLenient but not its answer.
struct PlainLanes {
    static constexpr int Count = 4;
    struct Counts {
        std::int32_t value[4];
    };
    static Counts Zero() { return {}; }
    static Counts AddHits(Counts hits, const std::uint32_t* p, std::uint32_t low, std::uint32_t span) {
        for (int k = 0; k < 4; ++k) hits.value[k] += NearOne(p[k], low, span) ? 1 : 0;
        return hits;
    }
    static int NearMask(const std::uint32_t* p, std::uint32_t low, std::uint32_t span) {
        int mask = 0;
        for (int k = 0; k < 4; ++k) mask |= NearOne(p[k], low, span) ? 1 << k : 0;
        return mask;
    }
    static int AtLeast(Counts hits, std::int32_t floor) {
        int mask = 0;
        for (int k = 0; k < 4; ++k) mask |= hits.value[k] >= floor ? 1 << k : 0;
        return mask;
    }

    static constexpr int ByteCount = 4;
    struct Misses {
        std::uint8_t value[4];
    };
    static Misses NoMisses() { return {}; }
    static Misses AddMisses(Misses misses, const std::uint8_t* p, std::uint32_t low, std::uint32_t span) {
        for (int k = 0; k < 4; ++k) {
            // The green bound repeats one byte four times, so its bottom byte is enough.
            const auto d = static_cast<std::uint8_t>(p[k] - static_cast<std::uint8_t>(low));
            if (d > static_cast<std::uint8_t>(span) && misses.value[k] < 255) ++misses.value[k];
        }
        return misses;
    }
    static bool AllAtLeast(Misses misses, std::uint8_t n) {
        for (int k = 0; k < 4; ++k) {
            if (misses.value[k] < n) return false;
        }
        return true;
    }
    static std::uint32_t AtMost(Misses misses, std::uint8_t n) {
        std::uint32_t mask = 0;
        for (int k = 0; k < 4; ++k) mask |= misses.value[k] <= n ? 1u << k : 0u;
        return mask;
    }
};
#endif

using WideScan = bool (*)(ScanJob&);

// The widest scan this processor runs; null when the plain one is all.
WideScan WidestOfProcessor() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return ScanTemplateAvx2;
#endif
    return nullptr;
}

// Which scan runs. One for the process, as the processor is: asked of it once, and the plain
// path is chosen only by tests and benchmarks.
struct ScanChoice {
    WideScan widest;
    ScanPath path = ScanPath::Widest;
};
ScanChoice& Choice() {
    static ScanChoice choice{WidestOfProcessor()};
    return choice;
}

void Offsets(const Bitmap& templ, std::int32_t pictureWidth, std::vector<std::ptrdiff_t>& offsets) {
    offsets.resize(templ.pixels.size());
    std::size_t k = 0;
    for (std::int32_t j = 0; j < templ.height; ++j) {
        // The offsets depend on the picture's width, so they are rebuilt for each search. In a
        // picture 100 wide, template pixel (2, 3) lies 302 pixels past the position's own.
        for (std::int32_t i = 0; i < templ.width; ++i) offsets[k++] = std::ptrdiff_t{j} * pictureWidth + i;
    }
}

// Each template pixel's bounds under the tolerance (see ScanKernel.h), and its green ones.
void Bounds(const Bitmap& templ, std::int32_t tolerance, ScanScratch& s) {
    const std::size_t n = templ.pixels.size();
    s.low.resize(n);
    s.span.resize(n);
    s.greenLow.resize(n);
    s.greenSpan.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::uint32_t low = 0, span = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::int32_t c = static_cast<std::int32_t>((templ.pixels[k] >> shift) & 0xFF);
            const std::int32_t from = c - tolerance < 0 ? 0 : c - tolerance;
            const std::int32_t to = c + tolerance > 255 ? 255 : c + tolerance;
            low |= static_cast<std::uint32_t>(from) << shift;
            span |= static_cast<std::uint32_t>(to - from) << shift;
        }
        s.low[k] = low;
        s.span[k] = span;
        s.greenLow[k] = ((low >> 8) & 0xFF) * 0x01010101u;
        s.greenSpan[k] = ((span >> 8) & 0xFF) * 0x01010101u;
    }
}

void GreenPlane(const Bitmap& picture, std::vector<std::uint8_t>& plane) {
    plane.resize(picture.pixels.size());
    const std::uint32_t* from = picture.pixels.data();
    std::uint8_t* to = plane.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: each green byte moved to the bottom of its lane, then packed.
    const auto green = [from](std::size_t at) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        // The left shift pushes out the two bytes above green and the right shift the one below.
        // What remains is 0 to 255, which both packing steps carry through unchanged.
        return _mm_srli_epi32(_mm_slli_epi32(p, 16), 24);
    };
    for (; i + 16 <= plane.size(); i += 16) {
        const __m128i low = _mm_packs_epi32(green(i), green(i + 4));
        const __m128i high = _mm_packs_epi32(green(i + 8), green(i + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
    }
#endif
    // Takes the last pixels that do not fill a block of sixteen, or the whole picture without
    // SSE2.
    for (; i < plane.size(); ++i) to[i] = static_cast<std::uint8_t>(from[i] >> 8);
}

// The green filter pays for its plane only where a lenient search has many positions.
bool WorthAGreenPlane(const Bitmap& picture, const Bitmap& templ, std::int32_t budget) {
    // Neither factor can be below 1, as ScanTemplate has already refused a template larger than
    // the picture.
    const std::int64_t positions =
        static_cast<std::int64_t>(picture.width - templ.width + 1) * (picture.height - templ.height + 1);
    // The misses are counted in bytes: at a budget of 255, budget + 1 would wrap to 0 and
    // GreenWithin would reject every block. A budget of 0 is left to Find, which skips along the
    // row by the template's first pixel.
    return budget >= 1 && budget <= 254 && positions >= 4096;
}
}  // namespace

void UseScanPath(ScanPath path) { Choice().path = path; }

bool WideScanAvailable() { return Choice().widest != nullptr; }

bool ScanTemplate(const Bitmap& picture, const Bitmap& templ, std::int32_t tolerance, std::int32_t budget,
                  Point& topLeft, ScanScratch& scratch) {
    if (!WellFormed(picture) || !WellFormed(templ)) return false;
    if (templ.width > picture.width || templ.height > picture.height) return false;
    if (budget < 0) budget = 0;
    const std::int64_t pixels = static_cast<std::int64_t>(templ.width) * templ.height;
    // A budget covering the whole template lets the first position match whatever it shows;
    // with a negative tolerance no pixel passes, so nothing less will do.
    if (pixels <= budget) {
        topLeft = {0, 0};
        return true;
    }
    if (tolerance < 0) return false;
    if (tolerance > 255) tolerance = 255;

    Bounds(templ, tolerance, scratch);
    Offsets(templ, picture.width, scratch.offsets);
    const bool green = WorthAGreenPlane(picture, templ, budget);
    if (green) GreenPlane(picture, scratch.greenPlane);
    ScanJob job{picture.pixels.data(),
                picture.width,
                picture.height,
                scratch.low.data(),
                scratch.span.data(),
                scratch.offsets.data(),
                green ? scratch.greenPlane.data() : nullptr,
                scratch.greenLow.data(),
                scratch.greenSpan.data(),
                templ.width,
                templ.height,
                budget,
                0,
                0};
    bool found = false;
    const ScanChoice& choice = Choice();
    if (choice.path == ScanPath::Widest && choice.widest) {
        found = choice.widest(job);
    } else {
        found = green ? BlockScan<PlainLanes>(job).FindLenient() : BlockScan<PlainLanes>(job).Find();
    }
    if (found) topLeft = {job.foundX, job.foundY};
    return found;
}

bool ScanTemplatePaletted(const CxImage& picture, const CxImage& templ, Point& topLeft) {
    const std::int32_t W = picture.Width(), H = picture.Height();
    const std::int32_t w = templ.Width(), h = templ.Height();
    if (!picture.Block() || !templ.Block() || w > W || h > H) return false;
    for (std::int32_t y = 0; y <= H - h; ++y) {
        for (std::int32_t x = 0; x <= W - w; ++x) {
            bool same = true;
            for (std::int32_t j = 0; j < h && same; ++j) {
                for (std::int32_t i = 0; i < w && same; ++i) {
                    // Row indices run against y and j, so topLeft counts rows from the highest
                    // index. With H = 100, h = 10 and y = j = 0, template row 9 meets picture row
                    // 99. The first difference ends both inner loops.
                    same =
                        SameColour(templ.PixelColor(i, h - 1 - j), picture.PixelColor(x + i, H - 1 - y - j));
                }
            }
            if (same) {
                topLeft = {x, y};
                return true;
            }
        }
    }
    return false;
}
