#include <algorithm>

#include "DesktopFixture.h"
#include "imaging/Search.h"

namespace {

// Every capture runs through MIT-SHM and through plain XGetImage.
class CaptureTest : public X11DesktopTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (HasFatalFailure()) return;
        desktop().UseSharedMemory(GetParam());
        ASSERT_EQ(desktop().SharedMemoryInUse(), GetParam()) << "Xvfb offers MIT-SHM";
    }
    void TearDown() override {
        desktop().UseSharedMemory(true);
        X11DesktopTest::TearDown();
    }

    // How many pixels of the capture differ from what `expected` says is at that screen pixel.
    static int Mismatches(const Bitmap& b, int x0, int y0,
                          const std::function<std::uint32_t(int, int)>& expected) {
        int wrong = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) wrong += b.At(x, y) != expected(x0 + x, y0 + y);
        return wrong;
    }
};

TEST_P(CaptureTest, WindowShowingAPatternComesBackPixelForPixel) {
    TestWindow w(client(), {.wmName = "pattern", .place = {400, 300, 656, 500}});
    const Rect r = w.ClientRect();
    Bitmap b;
    int wrong = -1;
    // Until the manager has lifted the window above everything else.
    client().WaitUntil([&] {
        b = desktop().Capture(r.left, r.top, r.right - r.left, r.bottom - r.top);
        wrong = Mismatches(b, r.left, r.top,
                           [&](int x, int y) { return GradientPattern(x - r.left, y - r.top); });
        return wrong == 0;
    });
    EXPECT_EQ(b.width, 256);
    EXPECT_EQ(b.height, 200);
    EXPECT_EQ(wrong, 0);
}

// The snapshot's pixels are the shared segment the server writes into, read as the
// server leaves them: a client's pixels may carry a top byte, which a capture clears and
// the snapshot keeps until its parts are cut out.
TEST_P(CaptureTest, SnapshotIsReadInPlaceAndItsPartsHoldColoursOnly) {
    const auto withTopByte = [](int x, int y) { return 0xFF000000u | GradientPattern(x, y); };
    TestWindow w(client(), {.wmName = "snapshot", .place = {420, 320, 676, 520}, .pattern = withTopByte});
    const Rect r = w.ClientRect();
    const auto colours = [&](int x, int y) { return GradientPattern(x - r.left, y - r.top); };
    Bitmap shot;
    EXPECT_TRUE(client().WaitUntil([&] {
        if (!desktop().SnapshotInto(shot, r.left, r.top, 256, 200)) return false;
        const Bitmap cut = CopyBitmapRegion(shot, 0, 0, 255, 199);
        return Mismatches(cut, r.left, r.top, colours) == 0;
    }));
    const std::uint32_t* block = shot.pixels.data();
    EXPECT_EQ(shot.pixels.get_allocator().Store() != nullptr, GetParam());
    if (GetParam()) {
        EXPECT_TRUE(std::any_of(shot.pixels.begin(), shot.pixels.end(), [](std::uint32_t p) {
            return p >> 24;
        })) << "nothing passes over the pixels after the server";
    }
    // Into the same block while it is big enough.
    ASSERT_TRUE(desktop().SnapshotInto(shot, r.left, r.top, 256, 200));
    EXPECT_EQ(shot.pixels.data(), block);
    ASSERT_TRUE(desktop().SnapshotInto(shot, r.left + 10, r.top + 10, 200, 150));
    EXPECT_EQ(shot.pixels.data(), block);
    EXPECT_EQ(Mismatches(CopyBitmapRegion(shot, 0, 0, 199, 149), r.left + 10, r.top + 10, colours), 0);
    if (GetParam()) {
        ASSERT_TRUE(desktop().SnapshotInto(shot, r.left, r.top, 256, 201));
        EXPECT_NE(shot.pixels.data(), block) << "a block that must grow is made again";
    }
    const Bitmap captured = desktop().Capture(r.left, r.top, 256, 200);
    EXPECT_EQ(Mismatches(captured, r.left, r.top, colours), 0);
}

struct OffScreenCase {
    const char* what;
    int x, y, width, height;
};

// The root's tile on the screen, black off it.
class CaptureOffScreenTest : public CaptureTest {
protected:
    std::function<std::uint32_t(int, int)> TileOnTheScreen() {
        const Size screen = desktop().ScreenSize();
        return [screen](int x, int y) {
            const bool on = x >= 0 && y >= 0 && x < screen.width && y < screen.height;
            return on ? RootTile(x, y) : 0u;
        };
    }
};

TEST_P(CaptureOffScreenTest, PartOnTheScreenIsRightAndTheRestBlack) {
    PaintRootTile(client());
    const Size screen = desktop().ScreenSize();
    const auto expected = TileOnTheScreen();
    const OffScreenCase cases[] = {
        {"top-left corner", -10, -7, 50, 40},
        {"bottom-right corner", screen.width - 30, screen.height - 20, 50, 40},
        {"wider and taller than the screen", -3, -2, screen.width + 9, screen.height + 5},
        {"wholly off the screen", screen.width + 5, 10, 12, 8},
        {"one pixel", screen.width - 1, screen.height - 1, 1, 1},
    };
    for (const OffScreenCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap b;
        // Windows of earlier tests may still be on their way out.
        EXPECT_TRUE(client().WaitUntil([&] {
            b = desktop().Capture(c.x, c.y, c.width, c.height);
            return Mismatches(b, c.x, c.y, expected) == 0;
        }));
        ASSERT_EQ(b.width, c.width);
        ASSERT_EQ(b.height, c.height);
        ASSERT_EQ(b.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
    }
    ClearRootTile(client());
}

// As each tick's window snapshot is taken: into the last one's pixel block, which
// still holds the last picture wherever the new one is off the screen.
TEST_P(CaptureOffScreenTest, CaptureIntoAReusedBitmapKeepsNothingOfTheLastPicture) {
    PaintRootTile(client());
    const Size screen = desktop().ScreenSize();
    const auto expected = TileOnTheScreen();
    const OffScreenCase cases[] = {
        {"whole screen", 0, 0, screen.width, screen.height},
        {"bottom-right corner", screen.width - 30, screen.height - 20, 50, 40},
        {"middle", 600, 400, 300, 200},
        {"wholly off the screen", -40, 10, 12, 8},
        {"top-left corner", -10, -7, 640, 480},
        {"left edge", -3, 100, 300, 200},
    };
    // As a capture and as the game window's snapshot, whose parts off the screen are laid out
    // in the segment after the server has written the part on it.
    for (const bool snapshot : {false, true}) {
        SCOPED_TRACE(snapshot ? "snapshot" : "capture");
        Bitmap b;
        for (const OffScreenCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_TRUE(client().WaitUntil([&] {
                b.pixels.assign(b.pixels.size(), 0x00ABCDEFu);
                const bool taken = snapshot ? desktop().SnapshotInto(b, c.x, c.y, c.width, c.height)
                                            : desktop().CaptureInto(b, c.x, c.y, c.width, c.height);
                return taken && Mismatches(b, c.x, c.y, expected) == 0;
            }));
            ASSERT_EQ(b.width, c.width);
            ASSERT_EQ(b.height, c.height);
            ASSERT_EQ(b.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
        }
        EXPECT_FALSE(desktop().CaptureInto(b, 0, 0, 0, 10));
        EXPECT_TRUE(b.IsNull());
    }
    ClearRootTile(client());
}

TEST_P(CaptureTest, GrowingAndShrinkingRectanglesReuseTheSegmentCorrectly) {
    PaintRootTile(client());
    for (auto [w, h] : {std::pair{10, 10}, {300, 200}, {17, 3}, {640, 480}, {1, 1}, {640, 480}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Bitmap b;
        EXPECT_TRUE(client().WaitUntil([&] {
            b = desktop().Capture(1200, 500, w, h);
            return Mismatches(b, 1200, 500, RootTile) == 0;
        }));
        ASSERT_EQ(b.width, w);
        ASSERT_EQ(b.height, h);
    }
    ClearRootTile(client());
}

TEST_P(CaptureTest, EmptyOrUnholdableSizeIsNoBitmap) {
    EXPECT_TRUE(desktop().Capture(0, 0, 0, 10).IsNull());
    EXPECT_TRUE(desktop().Capture(0, 0, 10, -1).IsNull());
    EXPECT_TRUE(desktop().Capture(-5, -5, 2000000000, 2000000000).IsNull());
}

auto PathName = [](const testing::TestParamInfo<bool>& info) { return info.param ? "Shm" : "GetImage"; };
INSTANTIATE_TEST_SUITE_P(Paths, CaptureTest, testing::Values(true, false), PathName);
INSTANTIATE_TEST_SUITE_P(Paths, CaptureOffScreenTest, testing::Values(true, false), PathName);

}  // namespace
