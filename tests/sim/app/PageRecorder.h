#pragma once
#include <vector>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

// Catches the pages the program hands to the desktop instead of opening them.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    PageRecorder() {
        for (const char* scheme : Schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~PageRecorder() override {
        for (const char* scheme : Schemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    Q_INVOKABLE void Open(const QUrl& url) { opened.push_back(url); }

    std::vector<QUrl> opened;

private:
    static constexpr const char* Schemes[] = {"file", "http", "https", "mailto"};
};
