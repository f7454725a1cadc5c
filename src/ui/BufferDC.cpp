/*
 * Draws the off-screen picture through a QPainter at the client rectangle's corner, as the last
 * act of the object's life.
 */
#include "ui/BufferDC.h"

#include <QPainter>
#include <QWidget>

#include "ui/QtBitmap.h"

CBufferDC::CBufferDC(QWidget* window) : CBufferDC(window, window->rect()) {}

CBufferDC::CBufferDC(QPaintDevice* device, const QRect& clientRect)
    : device_(device), clientRect_(clientRect), surface_(clientRect.width(), clientRect.height()) {}

CBufferDC::~CBufferDC() { CopyToWindow(); }

void CBufferDC::CopyToWindow() {
    // Without a device or a picture no painter is opened.
    if (!device_ || surface_.IsNull()) return;
    QPainter painter(device_);
    painter.drawImage(clientRect_.topLeft(), BitmapToImage(surface_));
}
