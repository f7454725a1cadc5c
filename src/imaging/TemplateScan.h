#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/CxImage.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// The template scan: positions row by row from the top, left to right within a
// row; the first position where at most `budget` template pixels fail the pixel
// test is the match. Answers its top-left corner.

// What a scan works from: kept by whoever searches, from scan to scan, so that repeated searches
// allocate nothing. Each scan fills it anew; one scan at a time may use it.
struct ScanScratch {
    std::vector<std::uint32_t> low, span, greenLow, greenSpan;
    std::vector<std::ptrdiff_t> offsets;
    std::vector<std::uint8_t> greenPlane;
};

// On the 32-bit pixels directly; same answers as the scan over 24-bit CxImages.
bool ScanTemplate(const Bitmap& picture, const Bitmap& templ, std::int32_t tolerance, std::int32_t budget,
                  Point& topLeft, ScanScratch& scratch);
// Paletted images: exact colour equality, first differing pixel abandons the position.
bool ScanTemplatePaletted(const CxImage& picture, const CxImage& templ, Point& topLeft);

// Which processor extensions ScanTemplate may use: the widest the processor has
// (AVX2, checked at run time), or only the plain SSE2 path that every x86-64
// processor has. Both give the same answers; tests hold them to that.
enum class ScanPath { Widest, Plain };
void UseScanPath(ScanPath path);
// Whether this processor has a path wider than the plain one.
bool WideScanAvailable();
