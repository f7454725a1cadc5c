// Conversions between CxImage and the platform's Bitmap.
#include <unordered_map>

#include "imaging/CxImage.h"

namespace {
RGBQUAD QuadOfPixel(std::uint32_t p) { return RGBQUAD{Blue32(p), Green32(p), Red32(p), 0}; }
std::uint32_t PixelOfQuad(RGBQUAD q) { return Rgb32(q.rgbRed, q.rgbGreen, q.rgbBlue); }
}  // namespace

bool CxImage::CreateFromBitmap(const Bitmap& bitmap) {
    // Any earlier picture is released even when the new bitmap is null; a borrowed view refuses
    // and keeps its pixels.
    if (!Destroy() || bitmap.IsNull()) return false;
    const auto width = static_cast<std::uint32_t>(bitmap.width);
    const auto height = static_cast<std::uint32_t>(bitmap.height);
    // A negative depth becomes 0, hence a 1-bit image; cast directly it would be huge and end up
    // as 24.
    const auto depth = static_cast<std::uint32_t>(bitmap.bitsPerPixel > 0 ? bitmap.bitsPerPixel : 0);
    if (!Create(width, height, depth, FormatNone)) return false;
    // The fill loops read width × height pixels, so a vector of another length is turned away
    // before they can run past its end.
    if (bitmap.pixels.size() != static_cast<std::size_t>(width) * height) {
        SetLastError("GetDIBits failed");
        Destroy();
        return false;
    }
    if (IsPaletted()) {
        FillPaletted(bitmap);
    } else {
        Fill24(bitmap);
    }
    return true;
}

void CxImage::Fill24(const Bitmap& bitmap) {
    for (std::int32_t y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* in = bitmap.Row(y);
        // The top source row lands in the last stored row. Only pixel bytes are written, so the
        // padding keeps the zeros from Create.
        std::uint8_t* out = Row(static_cast<std::uint32_t>(bitmap.height - 1 - y));
        for (std::int32_t x = 0; x < bitmap.width; ++x, out += 3) {
            out[0] = Blue32(in[x]);
            out[1] = Green32(in[x]);
            out[2] = Red32(in[x]);
        }
    }
}

// A paletted display: 1-bit pictures are black and white; deeper ones keep their
// first distinct colours, and any colour beyond the table takes its nearest entry.
void CxImage::FillPaletted(const Bitmap& bitmap) {
    RGBQUAD* table = Palette();
    const std::uint32_t entries = Header().biClrUsed;
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    if (entries == 2) {
        // Entry 0 is already black, because Create zeroes the table.
        table[1] = RGBQUAD{255, 255, 255, 0};
        indexOf = {{Rgb32(0, 0, 0), 0}, {Rgb32(255, 255, 255), 1}};
    } else {
        for (std::uint32_t p : bitmap.pixels) {
            if (indexOf.size() == entries) break;
            // The top byte is dropped so that pixels differing only there share one entry.
            const std::uint32_t colour = p & 0x00FFFFFFu;
            if (indexOf.count(colour)) continue;
            table[indexOf.size()] = QuadOfPixel(colour);
            // The size is read before the insertion, so the map stores the same index the table
            // entry was just given. At most 256 entries exist, so it fits a byte.
            indexOf.emplace(colour, static_cast<std::uint8_t>(indexOf.size()));
        }
    }
    for (std::int32_t y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* in = bitmap.Row(y);
        const std::int32_t stored = bitmap.height - 1 - y;
        for (std::int32_t x = 0; x < bitmap.width; ++x) {
            const std::uint32_t colour = in[x] & 0x00FFFFFFu;
            const auto known = indexOf.find(colour);
            // The table is complete by now, as the remembered lookup needs. On a 1-bit image
            // 0x404040 is 12288 from black and 109443 from white, so it becomes index 0.
            SetPixelIndex(x, stored,
                          known != indexOf.end() ? known->second : NearestPaletteIndex(QuadOfPixel(colour)));
        }
    }
}

// Rows are turned back to top-down and table indexes resolved to full colours, though bitsPerPixel
// still gives the stored depth. A 32-bit bitmap converted and brought back therefore reports 24.
Bitmap CxImage::ToBitmap() const {
    if (!Block()) return {};
    Bitmap bitmap(Width(), Height());
    bitmap.bitsPerPixel = BitsPerPixel();
    for (std::int32_t y = 0; y < bitmap.height; ++y) {
        std::uint32_t* out = bitmap.Row(y);
        const std::int32_t stored = bitmap.height - 1 - y;
        for (std::int32_t x = 0; x < bitmap.width; ++x) out[x] = PixelOfQuad(PixelColor(x, stored));
    }
    return bitmap;
}
