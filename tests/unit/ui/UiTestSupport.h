#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/Bitmap.h"
#include "ui/QtBitmap.h"

// What one paint of the widget puts on the screen.
inline Bitmap Grab(QWidget& widget) { return ImageToBitmap(widget.grab().toImage()); }

inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void MoveMouse(QWidget& widget, QPoint local, Qt::MouseButtons held = Qt::NoButton) {
    SendMouse(widget, QEvent::MouseMove, local, Qt::NoButton, held);
}

// The block of `source` at (x, y) of size w x h.
inline Bitmap Block(const Bitmap& source, int x, int y, int w, int h) {
    Bitmap out(w, h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) out.Set(col, row, source.At(x + col, y + row));
    return out;
}
