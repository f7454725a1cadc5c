#pragma once
#include <string>

#include <QDialog>

#include "platform/Bitmap.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The "Send Bug Report" window: the user writes what happened and may add a
// picture of the game window; Save writes one report folder and then offers to
// open it or to write an e-mail. A top-level window of X11 class "libBRDlg", so
// that the main window can tell it is open.
class CBugReportDlg : public QDialog {
public:
    // `gamePicture` is taken before the window opens, so that the window itself is not on it.
    CBugReportDlg(std::string tag, Bitmap gamePicture);

    // The folder the last Save wrote, or empty.
    const std::string& SavedFolder() const { return saved_; }

    QPlainTextEdit* Description() const { return description_; }
    QCheckBox* PictureCheck() const { return picture_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* OpenFolderButton() const { return openFolder_; }
    QPushButton* MailButton() const { return mail_; }
    QLabel* Outcome() const { return outcome_; }

private:
    void Save();
    void OpenFolder();
    void WriteMail();

    std::string tag_;
    Bitmap gamePicture_;
    std::string saved_;
    QPlainTextEdit* description_;
    QCheckBox* picture_;
    QLabel* outcome_;
    QPushButton* save_;
    QPushButton* openFolder_;
    QPushButton* mail_;
    QPushButton* close_;
};
