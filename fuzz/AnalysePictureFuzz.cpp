// The picture loading of `zentaro --analyse` on arbitrary file contents: PNG and
// BMP headers that lie about the size, cut-off files, damaged data. A picture is
// either refused or decoded whole and within the size a screen can be.
#include <cstdlib>

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include "app/analyse/Analyse.h"
#include "app/analyse/AnalyseImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The image decoders' complaints about damaged files would drown the fuzzer's output.
    static const bool quiet =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);
    (void)quiet;

    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer contents;
    contents.setData(bytes);
    contents.open(QIODevice::ReadOnly);
    Bitmap picture;
    std::string why;
    if (DecodePicture(contents, picture, why)) {
        if (!PictureSizeAllowed(picture.width, picture.height) ||
            picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
            std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
