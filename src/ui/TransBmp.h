#pragma once
#include <cstdint>
#include <utility>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// A picture drawn with pure white left transparent. It owns its picture; putting
// a new one in replaces the old.
class CTransBmp {
public:
    CTransBmp() = default;
    explicit CTransBmp(Bitmap picture) : picture_(std::move(picture)) {}

    void Attach(Bitmap picture) { picture_ = std::move(picture); }
    void DeleteObject() { picture_ = Bitmap(); }
    const Bitmap& Picture() const { return picture_; }

    // 0 x 0 without a picture.
    Size GetSize() const { return {picture_.width, picture_.height}; }
    // White where the picture is pure white, black elsewhere.
    Bitmap CreateMask() const;
    void DrawTransparent(Bitmap& dc, std::int32_t x, std::int32_t y) const;
    void DrawTransparentStretched(Bitmap& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) const;

private:
    Bitmap picture_;
};
