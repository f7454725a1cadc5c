#include "AppSession.h"
#include "SimGame.h"
#include "platform/Resources.h"
#include "ui/QtBitmap.h"
#include "ui/SkinLayout.h"

namespace {
// The board picture is taken from 644 × 456 window pixels starting 40 right of and
// 34 above the origin; this target lies 321 right of and 228 below that corner.
constexpr Point Target{SimGame::Origin.x + 40 + 321, SimGame::Origin.y - 34 + 228};
// Where the panel puts the marker for it, and so the gem's top-left corner.
constexpr Point MarkerPlace{105, 86};
constexpr Point GemCorner{MarkerPlace.x - 12, MarkerPlace.y - 12};

Bitmap Paint(QWidget& panel) { return ImageToBitmap(panel.grab().toImage()); }

// Every non-white pixel of the gem is on the panel at the gem's corner.
bool GemShown(const Bitmap& panel) {
    const Bitmap gem = LoadResourceBitmap(HintMarkerPictureId);
    int differing = 0;
    for (int y = 0; y < gem.height; ++y) {
        for (int x = 0; x < gem.width; ++x) {
            const std::uint32_t g = gem.At(x, y) & 0xFFFFFF;
            if (g != 0xFFFFFF && (panel.At(GemCorner.x + x, GemCorner.y + y) & 0xFFFFFF) != g) ++differing;
        }
    }
    return differing == 0;
}
}  // namespace

TEST_F(AppSession, TheHintMarkerBlinksAtTheTargetsPlaceOnTheBoardPicture) {
    SimGame game(desktop);
    game.SetBoard(BoardSpec(2, {Target}));
    game.ShowBoard();
    CBaseTemplateDlg& w = Start();
    Advance(1000);
    ASSERT_EQ(w.display.CurrentMarkers()[0], MarkerPlace);

    EXPECT_TRUE(GemShown(Paint(w.display)));
    EXPECT_FALSE(GemShown(Paint(w.display))) << "hidden on the next paint with AlwaysHint on";
    Advance(500);
    EXPECT_TRUE(GemShown(Paint(w.display))) << "the same hint again keeps blinking";
    EXPECT_FALSE(GemShown(Paint(w.display)));
}

TEST_F(AppSession, WithoutAlwaysHintTheShownHintStaysUntilTheNextPaint) {
    WriteSettings("[GENERAL]\nAlwaysHint:=0\n");
    SimGame game(desktop);
    game.SetBoard(BoardSpec(2, {Target}));
    game.ShowBoard();
    CBaseTemplateDlg& w = Start();
    Advance(500);
    EXPECT_FALSE(GemShown(Paint(w.display)));
    Command(ShowHintControl);
    EXPECT_TRUE(GemShown(Paint(w.display)));
    EXPECT_FALSE(GemShown(Paint(w.display)));
    Advance(1000);
    EXPECT_FALSE(GemShown(Paint(w.display)));
}
