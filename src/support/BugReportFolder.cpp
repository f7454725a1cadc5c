/*
 * Gathers a report into a fresh folder and answers its path only when the parts it set out to
 * write are all there. SaveBugReport writes them in turn, with `ok` carrying a failure forward so
 * that later parts are skipped and `error` keeps the first cause. A settings file that cannot be
 * read is no failure, and an unreadable log merely gives an empty tail.
 */
#include "support/BugReportFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "config/Profile.h"
#include "config/Settings.h"
#include "imaging/Search.h"
#include "platform/DebugLog.h"
#include "platform/Files.h"
#include "platform/ProgramPath.h"
#include "platform/Version.h"

namespace fs = std::filesystem;

namespace {
constexpr std::size_t LogTailBytes = 64 * 1024;

std::string Stamp(std::time_t t, const char* format) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    // strftime answers 0 when the text does not fit and leaves the buffer undefined, so the buffer
    // is used only after a non-zero answer.
    return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the stream, and a full disk may show only then, so the state is tested after
    // the close.
    out.close();
    if (out) return true;
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
}

// The picture line names game-window.bmp before that file exists. SaveBugReport decides by the
// same IsNull test whether to write it, and the two must stay alike.
std::string ReportText(const BugReportInput& input) {
    const RunSettingsRecord& s = RunSettings;
    std::ostringstream text;
    text << "Zentaro " << ZentaroVersion << " bug report\n"
         << "Asked for from: " << input.tag << "\n"
         << "Written: " << Stamp(input.written, "%Y-%m-%d %H:%M:%S %z") << "\n"
         << "Program: " << ProgramPath() << "\n"
         << "Settings file: " << SettingsFilePath() << "\n\n"
         << "What happened:\n"
         << input.description << "\n\n"
         << "Settings in force:\n"
         << "PlaySpeed " << s.PlaySpeed << ", AlwaysHint " << s.AlwaysHint << ", MinimizeToTray "
         << s.MinimizeToTray << ", AlwaysOnTop " << s.AlwaysOnTop << ", AlwaysPlayAgain " << s.AlwaysPlayAgain
         << ", PlayTime " << s.PlayTime << ", PlaySoundOnStart " << s.PlaySoundOnStart << ", SoundFile "
         << s.SoundFile << "\n\n"
         << "Picture of the game window: " << (input.gamePicture.IsNull() ? "none" : "game-window.bmp")
         << "\n";
    return text.str();
}
}  // namespace

std::string BugReportParentFolder() { return WritableProgramFolder(UserDataDirectory()); }

std::string TailOfFile(const std::string& path, std::size_t maxBytes) {
    // Only a regular file is read: a FIFO named DebugLog.txt would keep the report waiting.
    std::string why;
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return {};
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        // One byte more than kept, to tell whether the first kept line is whole.
        const std::uint64_t start = size > maxBytes ? size - maxBytes - 1 : 0;
        text.resize(static_cast<std::size_t>(size - start));
        std::size_t got = 0;
        // pread may give less than asked, so the loop goes on from `got`. An end of file, as when
        // the log shrank meanwhile, or an error ends it, and the text is cut to what really
        // arrived.
        while (got < text.size()) {
            const ssize_t n =
                pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(start + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        // A cut line at the start would only mislead.
        if (start > 0) {
            // The search includes the extra byte. With 100 bytes and a limit of 10, start is 89: a
            // newline there is all that goes and the ten kept bytes stay whole. Otherwise
            // everything through the first newline goes, and a tail without one becomes empty.
            const auto newline = text.find('\n');
            text.erase(0, newline == std::string::npos ? text.size() : newline + 1);
        }
    }
    close(fd);
    return text;
}

std::string SaveBugReport(const BugReportInput& input, const std::string& parent, std::string& error) {
    const fs::path base =
        fs::path(parent.empty() ? "." : parent) / ("bug-report-" + Stamp(input.written, "%Y%m%d-%H%M%S"));
    fs::path folder = base;
    std::error_code ec;
    // The name is exact to the second, so a second report within it gets "-2", the next "-3". An
    // error from exists reads as "not there" and ends the loop, leaving create_directories to
    // report it.
    for (int n = 2; fs::exists(folder, ec); ++n) folder = base.string() + "-" + std::to_string(n);
    // This also answers false for a folder that already exists, so one that appeared since the
    // check is refused, not filled.
    if (!fs::create_directories(folder, ec)) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return {};
    }
    bool ok = WriteText(folder / "report.txt", ReportText(input), error);
    const std::string settings = SettingsFilePath();
    // The settings as the program reads them; anything but a regular file is left out.
    if (const FileRead read = ReadRegularFile(settings, ProfileReadLimit); ok && read.ok) {
        ok = WriteText(folder / "Marlozo.ini", read.bytes, error);
    }
    if (ok) ok = WriteText(folder / "DebugLog-end.txt", TailOfFile(DebugLogPath(), LogTailBytes), error);
    if (ok && !input.gamePicture.IsNull()) {
        ok = SaveBitmapFile(input.gamePicture, (folder / "game-window.bmp").string());
        if (!ok) error = "cannot write " + (folder / "game-window.bmp").string();
    }
    if (!ok) {
        // A failure to remove the folder is not reported; `error` still tells why the report
        // failed.
        fs::remove_all(folder, ec);
        return {};
    }
    return folder.string();
}
