#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <QDialog>
#include <QFont>

class QMenuBar;

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "ui/BitmapBtn.h"
#include "ui/StatusSlots.h"

// A dialog painted from one background picture, with four bitmap buttons and five
// status texts drawn straight onto the background. The main window derives from it.
class CSkinDialog : public QDialog {
public:
    explicit CSkinDialog(int backgroundId, QWidget* parent = nullptr);
    ~CSkinDialog() override;

    // The button bound to a control id (1003 to 1006), or null.
    CBitmapBtn* ButtonForControl(std::int32_t controlId);

    // Runs once, just before the dialog is first shown; derived classes that
    // override it call this first. Answers true.
    virtual bool OnInitDialog();
    // Moves the four buttons to their places on the background; the main window does it at start-up.
    void PlaceButtons();

    // Stores the slot's text (empty when text is null) and, when redraw is set,
    // repaints the slot. A slot above 4 answers false and changes nothing.
    bool SetStatusText(std::uint32_t slot, const char* text, bool redraw);
    const std::string& StatusText(std::uint32_t slot) const { return texts_.at(slot); }
    const Rect& SlotRect(std::uint32_t slot) const { return SlotRects.at(slot); }

    // The play buttons' looks and enabled states while AutoPlay runs or not.
    virtual void ShowAutoPlayState(bool running);
    // The Collapse button's look for the expanded or collapsed window.
    virtual void ShowExpandedState(bool expanded);

    // Puts a menu bar above the skinned client area: the window grows by the bar's
    // height and the skin, its slots and its controls keep their client positions below it.
    void AttachMenuBar(QMenuBar* bar);
    // The top of the client area in the window: the menu bar's height, 0 without one.
    int ClientTop() const { return clientTop_; }
    // Places a child at a rectangle given in client pixels.
    void PlaceInClient(QWidget& child, int x, int y, int width, int height);

    // (Re)makes the status texts' font: the point size at a fixed 96 DPI.
    void CreateStatusFont(const char* faceName, std::int32_t pointSize, bool bold, bool italic);
    const QFont* StatusFontInUse() const { return StatusFont.get(); }

    CBitmapBtn AutoPlayButton;
    CBitmapBtn PlayHintButton;
    CBitmapBtn ShowHintButton;
    CBitmapBtn CollapseButton;

    // Set by OnInitDialog; switched by the collapse command.
    std::int32_t Expanded = 0;
    // Rows of the background hidden above the client area while collapsed.
    std::int32_t CollapseOffset = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<QFont> StatusFont;
    std::array<std::string, StatusSlotCount> texts_;
    // A slot whose text changed since its rectangle was last invalidated.
    std::array<bool, StatusSlotCount> stale_{};
    StatusSlotRects SlotRects{};
    Bitmap BackgroundBitmap;
    Rect clientRect_{};
    QMenuBar* menuBar_ = nullptr;
    int clientTop_ = 0;
    bool initialised_ = false;
};
