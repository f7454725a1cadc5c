/*
 * Paints a dialog from a background picture and keeps its buttons and status texts in place on it.
 * Layout is held in client pixels that begin below the menu bar, and clientTop_ is added to reach
 * window pixels. The first show event runs OnInitDialog, which sets the expanded state and the
 * button looks. resizeEvent computes the slot rectangles, SetStatusText stores a text and
 * invalidates its rectangle, and paintEvent draws the background and then the texts over it.
 */
#include "ui/SkinDialog.h"

#include <cmath>

#include <QMenuBar>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include "platform/Resources.h"
#include "ui/BufferDC.h"
#include "ui/SkinLayout.h"
#include "ui/TextDraw.h"
#include "ui/TransparentDraw.h"

namespace {
void GiveLook(CBitmapBtn& button, const ButtonLook& look) {
    button.SetBitmaps(look.normal, look.hover, look.pressed, look.disabled);
}

// "Arial" is the skin's face; where it is missing its metric twin stands in.
void SubstituteArial() {
    // The substitution table is shared by the whole process and an insertion appends to it, so the
    // static initialiser adds the entry once however many fonts are made.
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)done;
}
}  // namespace

CSkinDialog::CSkinDialog(int backgroundId, QWidget* parent)
    : QDialog(parent),
      AutoPlayButton(this),
      PlayHintButton(this),
      ShowHintButton(this),
      CollapseButton(this),
      BackgroundBitmap(LoadResourceBitmap(backgroundId)) {
    AutoPlayButton.setObjectName(QStringLiteral("AutoPlay"));
    PlayHintButton.setObjectName(QStringLiteral("PlayHint"));
    ShowHintButton.setObjectName(QStringLiteral("ShowHint"));
    CollapseButton.setObjectName(QStringLiteral("Collapse"));
    // The paint covers the whole client area; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    if (!BackgroundBitmap.IsNull()) resize(BackgroundBitmap.width, BackgroundBitmap.height);
}

CSkinDialog::~CSkinDialog() = default;

CBitmapBtn* CSkinDialog::ButtonForControl(std::int32_t controlId) {
    switch (controlId) {
    case AutoPlayControl: return &AutoPlayButton;
    case ShowHintControl: return &ShowHintButton;
    case PlayHintControl: return &PlayHintButton;
    case CollapseControl: return &CollapseButton;
    default: return nullptr;
    }
}

// Growth is measured from the present bar height, so another bar of the same height moves nothing.
// With no bar before and one of 20 pixels now, a button at y 234 goes to 254 and the window grows
// by 20.
void CSkinDialog::AttachMenuBar(QMenuBar* bar) {
    const int top = bar->sizeHint().height();
    const int growth = top - clientTop_;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != bar) child->move(child->x(), child->y() + growth);
    menuBar_ = bar;
    menuBar_->setParent(this);
    // Set before the resize, because resizeEvent takes the bar's height and the client height from
    // it.
    clientTop_ = top;
    const QSize grown(width(), height() + growth);
    // Equal limits mean a fixed size, which a plain resize could not exceed, so the limits are
    // moved too.
    if (minimumSize() == maximumSize()) {
        setFixedSize(grown);
    } else {
        resize(grown);
    }
    menuBar_->setGeometry(0, 0, width(), top);
}

void CSkinDialog::PlaceInClient(QWidget& child, int x, int y, int width, int height) {
    child.setGeometry(x, y + clientTop_, width, height);
}

bool CSkinDialog::OnInitDialog() {
    Expanded = 1;
    clientRect_ = {0, 0, width(), height() - clientTop_};
    GiveLook(AutoPlayButton, AutoplayLook);
    GiveLook(PlayHintButton, PlayHintLook);
    GiveLook(ShowHintButton, ShowHintLook);
    GiveLook(CollapseButton, CollapseLook);
    return true;
}

void CSkinDialog::PlaceButtons() {
    const auto place = [this](CBitmapBtn& button, Point origin) {
        PlaceInClient(button, origin.x, origin.y, ButtonSize.width, ButtonSize.height);
        button.update();
    };
    place(ShowHintButton, ShowHintButtonOrigin);
    place(PlayHintButton, PlayHintButtonOrigin);
    place(AutoPlayButton, AutoPlayButtonOrigin);
    place(CollapseButton, CollapseButtonOrigin);
}

// A change stored with redraw off stays marked as stale, so a later call with the same text and
// redraw on still repaints the slot.
bool CSkinDialog::SetStatusText(std::uint32_t slot, const char* text, bool redraw) {
    if (slot >= StatusSlotCount) return false;
    const std::string next = text ? text : "";
    // The same text again would paint the same pixels: the slot is repainted only when
    // what it shows may differ from what it says.
    stale_[slot] = stale_[slot] || next != texts_[slot];
    texts_[slot] = next;
    if (redraw && stale_[slot]) {
        const Rect& r = SlotRects[slot];
        update(QRect(r.left, r.top + clientTop_, ExclusiveWidth(r), ExclusiveHeight(r)));
        stale_[slot] = false;
    }
    return true;
}

void CSkinDialog::ShowAutoPlayState(bool running) {
    if (running) {
        GiveLook(AutoPlayButton, StopLook);
        ShowHintButton.setEnabled(false);
        PlayHintButton.setEnabled(false);
    } else {
        GiveLook(AutoPlayButton, AutoplayLook);
        // When the run ends, ShowHint comes back only in the expanded window, PlayHint in either
        // state.
        ShowHintButton.setEnabled(Expanded != 0);
        PlayHintButton.setEnabled(true);
    }
    update();
}

void CSkinDialog::ShowExpandedState(bool expanded) {
    GiveLook(CollapseButton, expanded ? CollapseLook : ExpandLook);
    update();
}

void CSkinDialog::CreateStatusFont(const char* faceName, std::int32_t pointSize, bool bold, bool italic) {
    SubstituteArial();
    auto font = std::make_unique<QFont>(QString::fromUtf8(faceName ? faceName : ""));
    // Character height in pixels at a fixed 96 DPI, whatever the screen's.
    const auto pixels = static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
    // 10 points give 13.33, rounded to 13 pixels; zero or negative sizes become 1, as Qt accepts
    // only positive pixel sizes.
    font->setPixelSize(pixels > 0 ? pixels : 1);
    font->setWeight(bold ? QFont::Bold : QFont::Normal);
    font->setItalic(italic);
    font->setUnderline(false);
    font->setStrikeOut(false);
    font->setStyleStrategy(QFont::PreferQuality);
    StatusFont = std::move(font);
}

void CSkinDialog::paintEvent(QPaintEvent* event) {
    // Only the part that needs it is drawn, mostly one status slot: every pixel of it
    // comes out as a paint of the whole skin would make it. The skin begins below the menu bar.
    clientRect_ = {0, 0, width(), height() - clientTop_};
    // clientRect_ starts at (0, 0), so its right and bottom serve as width and height.
    const QRect area = event->rect() & QRect(0, clientTop_, clientRect_.right, clientRect_.bottom);
    CBufferDC dc(this, area);
    // While collapsed the picture is read from further down: with an offset of 232, client row 0
    // shows picture row 232.
    const std::int32_t sourceTop = Expanded ? 0 : CollapseOffset;
    const QRect inSkin = area.translated(0, -clientTop_);
    CopyBlock(dc.Surface(), 0, 0, BackgroundBitmap, inSkin.x(), sourceTop + inSkin.y(), inSkin.width(),
              inSkin.height());
    if (!StatusFont) CreateStatusFont("Arial", 10, false, false);
    for (std::uint32_t slot = 0; slot < StatusSlotCount; ++slot) {
        const Rect& r = SlotRects[slot];
        if (!inSkin.intersects(QRect(r.left, r.top, ExclusiveWidth(r), ExclusiveHeight(r)))) continue;
        // The surface begins at the painted area's corner: a slot at left 50 in an area starting
        // at 40 is drawn at 10.
        const Rect shifted{r.left - inSkin.x(), r.top - inSkin.y(), r.right - inSkin.x(),
                           r.bottom - inSkin.y()};
        DrawTextLine(dc.Surface(), shifted, QString::fromStdString(texts_[slot]), *StatusFont,
                     Rgb32(0, 0, 0));
    }
}

void CSkinDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (menuBar_) menuBar_->resize(width(), clientTop_);
    // With no height left below the bar, the previous slot rectangles are kept.
    if (event->size().height() - clientTop_ <= 0) return;
    clientRect_ = {0, 0, width(), height() - clientTop_};
    SlotRects = ComputeSlotRects(clientRect_.right, clientRect_.bottom);
}

void CSkinDialog::showEvent(QShowEvent* event) {
    // The flag is set before the call, so a show event raised inside OnInitDialog cannot run it
    // again.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}
