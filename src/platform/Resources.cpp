/*
 * Finds an embedded picture by id in the resource table and turns its BMP bytes into a Bitmap.
 * DecodeBmp checks the header and the extent of the pixel data before it allocates or reads any
 * pixel, and answers a null Bitmap for whatever it does not accept. An unknown id gives the same
 * null answer.
 */
#include "platform/Resources.h"

#include <span>

#include "platform/ResourceData.h"

namespace {
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

Bitmap DecodeBmp(const unsigned char* data, std::size_t size) {
    // 54 bytes are the 14-byte file header and the 40-byte info header, so every fixed-offset read
    // below stays inside the data.
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return {};
    const std::uint32_t offset = Le32(data + 10);
    const std::uint32_t headerSize = Le32(data + 14);
    if (headerSize < 40) return {};
    const auto width = static_cast<std::int32_t>(Le32(data + 18));
    const auto rawHeight = static_cast<std::int32_t>(Le32(data + 22));
    const std::uint16_t bpp = Le16(data + 28);
    const std::uint32_t compression = Le32(data + 30);
    // The lower height bound also keeps INT32_MIN away from the negation below, which would
    // overflow.
    if (width <= 0 || rawHeight == 0 || width > 32768 || rawHeight > 32768 || rawHeight < -32768) return {};
    if ((bpp != 24 && bpp != 32) || compression != 0) return {};
    const bool bottomUp = rawHeight > 0;
    const std::int32_t height = bottomUp ? rawHeight : -rawHeight;
    // Rows are padded to whole 4-byte units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    // The offset is compared first because the unsigned subtraction would wrap if it exceeded
    // size.
    if (offset > size || (size - offset) < stride * static_cast<std::size_t>(height)) return {};
    Bitmap bmp(width, height);
    const std::size_t step = bpp / 8;
    for (std::int32_t y = 0; y < height; ++y) {
        // A positive height means the last row is stored first: with height 4, y = 0 reads stored
        // row 3.
        const std::int32_t stored = bottomUp ? height - 1 - y : y;
        const unsigned char* row = data + offset + static_cast<std::size_t>(stored) * stride;
        std::uint32_t* out = bmp.Row(y);
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + static_cast<std::size_t>(x) * step;
            // The file stores blue, green, red; a fourth byte at 32 bits is ignored.
            out[x] = Rgb32(p[2], p[1], p[0]);
        }
    }
    return bmp;
}

Bitmap LoadResourceBitmap(int id) {
    for (const EmbeddedResource& r : std::span(EmbeddedResources, EmbeddedResourceCount)) {
        if (r.id == id) return DecodeBmp(EmbeddedResourceBytes + r.offset, r.size);
    }
    return {};
}

std::vector<int> ResourceIds() {
    std::vector<int> ids;
    for (const EmbeddedResource& r : std::span(EmbeddedResources, EmbeddedResourceCount)) ids.push_back(r.id);
    return ids;
}
