#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QRect>
#include <QWidget>

#include "game/ScreenSignature.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "ui/DisplayState.h"
#include "ui/TransBmp.h"

// One picture and one place per signature position.
constexpr std::size_t PanelElementCount = ScreenElementCount;

// Where the panel finds the game screen's pictures. The pointers stay valid for the
// panel's life (they point into the game screen, which outlives it) and are read at
// each paint; a null pointer or an empty picture draws nothing.
struct DisplayPictures {
    // One per signature position: the element's picture as first seen, or none.
    std::array<const Bitmap*, PanelElementCount> ElementSnapshots{};
    const Bitmap* BoardPicture = nullptr;
    // Where the board picture was taken from: both corners inclusive, game-window pixels.
    const Rect* BoardPictureRect = nullptr;
    // Goes up whenever the board picture or its rectangle changes. While it stays, the
    // board is not reduced again at each paint; without it, it always is.
    const std::uint64_t* BoardPictureVersion = nullptr;
};

// The panel that shows the first recognised game element, or a reduced copy of the
// board, with a blinking marker where the hint points.
class KovoDisplay : public QWidget {
public:
    explicit KovoDisplay(QWidget* parent = nullptr);
    ~KovoDisplay() override;

    void SetPictures(const DisplayPictures& pictures);
    void SetSignature(const std::string& signature);
    // Places the marker for the first action: 13 marks the target point (window
    // coordinates, (-1, -1) for none) on the board picture, any other code the place
    // of that screen element.
    void SetHint(const std::vector<std::int32_t>& actions, Point targetPoint);
    // With it the marker blinks for a few paints; without it, it shows once.
    void SetAlwaysHint(bool alwaysHint) { alwaysHint_ = alwaysHint; }

    const std::string& CurrentSignature() const { return Signature; }
    const HintMarkerList& CurrentMarkers() const { return HintMarkers; }
    const DisplayState& State() const { return state_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One paint's picture, drawn into a surface that covers the panel from `origin` on.
    void PaintPanel(Bitmap& surface, Point origin);
    bool Shows(std::size_t position) const;
    // What a paint now draws under the markers: nothing (no signature), the picture of one
    // element, present or not, or the board picture of one version.
    struct Underlay {
        int element = -2;  // -2: nothing, -1: the board
        bool picture = false;
        std::uint64_t version = 0;
        friend bool operator==(const Underlay&, const Underlay&) = default;
    };
    Underlay CurrentUnderlay() const;
    void DrawElementPicture(Bitmap& surface, Point origin, std::size_t position);
    void DrawBoardPicture(Bitmap& surface, Point origin);
    // Invalidates the whole panel when what lies under the markers may differ from what the
    // last paint drew, otherwise only the markers drawn then and those the next may draw.
    void Invalidate(bool picturesChanged);

    // The panel as drawn up to and with the board picture, and the board's version then.
    struct BoardLayer {
        Bitmap surface;
        std::uint64_t version = 0;
        bool valid = false;
    };

    std::string Signature;
    Bitmap PanelBackground;
    HintMarkerList HintMarkers;
    CTransBmp MarkerPicture;
    std::array<Point, PanelElementCount> SnapshotPoints;
    DisplayPictures pictures_;
    BoardLayer boardLayer_;
    // What the last paint drew under the markers, and where it drew the marker picture.
    std::optional<Underlay> drawnUnderlay_;
    std::vector<QRect> drawnMarkers_;
    bool alwaysHint_ = true;
    DisplayState state_;
};
