// The template scan eight positions wide. This file alone is compiled with AVX2
// (see CMakeLists.txt), and ScanTemplate calls it only where the processor has it.
#if defined(__x86_64__) || defined(__i386__)
#include <cstdint>
#include <immintrin.h>

#include "imaging/ScanKernel.h"

namespace {
struct Avx2Lanes {
    static constexpr int Count = 8;
    using Counts = __m256i;
    static Counts Zero() { return _mm256_setzero_si256(); }
    // All ones in the lanes whose pixel passes.
    static __m256i Near(const std::uint32_t* p, std::uint32_t low, std::uint32_t span) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i below = _mm256_sub_epi8(pixels, _mm256_set1_epi32(static_cast<int>(low)));
        const __m256i over = _mm256_subs_epu8(below, _mm256_set1_epi32(static_cast<int>(span)));
        return _mm256_cmpeq_epi32(over, _mm256_setzero_si256());
    }
    static Counts AddHits(Counts hits, const std::uint32_t* p, std::uint32_t low, std::uint32_t span) {
        return _mm256_sub_epi32(hits, Near(p, low, span));
    }
    static int NearMask(const std::uint32_t* p, std::uint32_t low, std::uint32_t span) {
        return _mm256_movemask_ps(_mm256_castsi256_ps(Near(p, low, span)));
    }
    // Bit k set when lane k has at least `floor` hits.
    static int AtLeast(Counts hits, std::int32_t floor) {
        const __m256i below = _mm256_cmpgt_epi32(_mm256_set1_epi32(floor), hits);
        return ~_mm256_movemask_ps(_mm256_castsi256_ps(below)) & 0xFF;
    }

    // Thirty-two positions at a time on one channel: a miss count per byte lane.
    static constexpr int ByteCount = 32;
    using Misses = __m256i;
    static Misses NoMisses() { return _mm256_setzero_si256(); }
    static Misses AddMisses(Misses misses, const std::uint8_t* p, std::uint32_t low, std::uint32_t span) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i below = _mm256_sub_epi8(bytes, _mm256_set1_epi32(static_cast<int>(low)));
        const __m256i over = _mm256_subs_epu8(below, _mm256_set1_epi32(static_cast<int>(span)));
        return _mm256_adds_epu8(misses, _mm256_min_epu8(over, _mm256_set1_epi8(1)));
    }
    static bool AllAtLeast(Misses misses, std::uint8_t n) {
        const __m256i short_of = _mm256_subs_epu8(_mm256_set1_epi8(static_cast<char>(n)), misses);
        return _mm256_testz_si256(short_of, short_of);
    }
    // Bit k set when lane k has at most n misses.
    static std::uint32_t AtMost(Misses misses, std::uint8_t n) {
        const __m256i beyond = _mm256_subs_epu8(misses, _mm256_set1_epi8(static_cast<char>(n)));
        const __m256i within = _mm256_cmpeq_epi8(beyond, _mm256_setzero_si256());
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(within));
    }
};
}  // namespace

bool ScanTemplateAvx2(ScanJob& job) {
    return job.greenPlane ? BlockScan<Avx2Lanes>(job).FindLenient() : BlockScan<Avx2Lanes>(job).Find();
}
#endif
