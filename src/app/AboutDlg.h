#pragma once
#include <QDialog>
#include <QUrl>

class QLabel;

// "About Zentaro": the program's name and version, three notices and two links
// drawn in blue that show the hand cursor and open their page when clicked.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The links' rectangles in client pixels (the template's hidden controls 1062 and 1063).
    QRect WebsiteLinkRect() const;
    QRect SupportLinkRect() const;
    // What each link shows and what it opens.
    static QString WebsiteText();
    static QString SupportText();
    static QUrl WebsitePage();
    static QUrl SupportPage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
