/*
 * Finds the program's local HTML pages and opens them through the desktop. A page that is not
 * found travels as an empty QUrl from LocalPage to OpenPage, which logs it and opens nothing.
 */
#include "support/ProgramPages.h"

#include <filesystem>
#include <unistd.h>

#include <QDesktopServices>

#include "platform/DebugLog.h"
#include "platform/ProgramPath.h"

const char ContactSection[] = "questions-wishes-and-bug-reports";

namespace {
constexpr const char* HelpPage = "help/index.html";
constexpr const char* PracticePage = "practice/index.html";
}  // namespace

// The program's own folder wins over the share folder; a file there that cannot be read does not
// stop the search. Empty when neither has a readable one.
std::string FindProgramFile(const std::string& relative) {
    for (const std::string& folder : {ProgramDirectory(), ProgramShareDirectory()}) {
        if (folder.empty()) continue;
        const std::string path = PathInFolder(folder, relative);
        if (access(path.c_str(), R_OK) == 0) return path;
    }
    return {};
}

namespace {
QUrl LocalPage(const char* relative, const QString& section) {
    const std::string path = FindProgramFile(relative);
    if (path.empty()) return {};
    // A page found through a link (the build tree links the practice game) opens where it
    // really is, so that the pictures beside it (../res/) are found.
    std::error_code error;
    // With `error` passed, a failure to resolve does not throw, and the path as found is used.
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(error ? path : real.string()));
    // Set apart from the path, because fromLocalFile would take a `#` as part of the file name.
    if (!section.isEmpty()) url.setFragment(section);
    return url;
}
}  // namespace

QUrl HelpPageUrl(const QString& section) { return LocalPage(HelpPage, section); }

QUrl PracticeGameUrl() { return LocalPage(PracticePage, {}); }

void OpenPage(const QUrl& url) {
    if (url.isEmpty()) {
        DebugLog("Pages: the page asked for is not installed beside the program or in its share folder");
        return;
    }
    if (!QDesktopServices::openUrl(url)) DebugLog("Pages: no program opened %s", qPrintable(url.toString()));
}
