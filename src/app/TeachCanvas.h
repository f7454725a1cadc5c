#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include <QImage>
#include <QWidget>

#include "discovery/ScreenKind.h"
#include "game/Look.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// One screen of the game as the player teaches it: the game window's picture, which screen it
// shows, where its anchor is, and where each of its pictures is (window coordinates).
struct TeachLayout {
    Bitmap picture;
    ScreenKind screenKind = ScreenKind::Board;
    Point origin{};
    // The centre of each picture of the screen, whether chosen or not.
    std::map<int, Point> places;
    // The pictures to teach from this picture.
    std::set<int> chosen;
    // The picture that clicks, drags and the arrow keys move; 0 for none.
    int selected = 0;
    // The look as taught so far, whose pictures find and refine places; null for Zentaro's own.
    const Look* look = nullptr;
    // Where each kind of screen was last aligned, and in a window of which size.
    std::map<ScreenKind, std::pair<Size, Point>> aligned;

    // Whether a picture locates its screen: its place is the origin, and moving it moves the layout.
    static bool IsAnchor(int id);
    // Puts every picture of the screen at its default place for the origin: anchors on it, the
    // others centred in where the reader looks for them.
    void PlaceDefaults();
    // The origin this kind of screen was aligned at in a window of this size, where it was; the
    // reading with the look as taught finds the screens whose anchor it knows.
    bool Align();
    // Keeps the origin as where this kind of screen is aligned.
    void RememberAligned();
    // Every picture at its place: an element's where the look's picture of it shows in its
    // rectangle, else in the middle of it (see PlaceDefaults); the anchor shown (ShownAnchor)
    // selected and the only one chosen.
    void Propose();
    // The same for the pictures not chosen, around the origin as it is now.
    void ProposePlaces();
    // Moves the selected picture by `delta`; an anchor takes the whole layout with it (but the
    // home icon, which the reader looks for by the window's edge, not the game's origin).
    void MoveSelected(Point delta);
    // Puts the selected picture's centre where it truly is near `centre` (RefinedPlace), and
    // chooses it; an anchor takes the layout there.
    void PlaceSelected(Point centre);
};

// The game window's picture at its own size, with the layout drawn over it: the anchor's box,
// each element's search rectangle, each number's rectangle, the board's areas, and the box of
// every chosen picture at its fixed size. A click puts the selected picture there, a drag moves
// it, the arrow keys move it by one pixel; with an anchor selected, all of it moves the layout. A
// click that does not drag puts an anchor, and the layout with it, where the anchor is.
class TeachCanvas : public QWidget {
public:
    TeachCanvas(TeachLayout& layout, std::function<void()> changed, QWidget* parent = nullptr);

    // The picture or the layout changed outside the canvas.
    void Refresh();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Changed();

    TeachLayout& layout_;
    std::function<void()> changed_;
    QImage image_;
    QPoint dragFrom_;
    // Whether the button went down here and the pointer has not moved since.
    bool clicking_ = false;
};
