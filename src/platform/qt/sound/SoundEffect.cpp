// The sound player, a module of its own that StartupSound loads when it first plays a
// file: Qt Multimedia and the audio libraries under it then stay out of a program that
// never plays one, as with the default settings.
#include <QSoundEffect>
#include <QString>
#include <QUrl>

// Starts playing the file and answers the effect, which plays on while it lives.
extern "C" __attribute__((visibility("default"))) QObject* ZenStartSoundEffect(const char* path) {
    auto* effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(QString::fromUtf8(path)));
    effect->play();
    return effect;
}
