/*
 * Holds a picture in one allocated block of header, colour table and rows, and reads or writes its
 * pixels at 1, 4, 8 or 24 bits. Create must succeed, or Borrow share another image's block, before
 * there are pixels to reach. The header also lives in a member, which the accessors use for sizes
 * and depth, while the block's copy is there for saving. Paletted writes go through a
 * nearest-colour search that remembers its last answer, so replacing the block must also drop that
 * answer.
 */
#include "imaging/CxImage.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
constexpr std::uint32_t HeaderBytes = sizeof(BITMAPINFOHEADER);

// Dots per inch to dots per metre, rounded to nearest: 96 gives 3779.53, stored as 3780.
std::int32_t PelsPerMeter(std::int32_t dpi) { return static_cast<std::int32_t>(dpi * 10000.0 / 254.0 + 0.5); }

// Rounds up to a supported depth: 0 becomes 1, 2 becomes 4, 5 becomes 8, and 16 or 32 become 24.
std::uint32_t NormalisedDepth(std::uint32_t bpp) {
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    return 24;
}
}  // namespace

CxImage::CxImage(std::uint32_t format) : format_(format) {
    head_.biXPelsPerMeter = PelsPerMeter(xDpi_);
    head_.biYPelsPerMeter = PelsPerMeter(yDpi_);
}

CxImage::~CxImage() { Destroy(); }

// A null block_ marks an empty image. The header isn't reset, so Width and Height still report the
// old size afterwards.
bool CxImage::Destroy() {
    if (borrowedFrom_) return false;
    std::free(block_);
    block_ = nullptr;
    pixels_ = nullptr;
    return true;
}

// The image's own block is released first; once borrowedFrom_ is set, Destroy refuses and that
// block would leak. The remembered nearest colour is dropped because it belongs to another table.
void CxImage::Borrow(CxImage& owner) {
    Destroy();
    head_ = owner.head_;
    rowStride_ = owner.rowStride_;
    block_ = owner.block_;
    pixels_ = owner.pixels_;
    backgroundIndex_ = owner.backgroundIndex_;
    backgroundColour_ = owner.backgroundColour_;
    xDpi_ = owner.xDpi_;
    yDpi_ = owner.yDpi_;
    lastValid_ = false;
    borrowedFrom_ = &owner;
}

void CxImage::SetLastError(const char* text) {
    std::strncpy(lastError_, text, sizeof lastError_ - 1);
    // strncpy adds no terminator when the text fills the space, so the last byte is set by hand.
    lastError_[sizeof lastError_ - 1] = '\0';
}

std::uint8_t* CxImage::Create(std::uint32_t width, std::uint32_t height, std::uint32_t bpp,
                              std::uint32_t format) {
    // The old block goes before the arguments are checked, so a failed Create leaves the image
    // without pixels.
    if (!Destroy()) return nullptr;
    if (width == 0 || height == 0) {
        SetLastError("CxImage::Create : width and height must be greater than zero");
        return nullptr;
    }
    bpp = NormalisedDepth(bpp);
    const std::uint32_t colours = bpp == 24 ? 0 : (1u << bpp);
    // Rows are rounded up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which take 16
    // bytes. The sums are in 64 bits, where sides within MaxSide can't wrap.
    const std::uint64_t stride = ((std::uint64_t{width} * bpp + 31) / 32) * 4;
    const std::uint64_t imageBytes = stride * height;
    const std::uint64_t blockBytes = HeaderBytes + 4ull * colours + imageBytes;
    constexpr auto MaxSide = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    // The limit also keeps the stride and image size small enough for the 32-bit fields below.
    if (blockBytes > MaxMemory || width > MaxSide || height > MaxSide) {
        SetLastError("CXIMAGE_MAX_MEMORY exceeded");
        return nullptr;
    }

    rowStride_ = static_cast<std::uint32_t>(stride);
    format_ = format;
    head_.biSize = HeaderBytes;
    head_.biWidth = static_cast<std::int32_t>(width);
    head_.biHeight = static_cast<std::int32_t>(height);
    head_.biPlanes = 1;
    head_.biBitCount = static_cast<std::uint16_t>(bpp);
    head_.biCompression = 0;
    head_.biSizeImage = static_cast<std::uint32_t>(imageBytes);
    head_.biClrUsed = colours;
    head_.biClrImportant = 0;

    // Zeroed, not left as allocated: row padding ends up in saved files and must not carry stale memory.
    block_ = static_cast<std::uint8_t*>(std::calloc(1, blockBytes));
    if (!block_) {
        SetLastError("CxImage::Create can't allocate memory");
        return nullptr;
    }
    // This copies the header as it stands now; later changes to head_ don't reach the block by
    // themselves.
    std::memcpy(block_, &head_, HeaderBytes);
    pixels_ = block_ + HeaderBytes + 4 * colours;
    // A new colour table: an earlier answer may no longer hold.
    lastValid_ = false;
    return block_;
}

// A negative row cast to unsigned becomes huge and so also gives null.
std::uint8_t* CxImage::Row(std::uint32_t r) {
    if (!pixels_ || r >= static_cast<std::uint32_t>(head_.biHeight)) return nullptr;
    return pixels_ + static_cast<std::size_t>(r) * rowStride_;
}

const std::uint8_t* CxImage::Row(std::uint32_t r) const { return const_cast<CxImage*>(this)->Row(r); }

RGBQUAD* CxImage::Palette() {
    return block_ && IsPaletted() ? reinterpret_cast<RGBQUAD*>(block_ + HeaderBytes) : nullptr;
}

// No range check: x and y must lie inside a paletted image that has a block. The leftmost pixel
// sits in the highest bits, so at 1 bit x = 10 is bit 5 of byte 1, and at 4 bits x = 3 is the low
// half of byte 1.
std::uint8_t CxImage::PixelIndex(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* row = Row(static_cast<std::uint32_t>(y));
    switch (head_.biBitCount) {
    case 8: return row[x];
    case 4: return static_cast<std::uint8_t>((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    default: return static_cast<std::uint8_t>((row[x / 8] >> (7 - x % 8)) & 1);
    }
}

// Pixels sharing a byte are kept by masking: only the bits of this one are replaced. The caller
// must pass a valid position, as in PixelIndex.
void CxImage::SetPixelIndex(std::int32_t x, std::int32_t y, std::uint8_t index) {
    std::uint8_t* row = Row(static_cast<std::uint32_t>(y));
    switch (head_.biBitCount) {
    case 8: row[x] = index; break;
    case 4: {
        std::uint8_t& byte = row[x / 2];
        byte = (x % 2 == 0) ? static_cast<std::uint8_t>((byte & 0x0F) | ((index & 0x0F) << 4))
                            : static_cast<std::uint8_t>((byte & 0xF0) | (index & 0x0F));
        break;
    }
    default: {
        const auto bit = static_cast<std::uint8_t>(1u << (7 - x % 8));
        std::uint8_t& byte = row[x / 8];
        byte = (index & 1) ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
        break;
    }
    }
}

RGBQUAD CxImage::PixelColor(std::int32_t x, std::int32_t y) const {
    if (!pixels_) return backgroundColour_;
    if (x < 0 || y < 0 || x >= head_.biWidth || y >= head_.biHeight) {
        // No background entry: outside answers the first stored pixel.
        x = 0;
        y = 0;
    }
    if (IsPaletted()) {
        const auto* table = reinterpret_cast<const RGBQUAD*>(block_ + HeaderBytes);
        // No index can pass the table's end, since Create gives it one entry for each value the
        // depth can hold.
        return table[PixelIndex(x, y)];
    }
    const std::uint8_t* p = Row(static_cast<std::uint32_t>(y)) + 3 * static_cast<std::size_t>(x);
    return RGBQUAD{p[0], p[1], p[2], backgroundColour_.rgbReserved};
}

// Unlike PixelColor, a point outside is ignored. On a paletted image the pixel takes the nearest
// existing entry and the table stays unchanged.
void CxImage::SetPixelColor(std::int32_t x, std::int32_t y, COLORREF colour) {
    if (!pixels_ || x < 0 || y < 0 || x >= head_.biWidth || y >= head_.biHeight) return;
    const RGBQUAD quad{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    if (IsPaletted()) {
        SetPixelIndex(x, y, NearestPaletteIndex(quad));
        return;
    }
    std::uint8_t* p = Row(static_cast<std::uint32_t>(y)) + 3 * static_cast<std::size_t>(x);
    p[0] = quad.rgbBlue;
    p[1] = quad.rgbGreen;
    p[2] = quad.rgbRed;
}

std::uint8_t CxImage::NearestPaletteIndex(RGBQUAD colour) {
    const RGBQUAD* table = Palette();
    if (!table) return 0;
    // Runs of one colour skip the search. The answer holds only while the table is unchanged:
    // Create and Borrow clear it, but writing through Palette() doesn't, so fill the table before
    // the first lookup.
    if (lastValid_ && lastColour_ == colour) return lastIndex_;
    lastColour_ = colour;
    lastValid_ = true;

    std::uint32_t entries = head_.biClrImportant ? head_.biClrImportant : head_.biClrUsed;
    if (entries > head_.biClrUsed) entries = head_.biClrUsed;
    // Above the largest possible distance, 3 × 255² = 195075, so the first entry tried is always
    // taken.
    std::int64_t best = 200000;
    std::uint8_t bestIndex = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::int64_t db = table[i].rgbBlue - colour.rgbBlue;
        const std::int64_t dg = table[i].rgbGreen - colour.rgbGreen;
        const std::int64_t dr = table[i].rgbRed - colour.rgbRed;
        const std::int64_t distance = db * db + dg * dg + dr * dr;
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<std::uint8_t>(i);
            if (distance == 0) break;
        }
    }
    lastIndex_ = bestIndex;
    return bestIndex;
}
