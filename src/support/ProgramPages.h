#pragma once
#include <string>

#include <QString>
#include <QUrl>

// Pages installed with the program. They sit in its share folder,
// <prefix>/share/zentaro beside <prefix>/bin, or right beside the program in a build tree.

// The full path of an installed file given relative to the share folder; empty when missing.
std::string FindProgramFile(const std::string& relative);
// The instructions page, at a section when one is named; empty when not installed.
QUrl HelpPageUrl(const QString& section = {});
// The practice game's page; empty when not installed.
QUrl PracticeGameUrl();
// The section of the instructions on questions, wishes and bug reports.
extern const char ContactSection[];
// Hands a page to the desktop's browser or file viewer; an empty address opens nothing.
// Logs what could not be opened.
void OpenPage(const QUrl& url);
