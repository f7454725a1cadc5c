#include "ui/SkinDialog.h"

#include <cmath>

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

void Place(CBitmapBtn& button, Point origin) {
    button.setGeometry(origin.x, origin.y, ButtonSize.width, ButtonSize.height);
}

// "Arial" is the skin's face; where it is missing its metric twin stands in.
void SubstituteArial() {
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
    Place(ShowHintButton, ShowHintButtonOrigin);
    Place(PlayHintButton, PlayHintButtonOrigin);
    Place(AutoPlayButton, AutoPlayButtonOrigin);
    Place(CollapseButton, CollapseButtonOrigin);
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

bool CSkinDialog::OnInitDialog() {
    Expanded = 1;
    clientRect_ = {0, 0, width(), height()};
    GiveLook(AutoPlayButton, AutoplayLook);
    GiveLook(PlayHintButton, PlayHintLook);
    GiveLook(ShowHintButton, ShowHintLook);
    GiveLook(CollapseButton, CollapseLook);
    return true;
}

bool CSkinDialog::SetStatusText(std::uint32_t slot, const char* text, bool redraw) {
    if (slot >= StatusSlotCount) return false;
    const std::string next = text ? text : "";
    // The same text again would paint the same pixels: the slot is repainted only when
    // what it shows may differ from what it says.
    stale_[slot] = stale_[slot] || next != texts_[slot];
    texts_[slot] = next;
    if (redraw && stale_[slot]) {
        const Rect& r = SlotRects[slot];
        update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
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
    // comes out as a paint of the whole client area would make it.
    const QRect area = event->rect() & rect();
    CBufferDC dc(this, area);
    clientRect_ = {0, 0, width(), height()};
    const std::int32_t sourceTop = Expanded ? 0 : CollapseOffset;
    CopyBlock(dc.Surface(), 0, 0, BackgroundBitmap, area.x(), sourceTop + area.y(), area.width(),
              area.height());
    if (!StatusFont) CreateStatusFont("Arial", 10, false, false);
    for (std::uint32_t slot = 0; slot < StatusSlotCount; ++slot) {
        const Rect& r = SlotRects[slot];
        if (!area.intersects(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))) continue;
        const Rect shifted{r.left - area.x(), r.top - area.y(), r.right - area.x(), r.bottom - area.y()};
        DrawTextLine(dc.Surface(), shifted, QString::fromStdString(texts_[slot]), *StatusFont,
                     Rgb32(0, 0, 0));
    }
}

void CSkinDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (event->size().height() <= 0) return;
    clientRect_ = {0, 0, width(), height()};
    SlotRects = ComputeSlotRects(clientRect_.right, clientRect_.bottom);
}

void CSkinDialog::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}
