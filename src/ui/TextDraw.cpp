/*
 * Rasterises the text into a temporary transparent picture of the box's size, then composites that
 * over the target pixel by pixel. The picture's size cuts the glyphs at the box, and the bounds
 * checks in the loops cut them at the target.
 */
#include "ui/TextDraw.h"

#include <QColor>
#include <QImage>
#include <QPainter>

void DrawTextLine(Bitmap& target, const Rect& box, const QString& text, const QFont& font,
                  std::uint32_t colour) {
    const std::int32_t w = ExclusiveWidth(box);
    const std::int32_t h = ExclusiveHeight(box);
    if (w <= 0 || h <= 0 || text.isEmpty() || target.IsNull()) return;
    // The glyphs' coverage, drawn by the font engine into a picture of the box's size.
    QImage glyphs(w, h, QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        // The inner scope ends the painter before its pixels are read back below.
        QPainter painter(&glyphs);
        painter.setFont(font);
        painter.setPen(QColor(Red32(colour), Green32(colour), Blue32(colour)));
        painter.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    for (std::int32_t y = 0; y < h; ++y) {
        const std::int32_t ty = box.top + y;
        if (ty < 0 || ty >= target.height) continue;
        const auto* from = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y));
        for (std::int32_t x = 0; x < w; ++x) {
            const std::int32_t tx = box.left + x;
            const QRgb p = from[x];
            const int alpha = qAlpha(p);
            if (tx < 0 || tx >= target.width || alpha == 0) continue;
            const std::uint32_t d = target.At(tx, ty);
            // The glyph colour is premultiplied, so src is added unscaled, and 127 rounds to
            // nearest: alpha 128, src 128 over dst 100 gives 128 + 12827 / 255 = 178.
            const auto over = [alpha](int src, int dst) {
                return static_cast<std::uint8_t>(src + (dst * (255 - alpha) + 127) / 255);
            };
            target.Set(
                tx, ty,
                Rgb32(over(qRed(p), Red32(d)), over(qGreen(p), Green32(d)), over(qBlue(p), Blue32(d))));
        }
    }
}
