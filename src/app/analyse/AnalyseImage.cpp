/*
 * Turns a PNG or BMP file into a Bitmap. LoadPicture opens the file and DecodePicture does the
 * rest on any device it is given, checking the signature, the declared size and, for a BMP, the
 * length of the data before it decodes a pixel. When DecodePicture fails, the reason is in why and
 * the caller's picture is unchanged, since it is assigned only after the last check.
 */
#include "app/analyse/AnalyseImage.h"

#include <cstring>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include "app/analyse/Analyse.h"
#include "platform/Files.h"

namespace {

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr char BmpSignature[] = "BM";
// File header (14 bytes) and the largest information header (124 bytes).
constexpr qint64 BmpHeadBytes = 14 + 124;

// Low byte first: 0x34 0x12 reads as 0x1234. The casts keep bytes above 0x7f from turning
// negative. Neither reader checks the range, so callers must know that head is long enough.
std::uint32_t U16(const QByteArray& b, int at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1]))
                                                  << 8;
}
std::uint32_t U32(const QByteArray& b, int at) { return U16(b, at) | U16(b, at + 2) << 16; }

// How many bytes a BMP needs to hold every pixel its header declares; 0 when the
// header does not tell (Qt then refuses what it cannot read).
std::uint64_t BmpBytesNeeded(const QByteArray& head) {
    // The short header's last field read here ends at byte 26.
    if (head.size() < 26) return 0;
    const std::uint64_t pixelsAt = U32(head, 10);
    const std::uint32_t infoSize = U32(head, 14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, imageBytes = 0;
    // The 12-byte header has 16-bit unsigned sizes and no compression field, so compression stays
    // 0, plain pixels.
    if (infoSize == 12) {
        width = U16(head, 18);
        height = U16(head, 20);
        bits = U16(head, 24);
    } else if (infoSize >= 40 && head.size() >= 38) {
        // Sizes are signed here: a negative height marks rows stored from the top down, so its
        // magnitude is used below.
        width = static_cast<std::int32_t>(U32(head, 18));
        height = static_cast<std::int32_t>(U32(head, 22));
        bits = U16(head, 28);
        compression = U32(head, 30);
        imageBytes = U32(head, 34);
    } else {
        return 0;
    }
    constexpr std::uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6;
    if (compression == Rgb || compression == BitFields || compression == AlphaBitFields) {
        // Rows are padded to whole groups of four bytes: 3 pixels of 24 bits are 72 bits, and (72
        // + 31) / 32 * 4 gives 12 bytes. In 64 bits the negation cannot overflow, even for the
        // lowest 32-bit value.
        const std::uint64_t stride =
            (static_cast<std::uint64_t>(width < 0 ? -width : width) * bits + 31) / 32 * 4;
        return pixelsAt + stride * static_cast<std::uint64_t>(height < 0 ? -height : height);
    }
    // The length of run-length data does not follow from the picture's size, so the header's own
    // figure is used, if it has one.
    if ((compression == Rle8 || compression == Rle4) && imageBytes > 0) return pixelsAt + imageBytes;
    return 0;
}

}  // namespace

bool DecodePicture(QIODevice& contents, Bitmap& picture, std::string& why) {
    // Only the two formats the game's pictures come in, told from the content.
    const QByteArray head = contents.peek(BmpHeadBytes);
    const char* format = head.startsWith(PngSignature)   ? "png"
                         : head.startsWith(BmpSignature) ? "bmp"
                                                         : nullptr;
    if (!format) {
        why = "not a PNG or BMP picture";
        return false;
    }
    // The signature was only peeked at, so the reader still starts at the first byte.
    QImageReader reader(&contents, format);
    // Keeps the reader to the format found above instead of trying others.
    reader.setAutoDetectImageFormat(false);
    // The header's size, before anything the size of the picture is allocated.
    const QSize size = reader.size();
    if (!size.isValid()) {
        why = "the picture's header is damaged";
        return false;
    }
    if (!PictureSizeAllowed(size.width(), size.height())) {
        why = PictureTooLarge(size.width(), size.height());
        return false;
    }
    if (std::strcmp(format, "bmp") == 0) {
        const std::uint64_t needed = BmpBytesNeeded(head);
        const auto held = static_cast<std::uint64_t>(contents.size());
        // A header that does not tell gives 0, which is never more than held, so such a file goes
        // on to the reader. The size held is the whole device's, so the picture has to start at
        // its beginning.
        if (needed > held) {
            why = "the file is cut short: it holds " + std::to_string(held) + " bytes of the " +
                  std::to_string(needed) + " its header declares";
            return false;
        }
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        why = "the picture is damaged or incomplete (" + reader.errorString().toStdString() + ")";
        return false;
    }
    // Gives one 32-bit layout whatever depth the file had, so the rows can be read as QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    picture = Bitmap(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint32_t* target = picture.Row(y);
        // Clears the top byte, leaving red, green and blue.
        for (int x = 0; x < rgb.width(); ++x) target[x] = row[x] & 0x00ffffffu;
    }
    return true;
}

bool LoadPicture(const std::string& path, Bitmap& picture, std::string& why) {
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return false;
    QFile file;
    // Once open succeeds the QFile owns fd and closes it when it goes out of scope; if it fails,
    // fd is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        why = file.errorString().toStdString();
        return false;
    }
    return DecodePicture(file, picture, why);
}
