/*
 * Loads the icon resource and converts it to a QIcon; the QPixmap step needs a running
 * QGuiApplication.
 */
#include "app/ProgramIcons.h"

#include <QPixmap>

#include "platform/Resources.h"
#include "ui/QtBitmap.h"
#include "ui/SkinLayout.h"

QIcon ProgramIcon() {
    const Bitmap picture = LoadResourceBitmap(ProgramIconId);
    if (picture.IsNull()) return {};
    return QIcon(QPixmap::fromImage(BitmapToImage(picture)));
}
