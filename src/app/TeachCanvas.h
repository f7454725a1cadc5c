#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include <QImage>
#include <QWidget>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// One screen of the game as the player teaches it: the game window's picture, which screen it
// shows, where its anchor is, and where each of its pictures is (window coordinates).
struct TeachLayout {
    Bitmap picture;
    std::int32_t screenKind = 1;
    Point origin{};
    // The centre of each picture of the screen, whether chosen or not.
    std::map<int, Point> places;
    // The pictures to teach from this picture.
    std::set<int> chosen;
    // The picture that clicks, drags and the arrow keys move; 0 for none.
    int selected = 0;

    // Whether a picture locates its screen: its place is the origin, and moving it moves the layout.
    static bool IsAnchor(int id);
    // Puts every picture of the screen at its default place for the origin: anchors on it, the
    // others in the middle of where the reader looks for them.
    void PlaceDefaults();
    // Moves the selected picture by `delta`; an anchor takes the whole layout with it (but the
    // home icon, which the reader looks for by the window's edge, not the game's origin).
    void MoveSelected(Point delta);
    // Puts the selected picture's centre at `centre`, and chooses it.
    void PlaceSelected(Point centre);
};

// The game window's picture at its own size, with the layout drawn over it: the anchor's box,
// each element's search rectangle, each number's rectangle, the board's areas, and the box of
// every chosen picture at its fixed size. A click puts the selected picture there, a drag moves
// it, the arrow keys move it by one pixel; with an anchor selected, all of it moves the layout.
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Changed();

    TeachLayout& layout_;
    std::function<void()> changed_;
    QImage image_;
    QPoint dragFrom_;
};
