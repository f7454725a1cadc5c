#include "platform/qt/StartupSound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "platform/DebugLog.h"
#include "platform/WaveFile.h"

StartupSound::StartupSound() = default;
StartupSound::~StartupSound() = default;

bool StartupSound::Play(const std::string& path) {
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (path.empty() || !info.isFile() || !info.isReadable()) return false;
    std::string why;
    if (!WaveFileFits(path, why)) {
        DebugLog("Sound %s skipped: %s", path.c_str(), why.c_str());
        return false;
    }
    // The effect lives on in this object while it plays; a second Play replaces it.
    effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    effect_->play();
    return true;
}
