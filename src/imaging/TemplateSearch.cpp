#include <algorithm>

#include "imaging/CxImage.h"
#include "imaging/PixelTest.h"
#include "imaging/Search.h"
#include "imaging/TemplateScan.h"

namespace {
bool Search(const Bitmap& picture, const Bitmap& templ, std::int32_t budget, std::int32_t tolerance,
            Point& point, ScanScratch& scratch) {
    if (!WellFormed(picture) || !WellFormed(templ)) return false;
    Point topLeft;
    bool found = false;
    if (IsPalettedDepth(picture.bitsPerPixel) || IsPalettedDepth(templ.bitsPerPixel)) {
        CxImage pictureImage, templImage;
        found = pictureImage.CreateFromBitmap(picture) && templImage.CreateFromBitmap(templ) &&
                ScanTemplatePaletted(pictureImage, templImage, topLeft);
    } else {
        found = ScanTemplate(picture, templ, tolerance, budget, topLeft, scratch);
    }
    if (found) point = {topLeft.x + templ.width / 2, topLeft.y + templ.height / 2};
    return found;
}

bool SearchInWindow(Sight& sight, WindowId window, int templateId, std::int32_t l, std::int32_t t,
                    std::int32_t r, std::int32_t b, std::int32_t percent, Point& point) {
    const Bitmap& templ = sight.Template(templateId);
    if (templ.IsNull()) return false;
    const Bitmap region = CaptureRegion(sight, window, l, t, r, b);
    Point found;
    if (!MatchTemplateLenient(region, templ, found, percent, sight.tolerance, sight.SearchScratch()))
        return false;
    point = {found.x + l, found.y + t};
    return true;
}
}  // namespace

// Ten percent of a 15 × 15 template is 22.5, so 22 pixels may miss; 150 percent is held to all
// 225.
std::int32_t LenientBudget(std::int32_t percent, std::int32_t width, std::int32_t height) {
    const double pixels = static_cast<double>(width) * height;
    const double allowed = percent / 100.0 * width * height;
    // Rounded to single precision, then truncated; a budget beyond the template
    // allows every pixel to miss, and a negative one none.
    const float rounded = static_cast<float>(allowed);
    if (!(rounded > 0.0f)) return 0;
    if (rounded >= pixels) return static_cast<std::int32_t>(std::min(pixels, 2147483647.0));
    return static_cast<std::int32_t>(rounded);
}

bool MatchTemplate(const Bitmap& picture, const Bitmap& templ, Point& point, std::int32_t tolerance,
                   ScanScratch& scratch) {
    return Search(picture, templ, 0, tolerance, point, scratch);
}

bool MatchTemplate(const Bitmap& picture, const Bitmap& templ, Point& point, std::int32_t tolerance) {
    ScanScratch scratch;
    return MatchTemplate(picture, templ, point, tolerance, scratch);
}

bool MatchTemplateLenient(const Bitmap& picture, const Bitmap& templ, Point& point, std::int32_t percent,
                          std::int32_t tolerance, ScanScratch& scratch) {
    return Search(picture, templ, LenientBudget(percent, templ.width, templ.height), tolerance, point,
                  scratch);
}

bool MatchTemplateLenient(const Bitmap& picture, const Bitmap& templ, Point& point, std::int32_t percent,
                          std::int32_t tolerance) {
    ScanScratch scratch;
    return MatchTemplateLenient(picture, templ, point, percent, tolerance, scratch);
}

bool FindTemplateInWindow(Sight& sight, WindowId window, int templateId, std::int32_t l, std::int32_t t,
                          std::int32_t r, std::int32_t b, Point& point) {
    // Zero percent makes the budget 0: every template pixel must pass the tolerance test.
    return SearchInWindow(sight, window, templateId, l, t, r, b, 0, point);
}

bool FindTemplateInWindowLenient(Sight& sight, WindowId window, int templateId, std::int32_t l,
                                 std::int32_t t, std::int32_t r, std::int32_t b, Point& point,
                                 std::int32_t percent) {
    return SearchInWindow(sight, window, templateId, l, t, r, b, percent, point);
}

bool FindTemplateInBitmap(Sight& sight, const Bitmap& bitmap, int templateId, Point& point) {
    return MatchTemplate(bitmap, sight.Template(templateId), point, sight.tolerance, sight.SearchScratch());
}
