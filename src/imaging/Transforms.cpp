// The digit reader's picture transformations.
#include <array>

#include "imaging/CxFile.h"
#include "imaging/CxImage.h"
#include "imaging/PixelTest.h"
#include "imaging/Search.h"

namespace {
// The CRC-32 table of the reflected polynomial 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Eight steps take the index through bit by bit, lowest first; each 1 shifted out folds
        // the polynomial into the rest.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();
static_assert(CrcTable[1] == 0x77073096u);
}  // namespace

// False has two meanings: the conversion failed and out is untouched, or no pixel was near keep
// and out is a picture filled with other.
bool KeepColour(const Bitmap& in, COLORREF keep, COLORREF other, Bitmap& out, std::int32_t tolerance) {
    CxImage image;
    if (!image.CreateFromBitmap(in)) return false;
    // RGBQUAD holds blue first, so the channels are taken out of the COLORREF in reverse.
    const RGBQUAD reference{GetBValue(keep), GetGValue(keep), GetRValue(keep), 0};
    std::int32_t kept = 0;
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        for (std::int32_t x = 0; x < image.Width(); ++x) {
            const bool near = QuadsNear(image.PixelColor(x, y), reference, tolerance);
            image.SetPixelColor(x, y, near ? keep : other);
            kept += near;
        }
    }
    // `in` is no longer read, so it may be the very picture replaced here.
    out = image.ToBitmap();
    return kept > 0;
}

bool SaveBitmapFile(const Bitmap& bitmap, const std::string& path) {
    CxImage image;
    return image.CreateFromBitmap(bitmap) && image.SaveFile(path.c_str(), CxImage::FormatBmp);
}

std::string BitmapFileBytes(const Bitmap& bitmap) {
    CxImage image;
    CxMemFile file;
    // An empty string reports failure of either step.
    if (!image.CreateFromBitmap(bitmap) || !image.Encode(&file, CxImage::FormatBmp)) return {};
    return file.Bytes();
}

bool BitmapChecksum(const Bitmap& bitmap, std::uint32_t& value) {
    value = 0xFFFFFFFFu;
    CxImage image;
    if (!image.CreateFromBitmap(bitmap)) return false;
    // A paletted picture succeeds with the starting value 0xFFFFFFFF, whatever its pixels.
    if (image.IsPaletted()) return true;
    // Rows from the top, pixel bytes only; every step complemented, no final complement.
    for (std::int32_t y = image.Height() - 1; y >= 0; --y) {
        const std::uint8_t* row = image.Row(static_cast<std::uint32_t>(y));
        // Three bytes a pixel: a row 5 wide feeds in 15 bytes and leaves out the one that pads it
        // to 16.
        for (std::int32_t i = 0; i < 3 * image.Width(); ++i) {
            // The complemented value feeds the next step, so results differ from ordinary CRC-32
            // beyond the first byte. A single zero byte picks entry 0xFF and gives 0xD202EF8D in
            // both.
            value = ~(CrcTable[(value ^ row[i]) & 0xFF] ^ (value >> 8));
        }
    }
    return true;
}
