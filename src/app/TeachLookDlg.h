#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "app/TeachCanvas.h"
#include "discovery/ScreenKind.h"
#include "game/Look.h"
#include "game/WatchedScreens.h"
#include "imaging/Search.h"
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
class TeachGuide;

// "Teach the game's look": the player shows Zentaro the game screen by screen, and Zentaro cuts its
// reference pictures and digit models from the player's own screen. Each screen: take the game
// window's picture (now, after a countdown so that a button can be hovered, or from a screenshot),
// say which screen it is, move the layout onto it, place each picture, type the numbers, and teach
// it; Zentaro then reads the picture with the look as taught and says what it reads. Nothing is
// written until Save, nothing taught is replaced without asking, and every step can be undone.
class CTeachLookDlg : public QDialog, public TimerOwner {
public:
    // The window whose picture is taken; NoWindow when none is found. The window opens beside
    // the game: beside its window where there is room, else beside `gameArea` (what has been
    // read of it, on the screen; empty when nothing has). Its pictures are taken at the device
    // scale the game is read at, in the page's own pixels. Teaching goes on from `look`, the look
    // the game is read with.
    explicit CTeachLookDlg(WindowId gameWindow, QWidget* parent = nullptr, const Rect& gameArea = {},
                           const DeviceScale& gameScale = {}, const Look& look = {});
    ~CTeachLookDlg() override;

    // Modal until closed, through an event loop that only `finished` ends: the window hides while
    // a picture is taken, and hiding would end QDialog's own.
    int exec() override;

    // Told each look saved, which the game is to be read with from now on.
    void OnLookSaved(std::function<void(const Look&)> saved) { lookSaved_ = std::move(saved); }

    // A picture of the game window to teach from, as a screenshot opened or a picture taken gives it.
    void UsePicture(const Bitmap& picture);
    void ChooseScreen(ScreenKind screenKind);
    // Selects the picture that clicks and the arrow keys place.
    void SelectPicture(int id);
    // Cuts what this screen shows into the look, then reads the picture back with it; with a group
    // of collected screens shown, what every screen of the group shows.
    void TeachThisScreen();
    // While the player plays, the game window's picture is taken every WatchPeriodMs and each
    // distinct screen kept; this window meanwhile shrinks beside the game. Stopping offers the
    // screens kept, in groups of alike ones.
    void StartWatching();
    void StopWatching();
    bool Watching() const { return watching_; }
    const ScreenCollector& Collected() const { return collected_; }
    // Shows the first screen of a group of those collected; its screens are taught together.
    void ShowGroup(int group);
    // Screenshots of the game window, kept and offered as the screens kept while watching are.
    void CollectPictures(const std::vector<Bitmap>& pictures);
    // Shows another screen of the group shown: the one to lay out and teach the group from.
    void ShowGroupScreen(int group, int screen);
    static constexpr std::uint32_t WatchPeriodMs = 250;
    // Writes the look under the name given; answers whether it was saved.
    bool Save();
    // The taught picture or digit selected in the look's list goes back to the built-in one.
    void BackToBuiltIn();
    // Takes back the last change to the look.
    void Undo();
    // Whether the look differs from the one saved (or in use when the window opened).
    bool Unsaved() const;
    // Closing with unsaved work asks first: Escape and the window's close button come here.
    void reject() override;
    void done(int r) override;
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
    // What the guide says is still needed, and the next step.
    std::string GuideText() const;

    void OnTimer(int id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakePicture(std::uint32_t afterMs);
    // What Zentaro makes of the picture, or why there is none.
    void ShowProposal(const QString& text);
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
    // Asks whether the pictures cut now may replace those taught before, showing both.
    bool MayReplace(const std::vector<int>& ids, const Look& cut);
    // The look becomes `changed`; the step can be undone.
    void ChangeLook(Look changed);
    void LookStateChanged();
    void PlaceBesideGame();
    void WatchOnce();
    void FillCollectedList();
    void OfferCollected();
    // The glyphs the group's numbers show that the look cannot read yet, beside each number's field.
    void ShowDigitSheets();
    void TeachGroupShown();

    // The game window's picture, apart from the main window's reading.
    void TakeGamePicture();

    WindowId gameWindow_;
    Rect gameArea_;
    DeviceScale gameScale_;
    Sight sight_;
    TeachLayout layout_;
    Look look_;
    // The look as last saved, or in use when the window opened; the looks before each change.
    Look savedLook_;
    std::function<void(const Look&)> lookSaved_;
    std::vector<Look> undo_;
    std::map<std::string, QLineEdit*> numbers_;

    QScrollArea* scroll_;
    TeachCanvas* canvas_;
    QWidget* whole_;
    QWidget* watchPanel_;
    QLabel* watchStatus_;
    QPushButton* watch_;
    QListWidget* collectedList_;
    std::map<std::string, QLabel*> digitStrips_;
    std::map<std::string, QLabel*> stripNames_;
    ScreenCollector collected_;
    std::vector<std::vector<std::size_t>> groups_;
    // The screen each group was taught as, NotFound while it is not.
    std::vector<ScreenKind> groupKinds_;
    // The group shown, -1 for none (a picture taken or opened), and which of its screens.
    int group_ = -1;
    int groupScreen_ = 0;
    QWidget* groupRow_;
    QLabel* groupPlace_;
    bool watching_ = false;
    // Where the digit sheets were last cut: the layout's origin and screen.
    Point sheetsOrigin_{};
    ScreenKind sheetsKind_ = ScreenKind::NotFound;
    QRect beforeWatching_;
    QPushButton* takeNow_;
    QPushButton* takeLater_;
    QLabel* proposal_;
    QComboBox* screen_;
    QListWidget* pictures_;
    QLabel* builtInView_;
    QLabel* cutView_;
    QLabel* description_;
    QPlainTextEdit* check_;
    QPushButton* teach_;
    QListWidget* lookList_;
    QPushButton* builtIn_;
    QPushButton* undoButton_;
    QPushButton* save_;
    QLineEdit* lookName_;
    QLabel* saveStatus_;
    // The kind the reading found on the picture, NotFound for none.
    ScreenKind readKind_ = ScreenKind::NotFound;
    Point readOrigin_{};
    TeachGuide* guide_;
    bool filling_ = false;
    bool aside_ = false;
    QPoint placed_;
};
