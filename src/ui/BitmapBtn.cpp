#include "ui/BitmapBtn.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform/Resources.h"
#include "ui/BufferDC.h"
#include "ui/TransparentDraw.h"

namespace {
enum Look { Normal, HoverLook, Pressed, Disabled };
}

CBitmapBtn::CBitmapBtn(QWidget* parent) : QPushButton(parent) {
    // Skipped by the Tab key, and shows the hand over it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // The paint covers the whole button; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

CBitmapBtn::~CBitmapBtn() {
    if (mouseGrabber() == this) releaseMouse();
}

void CBitmapBtn::SetBitmaps(std::uint16_t normal, std::uint16_t hover, std::uint16_t pressed,
                            std::uint16_t disabled) {
    bitmaps_ = {LoadResourceBitmap(normal), LoadResourceBitmap(hover), LoadResourceBitmap(pressed),
                LoadResourceBitmap(disabled)};
    Hover = 0;
    ReleaseCapture();
}

const Bitmap& CBitmapBtn::CurrentBitmap() const {
    if (isDown()) return bitmaps_[Pressed];
    if (Hover) return bitmaps_[HoverLook];
    if (!isEnabled()) return bitmaps_[Disabled];
    return bitmaps_[Normal];
}

void CBitmapBtn::paintEvent(QPaintEvent*) {
    CBufferDC dc(this);
    CopyBlock(dc.Surface(), 0, 0, CurrentBitmap(), 0, 0, width(), height());
}

void CBitmapBtn::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    const bool primaryDown = (event->buttons() & Qt::LeftButton) != 0;
    if (primaryDown && Hover == 0) return;
    if (mouseGrabber() != this) {
        if (QApplication::activeWindow() && parentWidget()) {
            Hover = 1;
            grabMouse();
            update();
        }
        return;
    }
    const QPoint global = mapToGlobal(event->position().toPoint());
    if (QApplication::widgetAt(global) == this) return;
    // The pointer has left the button.
    if (Hover == 1) {
        Hover = 0;
        update();
    }
    if (!primaryDown) ReleaseCapture();
}

void CBitmapBtn::mousePressEvent(QMouseEvent* event) {
    // A press takes the mouse, so the release is seen wherever it happens.
    if (event->button() == Qt::LeftButton && mouseGrabber() != this) grabMouse();
    QPushButton::mousePressEvent(event);
}

void CBitmapBtn::mouseReleaseEvent(QMouseEvent* event) {
    // The release gives the mouse up before the click is reported.
    if (event->button() == Qt::LeftButton && mouseGrabber() == this) ReleaseCapture();
    QPushButton::mouseReleaseEvent(event);
}

bool CBitmapBtn::event(QEvent* event) {
    // The button never takes the keyboard focus, so it learns that its window lost the
    // focus only from the window's deactivation, which ends the hover look.
    if (event->type() == QEvent::WindowDeactivate) {
        Hover = 0;
        update();
    }
    return QPushButton::event(event);
}

void CBitmapBtn::changeEvent(QEvent* event) {
    // Disabling a button cancels its mouse grab.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && mouseGrabber() == this) ReleaseCapture();
    QPushButton::changeEvent(event);
}

void CBitmapBtn::OnCaptureChanged() {
    if (Hover == 1) update();
}

void CBitmapBtn::ReleaseCapture() {
    QWidget* holder = mouseGrabber();
    if (!holder) return;
    holder->releaseMouse();
    if (auto* button = dynamic_cast<CBitmapBtn*>(holder)) button->OnCaptureChanged();
}
