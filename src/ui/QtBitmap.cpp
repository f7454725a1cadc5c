/*
 * Copies pictures row by row in both directions; a null picture gives a null one back.
 */
#include "ui/QtBitmap.h"

QImage BitmapToImage(const Bitmap& bitmap) {
    if (bitmap.IsNull()) return {};
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* from = bitmap.Row(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Format_RGB32 expects a top byte of 0xFF: 0x00123456 becomes 0xFF123456.
        for (std::int32_t x = 0; x < bitmap.width; ++x) to[x] = 0xFF000000u | from[x];
    }
    return image;
}

Bitmap ImageToBitmap(const QImage& image) {
    if (image.isNull()) return {};
    // Other formats are converted first, so each row can be read as 32-bit pixels.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap bitmap(rgb.width(), rgb.height());
    for (std::int32_t y = 0; y < bitmap.height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint32_t* to = bitmap.Row(y);
        for (std::int32_t x = 0; x < bitmap.width; ++x) to[x] = from[x] & 0xFFFFFFu;
    }
    return bitmap;
}
