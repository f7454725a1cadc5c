#pragma once
#include <array>
#include <cstdint>

#include <QPushButton>

#include "platform/Bitmap.h"

// A push button drawn entirely from four pictures: normal, hover, pressed and
// disabled. The pictures carry the lettering, so it draws no text and no focus
// frame. The hover look is tracked by grabbing the mouse while the pointer is over
// the button, so that the button sees the pointer leave.
class CBitmapBtn : public QPushButton {
public:
    explicit CBitmapBtn(QWidget* parent = nullptr);
    ~CBitmapBtn() override;

    // Loads the four looks from the program's pictures. Clears the hover look and
    // releases the mouse grab, whichever widget holds it; does not repaint.
    void SetBitmaps(std::uint16_t normal, std::uint16_t hover, std::uint16_t pressed, std::uint16_t disabled);

    bool IsHover() const { return Hover != 0; }
    // The picture the next paint shows.
    const Bitmap& CurrentBitmap() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The button lost the mouse grab: the hover look stays until the pointer moves.
    void OnCaptureChanged();
    // Releases the mouse grab held by any widget, telling a bitmap button that loses it.
    static void ReleaseCapture();

    std::int32_t Hover = 0;
    // normal, hover, pressed, disabled
    std::array<Bitmap, 4> bitmaps_;
};
