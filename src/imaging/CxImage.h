#pragma once
#include <cstdint>

#include "imaging/Colour.h"
#include "imaging/DibHeader.h"
#include "platform/Bitmap.h"

class CxFile;

// An in-memory picture laid out as a packed DIB: header, colour table, then
// bottom-up rows padded to 4 bytes. Stored row 0 is the bottom row of the picture.
class CxImage {
public:
    static constexpr std::uint32_t FormatNone = 0;
    static constexpr std::uint32_t FormatBmp = 1;
    // Largest pixel block Create accepts; pictures here are at most a browser window.
    static constexpr std::uint64_t MaxMemory = 256ull << 20;

    explicit CxImage(std::uint32_t format = FormatNone);
    virtual ~CxImage();
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;

    // False, freeing nothing, for a borrowed view.
    bool Destroy();
    // The new pixel block (colour table zeroed, pixels zeroed), or null with LastError set.
    std::uint8_t* Create(std::uint32_t width, std::uint32_t height, std::uint32_t bpp, std::uint32_t format);
    // 32/24-bit pictures become 24-bit images; 1/4/8-bit ones paletted images.
    bool CreateFromBitmap(const Bitmap& bitmap);
    // Makes this image a view of the other's pixel block; the other must outlive it.
    void Borrow(CxImage& owner);

    std::int32_t Width() const { return head_.biWidth; }
    std::int32_t Height() const { return head_.biHeight; }
    std::uint16_t BitsPerPixel() const { return head_.biBitCount; }
    std::uint32_t RowStride() const { return rowStride_; }
    // Stored row r (0 is the bottom row); null past the last row or without a block.
    std::uint8_t* Row(std::uint32_t r);
    const std::uint8_t* Row(std::uint32_t r) const;
    bool IsPaletted() const { return head_.biClrUsed != 0; }
    // The colour table, or null for a 24-bit or empty image.
    RGBQUAD* Palette();
    std::uint8_t* Block() { return block_; }
    const std::uint8_t* Block() const { return block_; }
    const BITMAPINFOHEADER& Header() const { return head_; }
    std::uint32_t Format() const { return format_; }
    const CxImage* BorrowedFrom() const { return borrowedFrom_; }
    const char* LastError() const { return lastError_; }
    std::int32_t BackgroundIndex() const { return backgroundIndex_; }

    // (x, y) in stored-row order. Outside the picture: the colour of stored pixel (0, 0).
    RGBQUAD PixelColor(std::int32_t x, std::int32_t y) const;
    void SetPixelColor(std::int32_t x, std::int32_t y, COLORREF colour);
    // Index of the nearest colour-table entry; ties go to the lower index.
    std::uint8_t NearestPaletteIndex(RGBQUAD colour);

    // A new top-down picture; bitsPerPixel is this image's depth. Null without a block.
    Bitmap ToBitmap() const;
    bool Encode(CxFile* file, std::uint32_t format);
    bool SaveFile(const char* path, std::uint32_t format);

protected:
    void SetLastError(const char* text);

private:
    std::uint8_t PixelIndex(std::int32_t x, std::int32_t y) const;
    void SetPixelIndex(std::int32_t x, std::int32_t y, std::uint8_t index);
    void FillPaletted(const Bitmap& bitmap);
    void Fill24(const Bitmap& bitmap);

    std::uint8_t* block_ = nullptr;
    BITMAPINFOHEADER head_{};
    std::uint32_t rowStride_ = 0;
    std::uint8_t* pixels_ = nullptr;
    CxImage* borrowedFrom_ = nullptr;
    std::uint32_t format_;
    char lastError_[256] = {};
    std::int32_t backgroundIndex_ = -1;
    RGBQUAD backgroundColour_{};
    std::int32_t xDpi_ = 96;
    std::int32_t yDpi_ = 96;
    RGBQUAD lastColour_{};
    std::uint8_t lastIndex_ = 0;
    bool lastValid_ = false;
};

// The BMP writer: the 14-byte file header, then the block exactly as held.
class CxImageBMP : public CxImage {
public:
    CxImageBMP() : CxImage(FormatBmp) {}
    using CxImage::Encode;
    bool Encode(CxFile* file);
};
