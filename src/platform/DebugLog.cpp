#include "platform/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/ProgramPath.h"

namespace {
constexpr std::size_t LineBufferSize = 65536;

std::mutex gMutex;
std::string gPath;
bool gFirstCall = true;

std::string PathLocked() {
    if (!gPath.empty()) return gPath;
    return PathInFolder(WritableProgramFolder(UserDataDirectory()), "DebugLog.txt");
}
}  // namespace

void SetDebugLogPath(const std::string& path) {
    const std::lock_guard<std::mutex> lock(gMutex);
    gPath = path;
    // A new file starts a new log, just as the first call of the process does.
    gFirstCall = true;
}

std::string DebugLogPath() {
    const std::lock_guard<std::mutex> lock(gMutex);
    return PathLocked();
}

void DebugLog(const char* format, ...) {
    const std::lock_guard<std::mutex> lock(gMutex);
    const std::string path = PathLocked();
    if (gFirstCall) {
        gFirstCall = false;
        std::remove(path.c_str());
    }
    if (!format) return;

    // Bounded: a longer line is cut at 65535 characters instead of overrunning the buffer.
    static char line[LineBufferSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (written < 0) line[0] = '\0';

    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return;
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
}
