#include "imaging/TemplateScan.h"

#include <bit>

#include "imaging/PixelTest.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Four neighbouring picture pixels tested against one template pixel at a time:
// one lane per candidate position, so four positions advance together.
#if defined(__SSE2__)
class Lanes4 {
public:
    explicit Lanes4(std::int32_t tolerance)
        : tolerance_(_mm_set1_epi8(static_cast<char>(tolerance))), channels_(_mm_set1_epi32(0x00FFFFFF)) {}

    // Bit k set when pixel p[k] is near the colour.
    int NearMask(const std::uint32_t* p, std::uint32_t colour) const {
        return _mm_movemask_ps(_mm_castsi128_ps(Near(p, colour)));
    }

    // Mismatch counts of four positions, x .. x + 3.
    struct Counts {
        __m128i value = _mm_setzero_si128();
    };
    void AddMisses(Counts& counts, const std::uint32_t* p, std::uint32_t colour) const {
        counts.value = _mm_add_epi32(counts.value, _mm_andnot_si128(Near(p, colour), _mm_set1_epi32(1)));
    }
    static int OverMask(const Counts& counts, std::int32_t budget) {
        return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(counts.value, _mm_set1_epi32(budget))));
    }

private:
    // All ones in the lanes whose pixel is near the colour.
    __m128i Near(const std::uint32_t* p, std::uint32_t colour) const {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ref = _mm_set1_epi32(static_cast<int>(colour));
        const __m128i diff =
            _mm_and_si128(_mm_or_si128(_mm_subs_epu8(pixels, ref), _mm_subs_epu8(ref, pixels)), channels_);
        const __m128i within = _mm_cmpeq_epi8(_mm_max_epu8(diff, tolerance_), tolerance_);
        return _mm_cmpeq_epi32(within, _mm_set1_epi32(-1));
    }

    __m128i tolerance_;
    __m128i channels_;
};
#else
class Lanes4 {
public:
    explicit Lanes4(std::int32_t tolerance) : tolerance_(tolerance) {}
    int NearMask(const std::uint32_t* p, std::uint32_t colour) const {
        int mask = 0;
        for (int k = 0; k < 4; ++k) mask |= PixelsNear(p[k], colour, tolerance_) ? 1 << k : 0;
        return mask;
    }
    struct Counts {
        std::int32_t value[4] = {};
    };
    void AddMisses(Counts& counts, const std::uint32_t* p, std::uint32_t colour) const {
        for (int k = 0; k < 4; ++k) counts.value[k] += PixelsNear(p[k], colour, tolerance_) ? 0 : 1;
    }
    static int OverMask(const Counts& counts, std::int32_t budget) {
        int mask = 0;
        for (int k = 0; k < 4; ++k) mask |= counts.value[k] > budget ? 1 << k : 0;
        return mask;
    }

private:
    std::int32_t tolerance_;
};
#endif

class Scanner {
public:
    Scanner(const Bitmap& picture, const Bitmap& templ, std::int32_t tolerance, std::int32_t budget)
        : picture_(picture),
          templ_(templ),
          tolerance_(tolerance),
          budget_(budget),
          lanes_(tolerance),
          lastX_(picture.width - templ.width) {}

    bool Find(Point& topLeft) const {
        const std::uint32_t first = templ_.At(0, 0);
        for (std::int32_t y = 0; y <= picture_.height - templ_.height; ++y) {
            const std::uint32_t* row = picture_.Row(y);
            for (std::int32_t x = 0; x <= lastX_;) {
                // Without a budget the template's first pixel must pass, so skip straight to where it does.
                if (budget_ == 0 && (x = NextNear(row, x, first)) > lastX_) break;
                if (x + 3 <= lastX_) {
                    if (const int hits = MatchMask4(x, y)) {
                        topLeft = {x + std::countr_zero(static_cast<unsigned>(hits)), y};
                        return true;
                    }
                    x += 4;
                } else {
                    if (MatchesAt(x, y)) {
                        topLeft = {x, y};
                        return true;
                    }
                    ++x;
                }
            }
        }
        return false;
    }

private:
    // The first x from `from` on (up to lastX_) whose pixel is near the colour; past lastX_ when none.
    std::int32_t NextNear(const std::uint32_t* row, std::int32_t from, std::uint32_t colour) const {
        for (; from + 3 <= lastX_; from += 4) {
            if (const int mask = lanes_.NearMask(row + from, colour))
                return from + std::countr_zero(static_cast<unsigned>(mask));
        }
        for (; from <= lastX_; ++from) {
            if (PixelsNear(row[from], colour, tolerance_)) return from;
        }
        return from;
    }

    // Bit k set when position (x + k, y) is within the budget.
    int MatchMask4(std::int32_t x, std::int32_t y) const {
        Lanes4::Counts counts;
        for (std::int32_t j = 0; j < templ_.height; ++j) {
            const std::uint32_t* p = picture_.Row(y + j) + x;
            const std::uint32_t* t = templ_.Row(j);
            for (std::int32_t i = 0; i < templ_.width; ++i) {
                lanes_.AddMisses(counts, p + i, t[i]);
                if (Lanes4::OverMask(counts, budget_) == 0xF) return 0;
            }
        }
        return ~Lanes4::OverMask(counts, budget_) & 0xF;
    }

    bool MatchesAt(std::int32_t x, std::int32_t y) const {
        std::int32_t misses = 0;
        for (std::int32_t j = 0; j < templ_.height; ++j) {
            const std::uint32_t* p = picture_.Row(y + j) + x;
            const std::uint32_t* t = templ_.Row(j);
            for (std::int32_t i = 0; i < templ_.width; ++i) {
                if (!PixelsNear(p[i], t[i], tolerance_) && ++misses > budget_) return false;
            }
        }
        return true;
    }

    const Bitmap& picture_;
    const Bitmap& templ_;
    std::int32_t tolerance_;
    std::int32_t budget_;
    Lanes4 lanes_;
    std::int32_t lastX_;
};
}  // namespace

bool ScanTemplate(const Bitmap& picture, const Bitmap& templ, std::int32_t tolerance, std::int32_t budget,
                  Point& topLeft) {
    if (!WellFormed(picture) || !WellFormed(templ)) return false;
    if (templ.width > picture.width || templ.height > picture.height) return false;
    if (budget < 0) budget = 0;
    if (tolerance < 0) {
        // No pixel can pass: only a budget covering the whole template lets the first position match.
        if (static_cast<std::int64_t>(templ.width) * templ.height > budget) return false;
        topLeft = {0, 0};
        return true;
    }
    if (tolerance > 255) tolerance = 255;
    return Scanner(picture, templ, tolerance, budget).Find(topLeft);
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
