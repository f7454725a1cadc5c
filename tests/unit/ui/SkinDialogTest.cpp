/*
 * Checks a CSkinDialog: where its five status slots lie for a client size, how their texts are
 * stored, clipped and repainted, and how its buttons look and are enabled in the running and
 * expanded states. Layout is checked as numbers, painting by comparing the grabbed dialog with the
 * background picture, to which expected button pictures are added by hand. The rows searched for
 * text are chosen to miss the buttons, so a pixel that differs from the background there is ink.
 */
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/Resources.h"
#include "ui/SkinDialog.h"
#include "ui/SkinLayout.h"
#include "ui/TransparentDraw.h"

namespace {
TEST(StatusSlots, RectanglesFollowTheClientSize) {
    struct Case {
        Size client;
        StatusSlotRects expected;
    };
    // Tops and bottoms are measured from the client's bottom edge: slot 0 runs from h - 21 to h -
    // 4, so h = 328 gives 307 to 324 and h = 96 gives 75 to 92. Slot 2 starts at h - 128, which is
    // -32 when collapsed.
    const Case cases[] = {
        {{227, 328},
         {{{9, 307, 152, 324},
           {168, 307, 227, 322},
           {9, 200, 111, 213},
           {112, 200, 222, 213},
           {9, 203, 222, 218}}}},
        // Collapsed: slots 0 and 1 stay in the status bar, 2 to 4 lie above the client area.
        {{227, 96},
         {{{9, 75, 152, 92},
           {168, 75, 227, 90},
           {9, -32, 111, -19},
           {112, -32, 222, -19},
           {9, -29, 222, -14}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ComputeSlotRects(c.client.width, c.client.height), c.expected);
}

class SkinDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The buttons go where the main window puts them at start-up.
        dialog.PlaceButtons();
        dialog.show();
        QApplication::processEvents();
    }
    Bitmap Background() const { return LoadResourceBitmap(BackgroundPictureId); }
    CSkinDialog dialog{BackgroundPictureId};
};

TEST_F(SkinDialogTest, FirstShowInitialisesLooksAndSlots) {
    EXPECT_EQ(dialog.Expanded, 1);
    EXPECT_EQ(dialog.size(), QSize(227, 328));
    EXPECT_EQ(dialog.SlotRect(0), (Rect{9, 307, 152, 324}));
    EXPECT_EQ(dialog.AutoPlayButton.CurrentBitmap().pixels, LoadResourceBitmap(150).pixels);
    EXPECT_EQ(dialog.PlayHintButton.CurrentBitmap().pixels, LoadResourceBitmap(144).pixels);
    EXPECT_EQ(dialog.ShowHintButton.CurrentBitmap().pixels, LoadResourceBitmap(147).pixels);
    EXPECT_EQ(dialog.CollapseButton.CurrentBitmap().pixels, LoadResourceBitmap(138).pixels);
    EXPECT_EQ(dialog.ButtonForControl(AutoPlayControl), &dialog.AutoPlayButton);
    EXPECT_EQ(dialog.ButtonForControl(CollapseControl), &dialog.CollapseButton);
    EXPECT_EQ(dialog.ButtonForControl(DisplayControl), nullptr);
}

TEST_F(SkinDialogTest, ZeroHeightKeepsSlotsAndNextResizeRecomputes) {
    // Sent by hand, so the dialog's real size stays as it is; a client height of 0 must not move
    // the slots.
    QResizeEvent minimised(QSize(227, 0), dialog.size());
    QApplication::sendEvent(&dialog, &minimised);
    EXPECT_EQ(dialog.SlotRect(1), (Rect{168, 307, 227, 322}));
    dialog.resize(300, 400);
    EXPECT_EQ(dialog.SlotRect(1), (Rect{241, 379, 300, 394}));
}

TEST_F(SkinDialogTest, StatusTextAcceptsSlotsZeroToFourOnly) {
    EXPECT_TRUE(dialog.SetStatusText(4, "four", true));
    EXPECT_TRUE(dialog.SetStatusText(0, "zero", false));
    EXPECT_FALSE(dialog.SetStatusText(5, "five", true));
    for (std::uint32_t slot = 0; slot < 5; ++slot) EXPECT_NE(dialog.StatusText(slot), "five");
    // A null text is stored as an empty one, and slot 4 keeps its own.
    EXPECT_TRUE(dialog.SetStatusText(0, nullptr, true));
    EXPECT_EQ(dialog.StatusText(0), "");
    EXPECT_EQ(dialog.StatusText(4), "four");
}

// Pixels of the painted client area that differ from the background, within rows [top, bottom).
std::vector<Point> Inked(const Bitmap& shown, const Bitmap& background, int top, int bottom) {
    std::vector<Point> inked;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (shown.At(x, y) != background.At(x, y)) inked.push_back({x, y});
    return inked;
}

TEST_F(SkinDialogTest, LongTextIsCutAtTheSlotsRightEdge) {
    dialog.SetStatusText(0, "Monitoring game... and a great deal more than fits", true);
    // Rows 303 to 327 start below the lower buttons, which end at 269 + 33 = 302, and leave a
    // margin around slot 0 (307 to 324) where a spill would show.
    const auto inked = Inked(Grab(dialog), Background(), 303, 328);
    ASSERT_FALSE(inked.empty());
    int rightmost = 0;
    for (const Point& p : inked) {
        EXPECT_GE(p.x, 9);
        EXPECT_LT(p.x, 152);
        EXPECT_GE(p.y, 307);
        EXPECT_LT(p.y, 324);
        rightmost = std::max(rightmost, p.x);
    }
    // Guards against an early cut: the text has to come within a few pixels of the edge at 152.
    EXPECT_GT(rightmost, 145);
}

TEST_F(SkinDialogTest, SlotFourDrawsAcrossTheBandThreePixelsLower) {
    dialog.SetStatusText(4, "Tokens: 1234567890 1234567890 1234567890", true);
    const auto inked = Inked(Grab(dialog), Background(), 190, 230);
    ASSERT_FALSE(inked.empty());
    int rightmost = 0;
    for (const Point& p : inked) {
        EXPECT_GE(p.y, 203);
        EXPECT_LT(p.y, 218);
        rightmost = std::max(rightmost, p.x);
    }
    // Past slot 2's right edge at 111, so slot 4 really is one wide line over both halves.
    EXPECT_GT(rightmost, 111);
    EXPECT_LT(rightmost, 222);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(SkinDialogTest, SlotIsRepaintedOnlyWhenWhatItShowsMayDiffer) {
    PaintCounter counter(dialog);
    const auto paintsAfter = [&](std::uint32_t slot, const char* text, bool redraw) {
        counter.paints = 0;
        dialog.SetStatusText(slot, text, redraw);
        QApplication::processEvents();
        return counter.paints;
    };
    EXPECT_EQ(paintsAfter(0, "Monitoring game...", true), 1);
    EXPECT_EQ(paintsAfter(0, "Monitoring game...", true), 0);
    // Without redraw the text is stored but the screen keeps the old one; the next call brings the
    // same text and still needs its paint.
    EXPECT_EQ(paintsAfter(0, "Thinking...", false), 0);
    EXPECT_EQ(paintsAfter(0, "Thinking...", true), 1);  // changed earlier, not yet shown
    EXPECT_EQ(paintsAfter(0, "Thinking...", true), 0);
    EXPECT_EQ(paintsAfter(3, "HiScore: 0", true), 1);
}

TEST_F(SkinDialogTest, PaintOfOneSlotGivesThePixelsOfAWholePaint) {
    dialog.SetStatusText(0, "Monitoring game...", true);
    dialog.SetStatusText(2, "Games: 12", true);
    dialog.SetStatusText(4, "Tokens: 345", true);
    const Bitmap whole = Grab(dialog);
    for (std::uint32_t slot : {0u, 2u, 4u}) {
        const Rect& r = dialog.SlotRect(slot);
        // The slot with 3 pixels more at the sides and 2 above and below. Slot 2's area also cuts
        // the rows of slot 4, which start at 203, so a partial paint has to draw a neighbour's
        // text too.
        const QRect area(r.left - 3, r.top - 2, r.right - r.left + 7, r.bottom - r.top + 5);
        QImage image(area.size(), QImage::Format_RGB32);
        // Pixels the partial paint leaves out stay magenta and fail the comparison.
        image.fill(Qt::magenta);
        // Without the DrawChildren flag the buttons are left out; none of these areas reaches one.
        dialog.render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
        const Bitmap expected = Block(whole, area.x(), area.y(), area.width(), area.height());
        EXPECT_EQ(ImageToBitmap(image).pixels, expected.pixels) << "slot " << slot;
    }
}

TEST_F(SkinDialogTest, StatusFontIsArialTenPointAtNinetySixDpi) {
    Grab(dialog);
    ASSERT_NE(dialog.StatusFontInUse(), nullptr);
    // 10 * 96 / 72 = 13.3, which becomes 13 whole pixels.
    EXPECT_EQ(dialog.StatusFontInUse()->pixelSize(), 13);
    EXPECT_FALSE(dialog.StatusFontInUse()->bold());
    const QString family = QFontInfo(*dialog.StatusFontInUse()).family();
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family.toStdString();
}

TEST_F(SkinDialogTest, ExpandedPaintIsTheBackgroundWithTheButtons) {
    // No status text has been set here, so the four 96 x 33 buttons are the sole difference from
    // the background.
    Bitmap expected = Background();
    CopyBlock(expected, 11, 234, LoadResourceBitmap(147), 0, 0, 96, 33);
    CopyBlock(expected, 11, 269, LoadResourceBitmap(144), 0, 0, 96, 33);
    CopyBlock(expected, 120, 234, LoadResourceBitmap(150), 0, 0, 96, 33);
    CopyBlock(expected, 120, 269, LoadResourceBitmap(138), 0, 0, 96, 33);
    EXPECT_EQ(Grab(dialog).pixels, expected.pixels);
}

TEST_F(SkinDialogTest, CollapsedPaintShowsTheBottomRowsOfTheBackground) {
    dialog.CollapseOffset = CollapseDistance;
    dialog.Expanded = 0;
    dialog.resize(227, 96);
    // The collapsed client shows the last 96 of the background's 328 rows, from 328 - 96 = 232.
    // PlaceButtons is not called again after the collapse, and the expected picture holds no
    // buttons.
    EXPECT_EQ(Grab(dialog).pixels, Block(Background(), 0, 232, 227, 96).pixels);
}

TEST_F(SkinDialogTest, AutoPlayStateSetsLooksAndEnabledButtons) {
    struct Case {
        bool running;
        bool expanded;
        std::uint16_t autoPlayPicture;
        bool showHint;
        bool playHint;
    };
    // Running disables both hint buttons and shows picture 153. When stopped, PlayHintButton is
    // enabled in either size, but ShowHintButton needs the expanded window.
    for (const Case& c : {Case{true, true, 153, false, false}, Case{false, true, 150, true, true},
                          Case{true, false, 153, false, false}, Case{false, false, 150, false, true}}) {
        dialog.Expanded = c.expanded ? 1 : 0;
        // Set to the opposite first, so the call itself has to bring about the expected state.
        dialog.ShowHintButton.setEnabled(!c.showHint);
        dialog.PlayHintButton.setEnabled(!c.playHint);
        dialog.ShowAutoPlayState(c.running);
        EXPECT_EQ(dialog.AutoPlayButton.CurrentBitmap().pixels, LoadResourceBitmap(c.autoPlayPicture).pixels);
        EXPECT_EQ(dialog.ShowHintButton.isEnabled(), c.showHint) << c.running << c.expanded;
        EXPECT_EQ(dialog.PlayHintButton.isEnabled(), c.playHint) << c.running << c.expanded;
    }
}

TEST_F(SkinDialogTest, ExpandedStateSwitchesTheCollapseLook) {
    dialog.ShowExpandedState(false);
    EXPECT_EQ(Grab(dialog.CollapseButton).pixels, LoadResourceBitmap(141).pixels);
    // Switching back checks that picture 138 is restored after 141.
    dialog.ShowExpandedState(true);
    EXPECT_EQ(Grab(dialog.CollapseButton).pixels, LoadResourceBitmap(138).pixels);
}
}  // namespace
