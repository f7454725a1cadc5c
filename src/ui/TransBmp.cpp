/*
 * Passes the owned picture to the free drawing functions, which take it as const, so one picture
 * can be drawn any number of times.
 */
#include "ui/TransBmp.h"

#include "ui/TransparentDraw.h"

Bitmap CTransBmp::CreateMask() const { return TransparencyMask(picture_); }

void CTransBmp::DrawTransparent(Bitmap& dc, std::int32_t x, std::int32_t y) const {
    DrawTransparentBitmap(dc, x, y, picture_);
}

void CTransBmp::DrawTransparentStretched(Bitmap& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                                         std::int32_t height) const {
    DrawTransparentBitmapStretched(dc, x, y, width, height, picture_);
}
