#include "app/TeachCanvas.h"

#include <optional>
#include <utility>
#include <vector>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "game/BoardReading.h"
#include "game/LookPictures.h"
#include "game/LookTeaching.h"
#include "game/ScreenElements.h"
#include "imaging/TemplatePictures.h"
#include "ui/QtBitmap.h"

namespace {
const QColor AnchorColour(255, 214, 0);
const QColor SearchColour(0, 220, 255);
const QColor NumberColour(255, 64, 255);
const QColor BoardColour(64, 255, 96);
const QColor ChosenColour(255, 140, 0);
const QColor SelectedColour(255, 32, 32);

// The size is the built-in template's, even where a taught picture takes its place, so boxes and
// search rectangles do not change with what was taught.
Size SizeOf(int id) {
    const Bitmap picture = BuiltInTemplate(id);
    return {picture.width, picture.height};
}

// For a rectangle with left 10 and right 19, the line runs from 10.5 to 19.5, through the middle
// of both edge pixels.
void Frame(QPainter& painter, const Rect& r, const QColor& colour, Qt::PenStyle style, int width = 1) {
    QPen pen(colour, width, style);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen's line lies on the rectangle's edge pixels, as an inclusive rectangle has them.
    painter.drawRect(QRectF(r.left + 0.5, r.top + 0.5, InclusiveWidth(r) - 1, InclusiveHeight(r) - 1));
}

// On a dark backing, so that it reads on a picture of any colour, its own too. The backing ends
// above the frame round `r` (up to two pixels outside it), which it would otherwise cover.
void Label(QPainter& painter, const Rect& r, const QString& text, const QColor& colour) {
    const QRect backing = painter.fontMetrics().boundingRect(text).adjusted(-2, -1, 2, 1);
    // Subtracting the backing's bottom puts its last row at r.top - 4 whatever the font: for a top
    // of 100 it ends at 96.
    const QPoint at(r.left + 2, r.top - 4 - backing.bottom());
    painter.fillRect(backing.translated(at), QColor(0, 0, 0, 210));
    painter.setPen(colour);
    painter.drawText(at, text);
}
}  // namespace

// Edges count as anchors because they too are placed by the origin; an id without a picture is
// none.
bool TeachLayout::IsAnchor(int id) {
    const LookPicture* p = FindLookPicture(id);
    return p && (p->role == PictureRole::Anchor || p->role == PictureRole::Edge);
}

void TeachLayout::PlaceDefaults() {
    places.clear();
    const Size window{picture.width, picture.height};
    for (const LookPicture& p : PicturesOfScreen(screenKind)) {
        if (IsAnchor(p.id)) {
            places[p.id] = origin;
            continue;
        }
        const Size size = SizeOf(p.id);
        // For example, a picture 4 wide in a rectangle 11 wide from 100 leaves 7 over, 3 of them
        // before it, so its centre is 100 + 3 + 2 = 105.
        const Rect r = PictureSearchRect(p, origin, window, size);
        // Centred as a page centres a picture in its rectangle: the odd pixel left over goes after it.
        places[p.id] = {r.left + (InclusiveWidth(r) - size.width) / 2 + size.width / 2,
                        r.top + (InclusiveHeight(r) - size.height) / 2 + size.height / 2};
    }
}

// An origin is in pixels of its picture, so a remembered one is used only for the same screen kind
// at the same size; otherwise the origin stays as it was.
bool TeachLayout::Align() {
    const auto before = aligned.find(screenKind);
    if (before == aligned.end() || before->second.first != Size{picture.width, picture.height}) return false;
    origin = before->second.second;
    return true;
}

void TeachLayout::RememberAligned() {
    if (screenKind != ScreenKind::NotFound) aligned[screenKind] = {{picture.width, picture.height}, origin};
}

// The chosen set is cleared before ProposePlaces, which would otherwise keep the old choices where
// they were.
void TeachLayout::Propose() {
    chosen.clear();
    ProposePlaces();
    const Look own;
    const Look& taught = look ? *look : own;
    selected = picture.IsNull() ? 0 : ShownAnchor(picture, screenKind, origin, taught);
    // With no picture, or no anchor recognised in it, the screen's first picture is selected; a
    // screen without pictures leaves the selection at 0.
    if (!selected) {
        const std::vector<LookPicture> all = PicturesOfScreen(screenKind);
        selected = all.empty() ? 0 : all.front().id;
    }
    if (selected) chosen.insert(selected);
}

void TeachLayout::ProposePlaces() {
    // What the player placed stays where it is.
    std::map<int, Point> placed;
    // Saved before PlaceDefaults, which empties the places.
    for (const int id : chosen) {
        if (places.count(id)) placed[id] = places[id];
    }
    PlaceDefaults();
    const Look own;
    const Look& taught = look ? *look : own;
    const Size window{picture.width, picture.height};
    for (const LookPicture& p : PicturesOfScreen(screenKind)) {
        if (p.role != PictureRole::Element && p.role != PictureRole::HomeIcon) continue;
        // The search uses the picture as the look has it, whose size may differ from the
        // template's, so the centres are worked out from this one's size.
        const Bitmap shown = LookPictureOf(taught, p.id);
        // With left 10 and right 29, a picture 5 wide may have its centre from 12 to 27, and one 4
        // wide from 12 to 28.
        const Rect r = PictureSearchRect(p, origin, window, SizeOf(p.id));
        // Centres that keep the whole picture inside the rectangle.
        const Rect centres{r.left + shown.width / 2, r.top + shown.height / 2,
                           r.right - (shown.width - 1) / 2, r.bottom - (shown.height - 1) / 2};
        // Without a match the default place in the middle of the rectangle remains.
        if (const std::optional<Point> found = BestMatch(picture, shown, centres)) places[p.id] = *found;
    }
    for (const auto& [id, place] : placed) {
        // A chosen anchor is not put back: its place has to equal the origin, which PlaceDefaults
        // has just given it.
        if (!IsAnchor(id)) places[id] = place;
    }
}

// Moving a picture that is no anchor also chooses it, so a later ProposePlaces keeps it there. An
// anchor is not chosen here; PlaceSelected does that itself.
void TeachLayout::MoveSelected(Point delta) {
    if (!selected) return;
    if (!IsAnchor(selected)) {
        Point& p = places[selected];
        p = {p.x + delta.x, p.y + delta.y};
        chosen.insert(selected);
        return;
    }
    origin = {origin.x + delta.x, origin.y + delta.y};
    for (auto& [id, place] : places) {
        const LookPicture* p = FindLookPicture(id);
        // The home icon does not follow the layout; it stays put until ProposePlaces looks for it
        // again, or for good once chosen.
        if (p && p->role == PictureRole::HomeIcon) continue;
        place = {place.x + delta.x, place.y + delta.y};
    }
}

void TeachLayout::PlaceSelected(Point centre) {
    if (!selected) return;
    if (!picture.IsNull()) {
        // An anchor clicked may be another of the screen's anchors than the one selected.
        const AnchorPlace at = AnchorAt(picture, screenKind, selected, centre, look ? *look : Look{});
        // The selection passes to the anchor found, and the old one is no longer chosen. The new
        // one first takes the old place, so that the move below shifts it along with the origin.
        if (at.id != selected && IsAnchor(selected)) {
            chosen.erase(selected);
            places[at.id] = places[selected];
            selected = at.id;
        }
        centre = at.centre;
    }
    // The click becomes a distance, so MoveSelected serves both cases: from an origin of (100, 50)
    // to a centre of (130, 40) the whole layout moves by (30, -10).
    const Point from = IsAnchor(selected) ? origin : places[selected];
    MoveSelected({centre.x - from.x, centre.y - from.y});
    chosen.insert(selected);
}

// The layout is kept by reference and must outlive the canvas.
TeachCanvas::TeachCanvas(TeachLayout& layout, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), layout_(layout), changed_(std::move(changed)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

void TeachCanvas::Refresh() {
    image_ = layout_.picture.IsNull() ? QImage() : BitmapToImage(layout_.picture);
    // The widget is exactly as large as the image, which lets the mouse handlers use widget
    // positions as picture positions without scaling.
    setFixedSize(sizeHint());
    update();
}

QSize TeachCanvas::sizeHint() const { return image_.isNull() ? QSize(640, 400) : image_.size(); }

void TeachCanvas::Changed() {
    update();
    if (changed_) changed_();
}

void TeachCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 40, 48));
    if (image_.isNull()) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter,
                         QStringLiteral("Take the game window's picture, or open a screenshot."));
        return;
    }
    painter.drawImage(0, 0, image_);
    const Point o = layout_.origin;
    const Size window{image_.width(), image_.height()};

    // Where the reader looks: each element's rectangle, the numbers' rectangles, the board.
    for (const LookPicture& p : PicturesOfScreen(layout_.screenKind)) {
        if (p.role != PictureRole::Element) continue;
        const Rect r = PictureSearchRect(p, o, window, SizeOf(p.id));
        Frame(painter, r, SearchColour, Qt::DashLine);
        if (p.element) Label(painter, r, QString::number(Index(*p.element)), SearchColour);
        if (p.element == ScreenElement::Yes)
            Frame(painter, RectAround(o, YesSecondOffsets), SearchColour, Qt::DotLine);
    }
    if (layout_.screenKind == ScreenKind::EndOfGame)
        Frame(painter, RectAround(o, PlayButtonEdgeAreaOffsets), SearchColour, Qt::DotLine);
    if (layout_.screenKind == ScreenKind::Board) {
        Frame(painter, RectAround(o, BoardPictureOffsets), BoardColour, Qt::DotLine);
        Frame(painter, RectAround(o, MarkerAreaOffsets), BoardColour, Qt::DashDotLine);
    }
    for (const NamedReader& n : NamedReaders()) {
        if (n.screenKind != layout_.screenKind) continue;
        const Rect r = RectAround(o, n.reader.offsets);
        Frame(painter, r, NumberColour, Qt::DashLine);
        Label(painter, r, QString::fromUtf8(n.name), NumberColour);
    }

    // The anchor's box on the origin, and the box of each picture to teach at its own size. The
    // labels first: no label hides a box, nor the picture in it, which the player lines up.
    const auto colourOf = [&](int id) {
        return id == layout_.selected      ? SelectedColour
               : TeachLayout::IsAnchor(id) ? AnchorColour
                                           : ChosenColour;
    };
    std::vector<std::pair<int, Rect>> boxes;
    for (const int id : layout_.chosen) {
        const auto place = layout_.places.find(id);
        if (place == layout_.places.end()) continue;
        boxes.emplace_back(id, PictureBox(place->second, SizeOf(id)));
        Label(painter, boxes.back().second, QString::number(id), colourOf(id));
    }
    for (const auto& [id, box] : boxes) {
        const QRect inside(box.left, box.top, InclusiveWidth(box), InclusiveHeight(box));
        painter.drawImage(inside, image_, inside);
        Frame(painter, {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1}, colourOf(id),
              Qt::SolidLine, id == layout_.selected ? 2 : 1);
    }
    if (layout_.selected && !layout_.chosen.count(layout_.selected)) {
        const Rect box = PictureBox(layout_.places[layout_.selected], SizeOf(layout_.selected));
        Frame(painter, {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1}, SelectedColour,
              Qt::DashLine);
    }
}

void TeachCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || image_.isNull()) return;
    setFocus();
    dragFrom_ = event->position().toPoint();
    // Stays true until the mouse moves to another pixel; the release tells a click from a drag by
    // it.
    clicking_ = true;
    // An anchor waits for the release: a drag moves the layout from where it is.
    if (!TeachLayout::IsAnchor(layout_.selected)) layout_.PlaceSelected({dragFrom_.x(), dragFrom_.y()});
    Changed();
}

void TeachCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || image_.isNull()) return;
    const bool click = std::exchange(clicking_, false);
    // The layout dragged to its place: the pictures not placed yet are looked for around it again.
    if (!click) {
        // Another picture needs no new search after a drag: the press placed it and the moves
        // carried it along.
        if (TeachLayout::IsAnchor(layout_.selected)) {
            layout_.ProposePlaces();
            Changed();
        }
        return;
    }
    if (!TeachLayout::IsAnchor(layout_.selected)) return;
    // Without a move since the press, dragFrom_ is still the point clicked. The anchor is placed
    // first, because ProposePlaces searches around the origin this sets.
    layout_.PlaceSelected({dragFrom_.x(), dragFrom_.y()});
    layout_.ProposePlaces();
    Changed();
}

void TeachCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || image_.isNull()) return;
    const QPoint now = event->position().toPoint();
    // An event on the same pixel does not turn a click into a drag.
    if (now == dragFrom_) return;
    clicking_ = false;
    layout_.MoveSelected({now.x() - dragFrom_.x(), now.y() - dragFrom_.y()});
    // Each move counts from the last position, so the steps add up to the whole drag: from 10 to
    // 13 and then to 15 moves 3 and 2. Keeping the press point would count the first 3 twice.
    dragFrom_ = now;
    Changed();
}

// The arrows move by one pixel for fine adjustment, and with an anchor selected they shift the
// layout without the new search that follows a mouse drag. Other keys go to the base class, so
// that they are not swallowed here.
void TeachCanvas::keyPressEvent(QKeyEvent* event) {
    Point delta;
    switch (event->key()) {
    case Qt::Key_Left: delta = {-1, 0}; break;
    case Qt::Key_Right: delta = {1, 0}; break;
    case Qt::Key_Up: delta = {0, -1}; break;
    case Qt::Key_Down: delta = {0, 1}; break;
    default: QWidget::keyPressEvent(event); return;
    }
    layout_.MoveSelected(delta);
    Changed();
}
