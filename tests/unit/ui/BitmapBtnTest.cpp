/*
 * Sends mouse events to a CBitmapBtn on a shown dialog and checks its hover flag, the mouse
 * capture and the picture it really paints. The fixture shows and activates the dialog, and
 * Shown() turns painted pixels back into a picture id, so a test can follow one pointer sequence
 * through several looks. Hover and capture are checked apart, since a drag or a click can end one
 * while the other stays.
 */
#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/Resources.h"
#include "ui/BitmapBtn.h"

namespace {
constexpr std::uint16_t NormalId = 150, HoverId = 151, PressedId = 152, DisabledId = 164;
const QPoint OnButton(5, 5);
// x = 150 is past the button's width of 96 and lands at 160 on the 300 wide dialog.
const QPoint OffButton(150, 5);  // on the dialog beside the button

class BitmapBtnTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 100);
        button.setGeometry(10, 10, 96, 33);
        button.SetBitmaps(NormalId, HoverId, PressedId, DisabledId);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        // Ends the test early if the dialog is not active; the activation test needs it to lose an
        // activation it really had.
        ASSERT_EQ(QApplication::activeWindow(), &window);
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
    }
    void TearDown() override {
        // The capture belongs to the whole application, so one left held could carry over into the
        // next test.
        if (QWidget* holder = QWidget::mouseGrabber()) holder->releaseMouse();
    }
    std::uint16_t Shown() {
        // Whole pictures are compared, so the match has to be exact; of two equal pictures the
        // first id in the list would win. 0 means that none matched.
        const Bitmap shown = Grab(button);
        for (std::uint16_t id : {NormalId, HoverId, PressedId, DisabledId})
            if (LoadResourceBitmap(id).pixels == shown.pixels) return id;
        return 0;
    }
    void Press(QPoint at) { SendMouse(button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Release(QPoint at) {
        // A Qt release event lists the buttons still held, so the released one is missing from the
        // last argument.
        SendMouse(button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    bool Captured() const { return QWidget::mouseGrabber() == &button; }

    QDialog window;
    // Declared after window and so destroyed before it: the button leaves its parent's child list,
    // and the dialog does not try to delete a member.
    CBitmapBtn button{&window};
    int clicks = 0;
};

TEST_F(BitmapBtnTest, PicturePrecedenceIsPressedHoverDisabledNormal) {
    EXPECT_EQ(Shown(), NormalId);
    button.setDown(true);
    EXPECT_EQ(Shown(), PressedId);
    button.setDown(false);
    MoveMouse(button, OnButton);
    EXPECT_EQ(Shown(), HoverId);
    button.setDown(true);
    EXPECT_EQ(Shown(), PressedId);
    button.setDown(false);
    // Disabled while the hover look is set still shows hover.
    button.setEnabled(false);
    EXPECT_FALSE(Captured());
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(Shown(), HoverId);
    // Setting the pictures again clears the hover flag, which lets the disabled picture through.
    button.SetBitmaps(NormalId, HoverId, PressedId, DisabledId);
    EXPECT_EQ(Shown(), DisabledId);
}

TEST_F(BitmapBtnTest, PointerOnAndOffTogglesHoverAndCapture) {
    MoveMouse(button, OnButton);
    EXPECT_TRUE(button.IsHover());
    EXPECT_TRUE(Captured());
    MoveMouse(button, QPoint(60, 20));
    EXPECT_TRUE(button.IsHover());
    EXPECT_TRUE(Captured());
    MoveMouse(button, OffButton);
    EXPECT_FALSE(button.IsHover());
    EXPECT_FALSE(Captured());
    EXPECT_EQ(Shown(), NormalId);
}

TEST_F(BitmapBtnTest, PrimaryHeldWithoutHoverDoesNothing) {
    MoveMouse(button, OnButton, Qt::LeftButton);
    EXPECT_FALSE(button.IsHover());
    EXPECT_FALSE(Captured());
}

TEST_F(BitmapBtnTest, DraggingOffClearsHoverButKeepsCaptureUntilRelease) {
    MoveMouse(button, OnButton);
    Press(OnButton);
    EXPECT_EQ(Shown(), PressedId);
    MoveMouse(button, OffButton, Qt::LeftButton);
    EXPECT_FALSE(button.IsHover());
    EXPECT_TRUE(Captured());
    // Dragged off, the button is neither down nor hovered, so the normal picture returns while the
    // mouse button is still held.
    EXPECT_EQ(Shown(), NormalId);
    Release(OffButton);
    EXPECT_FALSE(Captured());
    EXPECT_EQ(clicks, 0);
}

TEST_F(BitmapBtnTest, ClickGivesUpCaptureButKeepsHoverUntilThePointerLeaves) {
    MoveMouse(button, OnButton);
    Press(OnButton);
    Release(OnButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Captured());
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(Shown(), HoverId);
    // Moving over the button takes the capture again; moving off then clears the look.
    MoveMouse(button, OnButton);
    EXPECT_TRUE(Captured());
    MoveMouse(button, OffButton);
    EXPECT_FALSE(button.IsHover());
    EXPECT_EQ(Shown(), NormalId);
}

TEST_F(BitmapBtnTest, SetBitmapsClearsHover) {
    MoveMouse(button, OnButton);
    button.SetBitmaps(NormalId, HoverId, PressedId, DisabledId);
    EXPECT_FALSE(button.IsHover());
    EXPECT_FALSE(Captured());
}

TEST_F(BitmapBtnTest, AnotherWindowTakingTheActivationClearsTheHoverKeptByAClick) {
    MoveMouse(button, OnButton);
    Press(OnButton);
    Release(OnButton);
    button.setEnabled(false);  // as Play Hint is while its move is played
    // Hover survives both the click and the disabling, and outranks the disabled picture.
    ASSERT_EQ(Shown(), HoverId);

    // The platform activates another window, as the game is when a move starts.
    QWidget other;
    other.setGeometry(400, 0, 100, 100);
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &other);
    EXPECT_FALSE(button.IsHover());
    EXPECT_EQ(Shown(), DisabledId);
    button.setEnabled(true);
    EXPECT_EQ(Shown(), NormalId);
}

TEST_F(BitmapBtnTest, NeverTakesTheFocusAndShowsTheHand) {
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(BitmapBtnTest, MissingPictureLeavesTheLookEmpty) {
    button.SetBitmaps(NormalId, HoverId, PressedId, 1);
    button.setEnabled(false);
    EXPECT_TRUE(button.CurrentBitmap().IsNull());
    // Id 1 gives no bitmap, and what is painted then matches none of the four pictures.
    EXPECT_EQ(Shown(), 0);
}
}  // namespace
