#include "ui/KovoDisplay.h"

#include <algorithm>

#include <QPaintEvent>
#include <QRegion>

#include "game/Engine.h"
#include "platform/Resources.h"
#include "ui/BufferDC.h"
#include "ui/SkinLayout.h"
#include "ui/TransparentDraw.h"

namespace {
constexpr Point NoMarker{-1, -1};
// Half the marker picture less one: its centre pixel lands at (x - 1, y - 1).
constexpr std::int32_t MarkerOffset = 12;
// Positions before this one show their picture whenever found; this one only while
// a hint for it is showing.
constexpr std::size_t HintOnlyPosition = Index(ScreenElement::BlueMark);
}  // namespace

KovoDisplay::KovoDisplay(QWidget* parent)
    : QWidget(parent),
      PanelBackground(LoadResourceBitmap(BackgroundPictureId)),
      MarkerPicture(LoadResourceBitmap(HintMarkerPictureId)) {
    HintMarkers.fill(NoMarker);
    for (std::size_t i = 0; i < PanelElementCount; ++i) SnapshotPoints[i] = {60, 80};
    SnapshotPoints[Index(ScreenElement::StartTile)] = {60, 60};
    SnapshotPoints[Index(ScreenElement::PlayButton)] = {60, 60};
    SnapshotPoints[Index(ScreenElement::BlueMark)] = {61, 60};
    // The paint covers the whole panel; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(DisplayPanelSize.width, DisplayPanelSize.height);
}

KovoDisplay::~KovoDisplay() = default;

void KovoDisplay::SetPictures(const DisplayPictures& pictures) {
    pictures_ = pictures;
    Invalidate(true);
}

void KovoDisplay::SetSignature(const std::string& signature) {
    Signature = signature;
    Invalidate(false);
}

void KovoDisplay::Invalidate(bool picturesChanged) {
    const Underlay now = CurrentUnderlay();
    // Without a version nothing tells that the board stayed the same.
    const bool unknownBoard = now.element == -1 && !pictures_.BoardPictureVersion;
    if (picturesChanged || unknownBoard || drawnUnderlay_ != now) {
        update();
        return;
    }
    QRegion markers;
    for (const QRect& drawn : drawnMarkers_) markers += drawn;
    const Size gem = MarkerPicture.GetSize();
    for (const Point& marker : HintMarkers) {
        if (marker.x > -1 && marker.y > -1)
            markers += QRect(marker.x - MarkerOffset, marker.y - MarkerOffset, gem.width, gem.height);
    }
    // Every invalidation still gets its paint: a paint moves the blink on.
    update(markers.isEmpty() ? QRegion(0, 0, 1, 1) : markers);
}

KovoDisplay::Underlay KovoDisplay::CurrentUnderlay() const {
    if (Signature.empty()) return {};
    std::size_t first = 0;
    while (first < HintOnlyPosition && !Shows(first)) ++first;
    // The blue mark only while a hint for it is showing; otherwise the board.
    if (first == HintOnlyPosition && !(Shows(HintOnlyPosition) && HintMarkers[0] == SnapshotPoints[first])) {
        const std::uint64_t* version = pictures_.BoardPictureVersion;
        return {-1, true, version ? *version : 0};
    }
    const Bitmap* picture = pictures_.ElementSnapshots[first];
    return {static_cast<int>(first), picture && !picture->IsNull(), 0};
}

void KovoDisplay::SetHint(const std::vector<std::int32_t>& actions, Point targetPoint) {
    state_.hintPaintCount = 0;
    HintMarkers.fill(NoMarker);
    if (!actions.empty()) {
        const std::int32_t code = actions.front();
        if (code == PressTargetCode) {
            const Rect* rect = pictures_.BoardPictureRect;
            if (targetPoint != NoMarker && rect) {
                const std::int32_t w = InclusiveWidth(*rect);
                const std::int32_t h = InclusiveHeight(*rect);
                // A rectangle without area cannot be mapped onto the panel.
                if (w > 0 && h > 0) {
                    const double sx = static_cast<double>(std::min(w, BoardPictureMaxSize.width)) / w;
                    const double sy = static_cast<double>(std::min(h, BoardPictureMaxSize.height)) / h;
                    HintMarkers[0] = {
                        static_cast<std::int32_t>((targetPoint.x - rect->left) * sx + BoardInset.x),
                        static_cast<std::int32_t>((targetPoint.y - rect->top) * sy + BoardInset.y)};
                }
            }
        } else if (code >= 0 && code < PressTargetCode) {
            HintMarkers[0] = SnapshotPoints[static_cast<std::size_t>(code)];
        }
    }
    // A new hint shows at the very next paint.
    if (HintMarkers != state_.lastHintMarkers) state_.blinkPhase = false;
    state_.lastHintMarkers = HintMarkers;
    Invalidate(false);
}

void KovoDisplay::paintEvent(QPaintEvent* event) {
    // Mostly only the markers are asked for: everything is drawn as for the whole panel, but
    // only that part of it, and the state a paint moves on moves on all the same.
    const QRect area = event->rect() & rect();
    CBufferDC dc(this, area);
    PaintPanel(dc.Surface(), {area.x(), area.y()});
}

bool KovoDisplay::Shows(std::size_t position) const {
    return position < Signature.size() && Signature[position] == ElementFound;
}

void KovoDisplay::PaintPanel(Bitmap& surface, Point origin) {
    // The panel sits over this part of the main window's background and blends into it.
    CopyBlock(surface, 0, 0, PanelBackground, DisplayPanelOrigin.x + origin.x,
              DisplayPanelOrigin.y + origin.y, surface.width, surface.height);
    const Underlay underlay = CurrentUnderlay();
    drawnUnderlay_ = underlay;
    drawnMarkers_.clear();
    if (Signature.empty()) return;

    if (underlay.element >= 0) {
        DrawElementPicture(surface, origin, static_cast<std::size_t>(underlay.element));
    } else {
        DrawBoardPicture(surface, origin);
    }

    const Size gem = MarkerPicture.GetSize();
    for (Point& marker : HintMarkers) {
        if (marker.x <= -1 || marker.y <= -1) continue;
        if (!state_.blinkPhase || !alwaysHint_) {
            const Point at{marker.x - MarkerOffset, marker.y - MarkerOffset};
            MarkerPicture.DrawTransparent(surface, at.x - origin.x, at.y - origin.y);
            drawnMarkers_.emplace_back(at.x, at.y, gem.width, gem.height);
        }
        if (state_.hintPaintCount > 5 || !alwaysHint_) marker = NoMarker;
    }
    ++state_.hintPaintCount;
    state_.blinkPhase = !state_.blinkPhase;
}

void KovoDisplay::DrawElementPicture(Bitmap& surface, Point origin, std::size_t position) {
    const Bitmap* picture = pictures_.ElementSnapshots[position];
    const Point at = SnapshotPoints[position];
    if (picture) DrawTransparentBitmap(surface, at.x - origin.x, at.y - origin.y, *picture);
}

void KovoDisplay::DrawBoardPicture(Bitmap& surface, Point origin) {
    const Bitmap* picture = pictures_.BoardPicture;
    const Rect* rect = pictures_.BoardPictureRect;
    if (!picture || !rect || picture->IsNull()) return;
    const std::int32_t w = InclusiveWidth(*rect);
    const std::int32_t h = InclusiveHeight(*rect);
    if (w <= 0 || h <= 0) return;
    // The surface holds the background only, the same at every paint: with the same board
    // the layer drawn last time is the whole answer.
    const std::uint64_t* version = pictures_.BoardPictureVersion;
    BoardLayer& layer = boardLayer_;
    if (version && layer.valid && layer.version == *version && layer.surface.width == width() &&
        layer.surface.height == height()) {
        CopyBlock(surface, 0, 0, layer.surface, origin.x, origin.y, surface.width, surface.height);
        return;
    }
    // Each side is only ever reduced, never enlarged, and independently of the other.
    DrawTransparentBitmapStretched(surface, BoardInset.x - origin.x, BoardInset.y - origin.y,
                                   std::min(w, BoardPictureMaxSize.width),
                                   std::min(h, BoardPictureMaxSize.height), *picture);
    // Only a layer of the whole panel can stand in for later paints.
    const bool whole = origin == Point{} && surface.width == width() && surface.height == height();
    layer.valid = version && whole;
    if (layer.valid) {
        layer.surface = surface;
        layer.version = *version;
    }
}
