#include "platform/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/ProgramPath.h"

namespace {
constexpr std::size_t LineBufferSize = 65536;

// The one log file of the process and what writing it needs, all under the mutex.
struct LogFile {
    std::mutex mutex;
    std::string path;  // empty: the default place
    // Whether a line went to the path since it was set; the first line empties the file.
    bool started = false;
    // Bounded: a longer line is cut at 65535 characters instead of overrunning the buffer.
    char line[LineBufferSize];
};
LogFile gLog;

std::string PathLocked() {
    if (!gLog.path.empty()) return gLog.path;
    return PathInFolder(WritableProgramFolder(UserDataDirectory()), "DebugLog.txt");
}
}  // namespace

void SetDebugLogPath(const std::string& path) {
    const std::lock_guard<std::mutex> lock(gLog.mutex);
    gLog.path = path;
    // A new file starts a new log, just as the first call of the process does.
    gLog.started = false;
}

std::string DebugLogPath() {
    const std::lock_guard<std::mutex> lock(gLog.mutex);
    return PathLocked();
}

void DebugLog(const char* format, ...) {
    const std::lock_guard<std::mutex> lock(gLog.mutex);
    const std::string path = PathLocked();
    if (!gLog.started) {
        gLog.started = true;
        std::remove(path.c_str());
    }
    if (!format) return;

    char* const line = gLog.line;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(line, LineBufferSize, format, args);
    va_end(args);
    if (written < 0) line[0] = '\0';

    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return;
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
}
