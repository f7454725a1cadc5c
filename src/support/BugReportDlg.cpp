/*
 * Runs the bug report window from the request to the saved folder. BugReport takes the picture
 * first and then runs the dialog; Save gathers the fields into a BugReportInput and has
 * SaveBugReport write it. A successful save moves the window into a second state, in which the
 * text is frozen and saved_ names the folder that OpenFolder and WriteMail work with. Their
 * buttons stay hidden until then, because both need that path.
 */
#include "support/BugReportDlg.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "platform/Platform.h"
#include "support/BugReportFolder.h"
#include "support/ProgramPages.h"
#include "support/Support.h"

namespace {
constexpr const char* WindowClass = "libBRDlg";
constexpr const char* Title = "Send Bug Report";
}  // namespace

CBugReportDlg::CBugReportDlg(std::string tag, Bitmap gamePicture)
    : tag_(std::move(tag)), gamePicture_(std::move(gamePicture)) {
    setWindowTitle(QString::fromUtf8(Title));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("What happened, and what did you expect instead?"), this));
    description_ = new QPlainTextEdit(this);
    layout->addWidget(description_);
    picture_ = new QCheckBox(QStringLiteral("Add a picture of the game window"), this);
    // Without a picture the user cannot tick the box, so Save has nothing to add.
    picture_->setEnabled(!gamePicture_.IsNull());
    layout->addWidget(picture_);
    outcome_ =
        new QLabel(QStringLiteral("The report is saved on this computer; nothing is sent anywhere."), this);
    outcome_->setWordWrap(true);
    // The text can be selected so that the user can copy the folder's path or an error from it.
    outcome_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(outcome_);

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("Save Report"), this);
    openFolder_ = new QPushButton(QStringLiteral("Open Folder"), this);
    mail_ = new QPushButton(QStringLiteral("Write E-mail"), this);
    close_ = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {save_, openFolder_, mail_, close_}) buttons->addWidget(b);
    openFolder_->hide();
    mail_->hide();
    save_->setDefault(true);
    // The button row was made without a parent; adding it here gives it to the dialog's layout,
    // which then owns it.
    layout->addLayout(buttons);
    resize(440, 300);

    connect(save_, &QPushButton::clicked, this, &CBugReportDlg::Save);
    connect(openFolder_, &QPushButton::clicked, this, &CBugReportDlg::OpenFolder);
    connect(mail_, &QPushButton::clicked, this, &CBugReportDlg::WriteMail);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    // The class is given to the window before it is first shown, as the window manager expects.
    if (PlatformInstalled())
        TheDesktop().SetWindowClass(static_cast<WindowId>(winId()), WindowClass, WindowClass);
}

void CBugReportDlg::Save() {
    BugReportInput input;
    input.tag = tag_;
    input.description = description_->toPlainText().toStdString();
    // The picture is copied, not moved, so that a retry after a failed save still has it. Left
    // unticked, the input keeps its null Bitmap and the report says "none".
    if (picture_->isChecked()) input.gamePicture = gamePicture_;
    input.written = PlatformInstalled() ? TheEventLoop().Now() : std::time(nullptr);
    std::string error;
    saved_ = SaveBugReport(input, BugReportParentFolder(), error);
    // An empty folder name is the sign of failure. The fields and the Save button stay as they
    // were, so the user can try again.
    if (saved_.empty()) {
        outcome_->setText(
            QStringLiteral("The report could not be saved: %1").arg(QString::fromStdString(error)));
        return;
    }
    outcome_->setText(
        QStringLiteral("The report is saved in %1. Nothing has been sent: pass the folder on to "
                       "whoever helps you, or attach its files to an e-mail.")
            .arg(QString::fromStdString(saved_)));
    // WriteMail reads the description again from this field, so freezing it keeps the e-mail in
    // step with the saved report.
    description_->setReadOnly(true);
    picture_->setEnabled(false);
    save_->hide();
    openFolder_->show();
    mail_->show();
    close_->setText(QStringLiteral("Close"));
}

void CBugReportDlg::OpenFolder() { OpenPage(QUrl::fromLocalFile(QString::fromStdString(saved_))); }

void CBugReportDlg::WriteMail() {
    // The project keeps no mail address: the user's mail program asks for the recipient.
    QUrl mail(QStringLiteral("mailto:"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Zentaro bug report"));
    query.addQueryItem(QStringLiteral("body"), description_->toPlainText() +
                                                   QStringLiteral("\n\nThe report's files are in ") +
                                                   QString::fromStdString(saved_));
    mail.setQuery(query);
    OpenPage(mail);
}

void BugReport(const char* tag, WindowId window) {
    Bitmap picture;
    Rect r;
    // If the window has no rectangle to give, the picture stays null and the dialog opens all the
    // same. The capture starts at 0, 0 with the outer size, because its coordinates count from the
    // outer rectangle, frame included.
    if (window != NoWindow && PlatformInstalled() && TheDesktop().OuterRect(window, r))
        TheDesktop().CaptureWindowInto(picture, window, 0, 0, ExclusiveWidth(r), ExclusiveHeight(r));
    // A null tag becomes an empty one, since a std::string cannot be made from a null pointer.
    CBugReportDlg dialog(tag ? tag : "", std::move(picture));
    dialog.exec();
}
