#pragma once
#include <cstdint>
#include <map>
#include <string>

#include <QDialog>

#include "app/TeachCanvas.h"
#include "game/Look.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// "Teach the game's look": the player shows Zentaro the game screen by screen, and Zentaro cuts its
// reference pictures and digit models from the player's own screen. Each screen: take the game
// window's picture (now, after a countdown so that a button can be hovered, or from a screenshot),
// say which screen it is, move the layout onto it, place each picture, type the numbers, and teach
// it; Zentaro then reads the picture with the look as taught and says what it reads. Nothing is
// written until Save.
class CTeachLookDlg : public QDialog, public TimerOwner {
public:
    // The window whose picture is taken; NoWindow when none is found.
    explicit CTeachLookDlg(WindowId gameWindow, QWidget* parent = nullptr);
    ~CTeachLookDlg() override;

    // Modal until closed, through an event loop that only `finished` ends: the window hides while
    // a picture is taken, and hiding would end QDialog's own.
    int exec() override;

    // A picture of the game window to teach from, as a screenshot opened or a picture taken gives it.
    void UsePicture(const Bitmap& picture);
    void ChooseScreen(std::int32_t screenKind);
    // Selects the picture that clicks and the arrow keys place.
    void SelectPicture(int id);
    // Cuts what this screen shows into the look, then reads the picture back with it.
    void TeachThisScreen();
    // Writes the look under the name given; answers whether it was saved.
    bool Save();
    // Writes the look as taught so far as one shared file, or takes a shared file's look in its
    // place (under the file's name, until Save); answers whether it was done.
    bool ExportTo(const std::string& file);
    bool ImportFrom(const std::string& file);

    TeachLayout& Layout() { return layout_; }
    const Look& PendingLook() const { return look_; }
    TeachCanvas* Canvas() const { return canvas_; }
    QLineEdit* NumberField(const std::string& name) const;
    QLineEdit* LookNameField() const { return lookName_; }
    // What the last teaching cut and read, and what the last save said.
    std::string CheckReport() const;
    std::string SaveReport() const;
    std::string ProposalText() const;

    void OnTimer(int id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakePicture(std::uint32_t afterMs);
    // Why the game window's picture cannot be taken now; empty when it can.
    QString CannotTake() const;
    // Out of the game's way while the picture is taken, then back in front.
    void StepAside(bool aside);
    void OpenScreenshot();
    void ChooseExport();
    void ChooseImport();
    void FillPictureList();
    void FillLookList();
    void ShowSelected();
    void LayoutChanged();
    void PictureItemChanged(QListWidgetItem* item);

    WindowId gameWindow_;
    TeachLayout layout_;
    Look look_;
    std::map<std::string, QLineEdit*> numbers_;

    QScrollArea* scroll_;
    TeachCanvas* canvas_;
    QPushButton* takeNow_;
    QPushButton* takeLater_;
    QLabel* proposal_;
    QComboBox* screen_;
    QListWidget* pictures_;
    QLabel* builtInView_;
    QLabel* cutView_;
    QLabel* description_;
    QPlainTextEdit* check_;
    QListWidget* lookList_;
    QLineEdit* lookName_;
    QLabel* saveStatus_;
    bool filling_ = false;
    bool aside_ = false;
    QPoint placed_;
};
