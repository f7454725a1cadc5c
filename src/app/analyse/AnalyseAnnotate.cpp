/*
 * Draws the result of an analysis over a copy of the picture and writes it as a PNG file.
 * SaveAnnotatedPicture converts the bitmap, has Annotate mark the copy, encodes it in memory and
 * hands the bytes on to be written; the caller's bitmap stays as it was. Marks are placed at the
 * result's coordinates unscaled.
 */
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "app/analyse/AnalyseImage.h"
#include "platform/Files.h"

namespace {

QImage ToQImage(const Bitmap& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint32_t* source = picture.Row(y);
        // Format_RGB32 expects the top byte to be 0xff.
        for (std::int32_t x = 0; x < picture.width; ++x) row[x] = 0xff000000u | source[x];
    }
    return image;
}

void DrawCross(QPainter& painter, Point p, int arm) {
    painter.drawLine(p.x - arm, p.y, p.x + arm, p.y);
    painter.drawLine(p.x, p.y - arm, p.x, p.y + arm);
}

void Annotate(QImage& image, const AnalyseResult& result) {
    // The painter ends with this function, so the image is no longer being painted on when it is
    // encoded.
    QPainter painter(&image);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 255, 255), 1));
    // A one-pixel pen colours one column more than the width given: 10 to 19 passes 9 and covers
    // ten columns.
    for (const auto& [index, r] : result.elementRects) {
        // A one-pixel outline on both inclusive corners.
        painter.drawRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    if (result.located) {
        painter.setPen(QPen(QColor(0, 255, 0), 1));
        DrawCross(painter, result.origin, 6);
    }
    if (result.reading) {
        painter.setPen(QPen(QColor(255, 0, 255), 1));
        // Six pixels either way makes a box 13 pixels wide with the point in its middle.
        for (const Point& p : result.reading->markerPoints) painter.drawRect(p.x - 6, p.y - 6, 12, 12);
        painter.setPen(QPen(QColor(255, 140, 0), 2));
        for (const Point& p : result.reading->clickPoints) DrawCross(painter, p, 5);
    }
    if (result.target) {
        // Drawn last, so the target stays visible over the other marks.
        painter.setPen(QPen(QColor(255, 0, 0), 2));
        painter.drawEllipse(result.target->x - 9, result.target->y - 9, 18, 18);
        DrawCross(painter, *result.target, 12);
    }
}

}  // namespace

bool SaveAnnotatedPicture(const Bitmap& picture, const AnalyseResult& result, const std::string& path,
                          std::string& why) {
    QImage image = ToQImage(picture);
    Annotate(image, result);
    // Encoded in memory first, so that the file is written in one checked piece.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        why = "the picture could not be encoded";
        return false;
    }
    return ReplaceFileContents(path, png.toStdString(), why);
}
