#pragma once
#include <QFont>
#include <QRect>

// The dialog templates are laid out in dialog units of their 8-point font: at 96 DPI
// a unit is a quarter of the font's 6-pixel average width and an eighth of its
// 13-pixel height.
inline QRect TemplateRect(int x, int y, int width, int height) {
    const auto px = [](int dlu) { return (dlu * 6 + 2) / 4; };
    const auto py = [](int dlu) { return (dlu * 13 + 4) / 8; };
    return QRect(px(x), py(y), px(width), py(height));
}

// The templates' font, "MS Sans Serif" 8 points at 96 DPI; its metric stand-in where it is missing.
inline QFont TemplateFont() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}
