#pragma once
#include <QRect>

#include "platform/Bitmap.h"

class QPaintDevice;
class QWidget;

// Collects all drawing of one paint in an off-screen picture of the client area's
// size and copies it to the window in one block when the paint ends, so the window
// never shows a half-drawn state. Made at the start of a paint handler, destroyed
// at its end.
class CBufferDC {
public:
    explicit CBufferDC(QWidget* window);
    CBufferDC(QPaintDevice* device, const QRect& clientRect);
    ~CBufferDC();
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

    // The off-screen picture everything of this paint is drawn into; starts black.
    Bitmap& Surface() { return surface_; }
    // Copies the off-screen picture to the window at the client rectangle.
    void CopyToWindow();

private:
    QPaintDevice* device_;
    QRect clientRect_;
    Bitmap surface_;
};
