// Counting and locating pixels of a colour.
#include <algorithm>

#include "imaging/CxImage.h"
#include "imaging/PixelTest.h"
#include "imaging/Search.h"

namespace {
// An RGBQUAD lists blue first while a COLORREF keeps red in its low byte, so pure red, 0x000000FF,
// becomes {0, 0, 255, 0}.
RGBQUAD QuadOf(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// Reads top-down coordinates out of the bottom-up image.
class TopDown {
public:
    explicit TopDown(const CxImage& image) : image_(image) {}
    // In a picture 10 rows high, y = 0 reads stored row 9. PixelColor answers a point outside the
    // picture with stored pixel (0, 0), so callers must stay in range or risk a false match.
    RGBQUAD At(std::int32_t x, std::int32_t y) const { return image_.PixelColor(x, image_.Height() - 1 - y); }

private:
    const CxImage& image_;
};
}  // namespace

std::int32_t CountColourInBitmap(const Bitmap& bitmap, COLORREF colour, std::int32_t tolerance) {
    CxImage image;
    // A bitmap that can't be converted counts as 0, the same answer as no match.
    if (!image.CreateFromBitmap(bitmap)) return 0;
    const RGBQUAD reference = QuadOf(colour);
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        for (std::int32_t x = 0; x < image.Width(); ++x)
            count += QuadsNear(image.PixelColor(x, y), reference, tolerance);
    }
    return count;
}

std::int32_t CountColourInWindow(const Sight& sight, WindowId window, COLORREF colour, std::int32_t l,
                                 std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t tolerance) {
    return CountColourInBitmap(CaptureRegion(sight, window, l, t, r, b), colour, tolerance);
}

bool FindColourInBitmap(const Bitmap& bitmap, COLORREF colour, Point& point, std::int32_t l, std::int32_t t,
                        std::int32_t r, std::int32_t b, std::int32_t mode, std::int32_t direction,
                        bool inclusive, std::int32_t tolerance) {
    CxImage image;
    if (!image.CreateFromBitmap(bitmap)) return false;
    const std::int32_t W = image.Width(), H = image.Height();
    // Both ends become exclusive, in 64 bits so that adding 1 to the largest int32 can't overflow.
    const std::int64_t right = std::int64_t{r} + (inclusive ? 1 : 0);
    const std::int64_t bottom = std::int64_t{b} + (inclusive ? 1 : 0);
    // A rectangle reaching left of or above the picture starts at its edge.
    const std::int32_t x0 = std::clamp(l, 0, W), y0 = std::clamp(t, 0, H);
    const auto x1 = static_cast<std::int32_t>(std::min<std::int64_t>(right, W));
    const auto y1 = static_cast<std::int32_t>(std::min<std::int64_t>(bottom, H));
    // Returning up to here leaves the caller's point as it was; a later miss leaves it at {-1,
    // -1}.
    if (x0 == W || y0 == H) return false;

    point = {-1, -1};
    const TopDown pixels(image);
    const RGBQUAD reference = QuadOf(colour);
    // A paletted image is matched at tolerance 0 whatever the caller passed; its colours are table
    // entries, which may already differ from the bitmap's.
    const std::int32_t near = image.IsPaletted() ? 0 : tolerance;
    auto hit = [&](std::int32_t x, std::int32_t y) {
        if (!QuadsNear(pixels.At(x, y), reference, near)) return false;
        point = {x, y};
        return true;
    };
    // Columns (mode 0) or rows (mode 1) from the chosen side; within one, the first hit from the top or left.
    if (mode == 0 && (direction == 0 || direction == 1)) {
        // With x0 = 2 and x1 = 6, direction 0 visits columns 2 to 5 and direction 1 visits 5 down
        // to 2; an x1 of 1 would give no columns.
        for (std::int32_t i = 0; i < x1 - x0; ++i) {
            const std::int32_t x = direction == 0 ? x0 + i : x1 - 1 - i;
            for (std::int32_t y = y0; y < y1; ++y) {
                if (hit(x, y)) return true;
            }
        }
    } else if (mode == 1 && (direction == 0 || direction == 1)) {
        for (std::int32_t i = 0; i < y1 - y0; ++i) {
            const std::int32_t y = direction == 0 ? y0 + i : y1 - 1 - i;
            for (std::int32_t x = x0; x < x1; ++x) {
                if (hit(x, y)) return true;
            }
        }
    }
    // Any other mode or direction searches nothing and ends here too.
    return false;
}
