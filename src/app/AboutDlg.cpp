/*
 * Lays out a fixed-size dialog once, in the constructor, and then treats two areas of its client
 * as links. The same two rectangle methods serve the painting, the hand cursor and the clicks, so
 * a change to one of them moves all three together. The handlers see the mouse over the whole text
 * area only because the labels let its events through to the dialog.
 */
#include "app/AboutDlg.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "app/ProgramIcons.h"
#include "platform/Version.h"
#include "support/ProgramPages.h"
#include "ui/DialogUnits.h"

namespace {
constexpr const char* RightsNotice =
    "Written by the Zentaro contributors.\nZentaro reads only the screen and sends nothing.";
constexpr const char* LegalNotice =
    "Automated play may break a game site's rules. Use Zentaro at your own risk: it comes with no warranty.";
constexpr const char* TrademarkNotice =
    "Zentaro is not made or endorsed by the makers of the game, the portal or the browsers that show it. "
    "Their names belong to their owners.";

// The parent owns the label and deletes it, so callers may ignore the returned pointer.
QLabel* Text(QWidget* parent, QRect place, const char* text,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(place);
    label->setAlignment(align);
    label->setWordWrap(true);
    return label;
}

QLabel* Notice(QWidget* parent, QRect place, const char* text) {
    QLabel* label = Text(parent, place, text, Qt::AlignHCenter | Qt::AlignTop);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The notices' small font: 11 pixels high, thin.
    QFont font = label->font();
    // This changes a copy of the label's font; nothing shows until setFont hands it back.
    font.setPixelSize(11);
    font.setWeight(QFont::ExtraLight);
    label->setFont(font);
    return label;
}
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Zentaro"));
    // A modal frame with a caption and a system menu.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The child labels inherit this font, and Notice starts from it when it copies its label's
    // font.
    setFont(TemplateFont());
    // The controls below must fit in these 237 by 140 units: the last notice ends at 7 + 223 = 230
    // across and 99 + 37 = 136 down.
    setFixedSize(TemplateRect(0, 0, 237, 140).size());
    // Without tracking, Qt sends move events only while a button is held, and the hand cursor
    // would not appear on a plain hover.
    setMouseTracking(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    // Only the corner is in template units. The size stays 32 pixels to match the pixmap asked for
    // above.
    icon->setGeometry(QRect(TemplateRect(11, 17, 0, 0).topLeft(), QSize(32, 32)));
    Text(this, TemplateRect(40, 10, 119, 8), ZentaroCaption);
    Text(this, TemplateRect(40, 25, 181, 25), RightsNotice);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(TemplateRect(180, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The two headings end at 51 + 8 = 59, just above the links, which start at 61.
    Text(this, TemplateRect(9, 51, 88, 8), "Contact", Qt::AlignHCenter | Qt::AlignTop);
    Text(this, TemplateRect(137, 51, 88, 8), "Website", Qt::AlignHCenter | Qt::AlignTop);
    Notice(this, TemplateRect(7, 74, 223, 24), LegalNotice);
    Notice(this, TemplateRect(7, 99, 223, 37), TrademarkNotice);
    // The links lie over no control of their own: the dialog itself takes the mouse everywhere.
    for (QLabel* label : findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ok->setFocus();
}

QRect CAboutDlg::WebsiteLinkRect() const { return TemplateRect(141, 61, 89, 11); }

QRect CAboutDlg::SupportLinkRect() const { return TemplateRect(7, 61, 110, 11); }

// The project keeps its pages with the program: the instructions are its home
// page, and their section on questions and bug reports is its contact page.
QString CAboutDlg::WebsiteText() { return QStringLiteral("Zentaro's instructions"); }

QString CAboutDlg::SupportText() { return QStringLiteral("Questions and bug reports"); }

QUrl CAboutDlg::WebsitePage() { return HelpPageUrl(); }

QUrl CAboutDlg::SupportPage() { return HelpPageUrl(QString::fromUtf8(ContactSection)); }

void CAboutDlg::paintEvent(QPaintEvent* event) {
    // The base class paints first so that the link texts are drawn on top of its output.
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(WebsiteLinkRect(), Qt::AlignHCenter | Qt::AlignTop, WebsiteText());
    painter.drawText(SupportLinkRect(), Qt::AlignHCenter | Qt::AlignTop, SupportText());
}

void CAboutDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (WebsiteLinkRect().contains(at) || SupportLinkRect().contains(at)) {
        setCursor(Qt::PointingHandCursor);
    } else {
        // Needed on leaving a link, or the hand would stay over the rest of the dialog.
        unsetCursor();
    }
    QDialog::mouseMoveEvent(event);
}

void CAboutDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The two tests are independent, but the link areas do not overlap (7 to 117 and 141 to
        // 230 across), so a press opens one page at most.
        if (WebsiteLinkRect().contains(at)) OpenPage(WebsitePage());
        if (SupportLinkRect().contains(at)) OpenPage(SupportPage());
    }
    QDialog::mousePressEvent(event);
}
