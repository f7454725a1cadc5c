#include "platform/qt/StartupSound.h"

#include <filesystem>

#include <QFileInfo>
#include <QObject>

#include <dlfcn.h>

#include "platform/DebugLog.h"
#include "platform/ProgramPath.h"
#include "platform/WaveFile.h"

namespace {
using StartEffect = QObject* (*)(const char* path);

// The player module: installed in <prefix>/lib/zentaro beside <prefix>/bin, or where the
// build made it. Null, once logged, when it cannot be loaded. Loaded once into the process, so
// its entry point is kept for the process.
StartEffect Player() {
    static const StartEffect start = [] {
        const std::filesystem::path installed =
            std::filesystem::path(ProgramDirectory()) / ".." / "lib" / "zentaro" / SOUND_MODULE_NAME;
        const char* path =
            std::filesystem::is_regular_file(installed) ? installed.c_str() : SOUND_MODULE_BUILT;
        void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            DebugLog("Sound player not loaded: %s", dlerror());
            return StartEffect{};
        }
        return reinterpret_cast<StartEffect>(dlsym(module, "ZenStartSoundEffect"));
    }();
    return start;
}
}  // namespace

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
    const StartEffect start = Player();
    if (!start) return false;
    // The effect lives on in this object while it plays; a second Play replaces it.
    effect_.reset(start(info.absoluteFilePath().toUtf8().constData()));
    return effect_ != nullptr;
}
