#include <functional>

#include <gtest/gtest.h>

#include "Pictures.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "platform/Platform.h"
#include "platform/sim/SimDesktop.h"

namespace {

TEST(CopyBitmapRegion, OutsideTheSourceIsBlack) {
    std::mt19937 rng(11);
    Bitmap source = pictures::Noise(6, 5, rng);
    // Set apart from the default so that the copy is seen to take over the depth of its source.
    source.bitsPerPixel = 24;
    struct Case {
        std::int32_t l, t, r, b;
    };
    // The regions lie inside, across each edge and wholly outside, and the last is a single pixel.
    // {-2, -1, 2, 1} is 5 × 3, with its first two columns and first row black.
    for (const Case& c : {Case{1, 1, 3, 2}, Case{-2, -1, 2, 1}, Case{4, 3, 8, 6}, Case{10, 10, 12, 12},
                          Case{-3, 0, 10, 1}, Case{0, 0, 5, 4}, Case{2, 2, 2, 2}}) {
        const Bitmap copy = CopyBitmapRegion(source, c.l, c.t, c.r, c.b);
        ASSERT_EQ(BitmapSize(copy), (Size{c.r - c.l + 1, c.b - c.t + 1}));
        EXPECT_EQ(copy.bitsPerPixel, 24);
        for (std::int32_t y = 0; y < copy.height; ++y) {
            for (std::int32_t x = 0; x < copy.width; ++x) {
                const bool inSource = source.Contains(c.l + x, c.t + y);
                EXPECT_EQ(copy.At(x, y), inSource ? source.At(c.l + x, c.t + y) : 0u)
                    << c.l << "," << c.t << "," << c.r << "," << c.b << " at " << x << "," << y;
            }
        }
    }
    // The right edge lies one before the left: 2 - 3 + 1 = 0 columns. Unlike a region outside the
    // source, which is black, an empty one gives no bitmap.
    EXPECT_TRUE(CopyBitmapRegion(source, 3, 0, 2, 1).IsNull());
    EXPECT_TRUE(CopyBitmapRegion(source, 0, 3, 1, 2).IsNull());
    EXPECT_TRUE(CopyBitmapRegion(Bitmap(), 0, 0, 1, 1).IsNull());
    // The width would be 4000000001, more than a signed 32-bit number holds.
    EXPECT_TRUE(CopyBitmapRegion(source, -2000000000, 0, 2000000000, 0).IsNull());  // absurdly large
}

TEST(CopyBitmapRegion, IntoAReusedBitmapTellsWhetherItChanged) {
    std::mt19937 rng(12);
    Bitmap source = pictures::Noise(6, 5, rng);
    Bitmap out;
    struct Step {
        Rect region;
        bool changed;
    };
    const Step steps[] = {
        {{1, 1, 3, 2}, true},      {{1, 1, 3, 2}, false},   // the same again
        {{-2, 1, 0, 2}, true},     {{-2, 1, 0, 2}, false},  // the same size, black left of the source
        {{5, 1, 7, 2}, true},      {{9, 9, 11, 10}, true},  // wholly outside: all black
        {{10, 10, 12, 11}, false},
    };
    // `out` carries over from step to step, so each answer depends on the step before. The last
    // region differs from the one before it, yet both are black and 3 × 2: pixels are compared,
    // not rectangles.
    for (const Step& step : steps) {
        const Rect& g = step.region;
        EXPECT_EQ(CopyBitmapRegionInto(out, source, g.left, g.top, g.right, g.bottom), step.changed)
            << g.left << "," << g.top;
        EXPECT_EQ(out.pixels, CopyBitmapRegion(source, g.left, g.top, g.right, g.bottom).pixels);
    }
    source.Set(3, 2, source.At(3, 2) ^ 1);  // one pixel of the region, one bit
    EXPECT_TRUE(CopyBitmapRegionInto(out, source, 3, 2, 5, 3));
    EXPECT_FALSE(CopyBitmapRegionInto(out, source, 3, 2, 5, 3));
    source.bitsPerPixel = 24;
    // The pixels are the same; the new depth alone counts as a change.
    EXPECT_TRUE(CopyBitmapRegionInto(out, source, 3, 2, 5, 3));
    EXPECT_TRUE(CopyBitmapRegionInto(out, source, 3, 2, 1, 3));  // empty: no bitmap
    EXPECT_TRUE(out.IsNull());
    // From no bitmap to no bitmap is no change.
    EXPECT_FALSE(CopyBitmapRegionInto(out, source, 3, 2, 1, 3));
}

TEST(CopyBitmapRegion, ClearsTheTopByteThatAScreenCopyMayHold) {
    std::mt19937 rng(13);
    const Bitmap colours = pictures::Noise(6, 5, rng);
    Bitmap source = colours;
    for (auto& p : source.pixels) p |= 0xFF000000u;
    // The region reaches one column past the source on both sides, so black edges are covered
    // along with the cleared pixels.
    EXPECT_EQ(CopyBitmapRegion(source, -1, 0, 6, 4).pixels, CopyBitmapRegion(colours, -1, 0, 6, 4).pixels);
    // Rows of five: four pixels at a time and one alone.
    Bitmap out = CopyBitmapRegion(colours, 1, 1, 5, 3);
    // Only the top byte differs: the copy holds the same picture.
    EXPECT_FALSE(CopyBitmapRegionInto(out, source, 1, 1, 5, 3));
    // Source pixel (4, 3) is (3, 2) in a copy that starts at (1, 1). A change below the top byte
    // has to be noticed even though the top bytes differ everywhere.
    source.Set(4, 3, source.At(4, 3) ^ 0x010000u);
    EXPECT_TRUE(CopyBitmapRegionInto(out, source, 1, 1, 5, 3));
    // Expected from `colours`, because the pixels of `source` carry the top byte that the copy
    // must not have.
    EXPECT_EQ(out.At(3, 2), colours.At(4, 3) ^ 0x010000u);
}

class Capture : public ::testing::Test {
protected:
    // Not black, so that bare desktop can be told from the black of places outside the screen.
    static constexpr std::uint32_t Wallpaper = 0x0A0B0C;

    void SetUp() override { desktop.SetWallpaper(Wallpaper); }

    // The right and bottom of `outer` are exclusive, so `contents` should measure right - left by
    // bottom - top.
    WindowId AddWindow(Rect outer, Bitmap contents) {
        SimDesktop::WindowSpec spec;
        spec.title = "game";
        spec.className = "Browser";
        spec.outer = outer;
        const WindowId w = desktop.AddWindow(spec);
        desktop.SetContents(w, std::move(contents));
        return w;
    }

    // A window of noise at (100, 50), 80 × 60.
    WindowId NoiseWindow() {
        // The fixture keeps the picture as the expected result. A second call replaces it, so a
        // test with two such windows would lose the first picture.
        contents = pictures::Noise(80, 60, rng);
        return AddWindow({100, 50, 180, 110}, contents);
    }

    // A fixed seed gives the same noise in each run.
    std::mt19937 rng{17};
    // The order of these members matters: the desktop is built on the loop and the sight on the
    // desktop, and they are destroyed in reverse.
    SimEventLoop loop;
    SimDesktop desktop{loop, {400, 300}};
    Sight sight{desktop};
    Bitmap contents;
};

TEST_F(Capture, WindowRegionComesFromTheScreenAtTheWindowsCorner) {
    const WindowId w = NoiseWindow();
    bool ok = false;
    // Window point (10, 5) is screen point (110, 55), as the corner is at (100, 50). The root
    // capture below asks for the same pixels in screen coordinates.
    const Bitmap shot = CaptureScreenRegion(desktop, w, 10, 5, 19, 14, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(shot.pixels, CopyBitmapRegion(contents, 10, 5, 19, 14).pixels);

    ok = false;
    const Bitmap fromRoot = CaptureScreenRegion(desktop, desktop.Root(), 110, 55, 119, 64, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(fromRoot.pixels, shot.pixels);
    // No snapshot has been taken: the root does not need one.
    EXPECT_EQ(CaptureRegion(sight, desktop.Root(), 110, 55, 119, 64).pixels, shot.pixels);
}

TEST_F(Capture, PartlyOffTheScreenIsBlackThereAndNotOk) {
    // Starts as true so that the failure has to be written, not merely left in place.
    bool ok = true;
    const Bitmap shot = CaptureScreenRegion(desktop, desktop.Root(), 395, 296, 404, 301, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(BitmapSize(shot), (Size{10, 6}));
    // The screen ends at column 399 and row 299, which are 399 - 395 = 4 and 299 - 296 = 3 in the
    // copy. One step further right or down is black.
    EXPECT_EQ(shot.At(4, 3), Wallpaper);
    EXPECT_EQ(shot.At(5, 3), 0u);
    EXPECT_EQ(shot.At(4, 4), 0u);
}

TEST_F(Capture, GoneWindowGivesBlackOfTheRightSize) {
    const WindowId w = NoiseWindow();
    desktop.RemoveWindow(w);
    bool ok = true;
    const Bitmap shot = CaptureScreenRegion(desktop, w, 0, 0, 9, 4, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(BitmapSize(shot), (Size{10, 5}));
    // 10 × 5 = 50 pixels. A missing window still gives a full-sized picture, so `ok` is what tells
    // it from a black one.
    EXPECT_EQ(shot.pixels, PixelBlock(50, 0u));
    EXPECT_TRUE(CaptureScreenRegion(desktop, desktop.Root(), 5, 5, 4, 9).IsNull());  // empty rectangle
}

TEST_F(Capture, SnapshotHoldsOneMoreColumnAndRowThanTheWindow) {
    const WindowId w = NoiseWindow();
    sight.Take(w);
    ASSERT_EQ(BitmapSize(sight.Snapshot()), (Size{81, 61}));
    EXPECT_EQ(CopyBitmapRegion(sight.Snapshot(), 0, 0, 79, 59).pixels, contents.pixels);
    // The outer rectangle's right and bottom, 180 and 110, are included in the copy. The window
    // ends one pixel earlier, so the wallpaper shows there.
    for (std::int32_t y = 0; y <= 60; ++y) EXPECT_EQ(sight.Snapshot().At(80, y), Wallpaper);
    for (std::int32_t x = 0; x <= 80; ++x) EXPECT_EQ(sight.Snapshot().At(x, 60), Wallpaper);
}

TEST_F(Capture, WindowRegionsAreCutFromTheSnapshot) {
    const WindowId w = NoiseWindow();
    sight.Take(w);
    desktop.SetContents(w, pictures::Solid(80, 60, 0xFFFFFF));  // the live screen moves on
    const std::uint64_t capturesBefore = desktop.CaptureCount();
    EXPECT_EQ(CaptureRegion(sight, w, 20, 30, 29, 39).pixels,
              CopyBitmapRegion(contents, 20, 30, 29, 39).pixels);
    // The snapshot answers for this id too, though it was taken of another window.
    EXPECT_EQ(CaptureRegion(sight, 12345, 20, 30, 29, 39).pixels,
              CopyBitmapRegion(contents, 20, 30, 29, 39).pixels);
    EXPECT_EQ(desktop.CaptureCount(), capturesBefore);
    // Past the snapshot: black.
    const Bitmap beyond = CaptureRegion(sight, w, 75, 55, 84, 64);
    // The snapshot is 81 × 61, so the region's first pixel is inside it and its last, (84, 64), is
    // not.
    EXPECT_EQ(beyond.At(0, 0), contents.At(75, 55));
    EXPECT_EQ(beyond.At(9, 9), 0u);
    // Screen point (120, 80) is window point (20, 30), white by now: the root shows the live
    // screen, not the snapshot.
    EXPECT_EQ(CaptureRegion(sight, desktop.Root(), 120, 80, 120, 80).At(0, 0), 0xFFFFFFu);
}

TEST_F(Capture, WindowRegionIntoAReusedBitmapChangesWithTheSnapshotOnly) {
    const WindowId w = NoiseWindow();
    sight.Take(w);
    Bitmap region;
    EXPECT_TRUE(CaptureRegionInto(region, sight, w, 20, 30, 29, 39));
    // A new Take of an unchanged window must leave the region unchanged.
    sight.Take(w);
    EXPECT_FALSE(CaptureRegionInto(region, sight, w, 20, 30, 29, 39));
    Bitmap changed = contents;
    // Inside the region, which spans columns 20 to 29 and rows 30 to 39.
    changed.Set(25, 35, changed.At(25, 35) ^ 0x100);
    desktop.SetContents(w, changed);
    sight.Take(w);
    EXPECT_TRUE(CaptureRegionInto(region, sight, w, 20, 30, 29, 39));
    EXPECT_EQ(region.pixels, CopyBitmapRegion(changed, 20, 30, 29, 39).pixels);
    // A copy of the screen is taken as new every time.
    EXPECT_TRUE(CaptureRegionInto(region, sight, desktop.Root(), 0, 0, 9, 9));
    EXPECT_TRUE(CaptureRegionInto(region, sight, desktop.Root(), 0, 0, 9, 9));
}

// Whether each snapshot kept the last copy, and how often the screen was read, on a
// desktop that cannot tell what was drawn (the copies are compared) and on one that can.
TEST_F(Capture, SnapshotIsKeptWhileTheWindowShowsTheSamePixels) {
    struct Step {
        const char* what;
        std::function<void(WindowId)> change;
        bool kept;
    };
    Bitmap changed;
    // The steps build on one another: each starts from the desktop that the one before left, so
    // they cannot be reordered freely.
    const Step steps[] = {
        {"first", [](WindowId) {}, false},
        {"nothing drawn", [](WindowId) {}, true},
        {"the same pixels set again", [&](WindowId w) { desktop.SetContents(w, contents); }, true},
        {"one bit of one pixel",
         [&](WindowId w) {
             changed = contents;
             // The last pixel of the window, so a comparison that stopped early would miss it.
             changed.Set(79, 59, changed.At(79, 59) ^ 1);
             desktop.SetContents(w, changed);
         },
         false},
        {"nothing drawn again", [](WindowId) {}, true},
        {"the column beyond the window", [&](WindowId) { desktop.SetWallpaper(Wallpaper ^ 0x10); }, false},
        {"moved, the same pixels around it",
         [&](WindowId w) {
             // The pixels may look alike, but the copy now comes from another place on the screen,
             // and that makes it new.
             desktop.MoveWindow(w, {101, 50, 181, 110});
         },
         false},
        {"moved back",
         [&](WindowId w) {
             desktop.MoveWindow(w, {100, 50, 180, 110});
         },
         false},
        {"another window beside it",
         [&](WindowId) {
             // The copy reaches column 180 and this window starts at 200, so drawing outside the
             // copied area must not cost a new version.
             AddWindow({200, 50, 260, 110}, contents);
         },
         true},
        {"another window over its corner",
         [&](WindowId) {
             // Covers the window from (170, 100) on, so the copy shows other pixels although the
             // window itself did not change.
             AddWindow({170, 100, 230, 160}, contents);
         },
         false},
    };
    for (const bool tracking : {false, true}) {
        SCOPED_TRACE(tracking ? "the desktop tells what was drawn" : "the copies are compared");
        // Both rounds must start without a copy, or the first step could find one to keep. The
        // wallpaper is restored for the same reason: a step changes it.
        sight.Forget();
        desktop.SetWallpaper(Wallpaper);
        desktop.TrackDrawing(tracking);
        const WindowId w = NoiseWindow();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(w);
            // Read after the change and before Take, so that the differences below come from Take
            // alone.
            const std::uint64_t version = sight.SnapshotVersion();
            const std::uint64_t captures = desktop.CaptureCount();
            sight.Take(w);
            EXPECT_EQ(sight.SnapshotVersion() == version, step.kept);
            // Kept, the screen is read only where the desktop cannot tell.
            EXPECT_EQ(desktop.CaptureCount() - captures, step.kept && tracking ? 0u : 1u);
            // A fresh reading of the screen, with the right and bottom edges included, has to
            // equal the snapshot, or a kept copy would be stale. It raises the capture count,
            // which the next step reads anew.
            Rect outer;
            ASSERT_TRUE(desktop.OuterRect(w, outer));
            EXPECT_EQ(
                CopyBitmapRegion(sight.Snapshot(), 0, 0, 80, 60).pixels,
                CaptureScreenRegion(desktop, desktop.Root(), outer.left, outer.top, outer.right, outer.bottom)
                    .pixels);
        }
        // Clears the desktop for the next round and leaves `w` gone: the snapshot must then be
        // dropped under a new version rather than kept.
        for (WindowId top : desktop.TopLevelWindows()) desktop.RemoveWindow(top);
        const std::uint64_t version = sight.SnapshotVersion();
        sight.Take(w);
        EXPECT_TRUE(sight.Snapshot().IsNull());
        EXPECT_NE(sight.SnapshotVersion(), version);
    }
}

// Past the screen's edge nothing is drawn that a desktop would tell of: such a copy is
// read again and compared.
// Two readings of one window on a desktop that tells what was drawn: one reading's copy tells
// the other nothing, so each sees what was drawn since its own last copy.
TEST_F(Capture, TwoSightsOfOneWindowEachSeeWhatWasDrawnSinceTheirOwnCopy) {
    desktop.TrackDrawing(true);
    const WindowId w = NoiseWindow();
    Sight other(desktop);
    sight.Take(w);
    other.Take(w);
    Bitmap changed = contents;
    changed.Set(10, 10, changed.At(10, 10) ^ 0x0000FF);
    desktop.SetContents(w, changed);
    const std::uint64_t version = other.SnapshotVersion();
    // The second Take finds nothing new for this sight. If the record of what was drawn were
    // shared and used up by reading, `other` would now miss the changed pixel.
    sight.Take(w);
    sight.Take(w);
    other.Take(w);
    EXPECT_NE(other.SnapshotVersion(), version);
    EXPECT_EQ(other.Snapshot().At(10, 10), changed.At(10, 10) & 0x00FFFFFFu);
    EXPECT_EQ(CopyBitmapRegion(other.Snapshot(), 0, 0, 79, 59).pixels,
              CopyBitmapRegion(sight.Snapshot(), 0, 0, 79, 59).pixels);
}

TEST_F(Capture, ACopyPartlyOffTheScreenIsReadAgainEvenWhereNothingWasDrawn) {
    desktop.TrackDrawing(true);
    // Spans 350 to 430 by 250 to 310 on a screen of 400 × 300, so it runs over the right and the
    // bottom edge.
    const WindowId w = AddWindow({350, 250, 430, 310}, pictures::Noise(80, 60, rng));
    sight.Take(w);
    const std::uint64_t version = sight.SnapshotVersion();
    const std::uint64_t captures = desktop.CaptureCount();
    sight.Take(w);
    EXPECT_EQ(desktop.CaptureCount(), captures + 1);
    // Read again, but found equal, so the version stays.
    EXPECT_EQ(sight.SnapshotVersion(), version);
}

TEST_F(Capture, ForgettingTheSnapshotTakesTheNextCopyAsNew) {
    const WindowId w = NoiseWindow();
    sight.Take(w);
    const std::uint64_t version = sight.SnapshotVersion();
    sight.Forget();
    EXPECT_TRUE(sight.Snapshot().IsNull());
    // Losing the pixels is a change too: whoever compares versions must not go on using results
    // from the old snapshot.
    EXPECT_GT(sight.SnapshotVersion(), version);
    const std::uint64_t forgotten = sight.SnapshotVersion();
    sight.Take(w);
    EXPECT_GT(sight.SnapshotVersion(), forgotten);
    sight.Forget();
    // Take and Forget each raise the version, which makes at least two steps since `forgotten`.
    EXPECT_GT(sight.SnapshotVersion(), forgotten + 1);
}

// 80 × 60 screen pixels and the extra column and row, read at 2 from the phase (1, 0): 40 × 31.
TEST_F(Capture, TheSnapshotKeepsTheScaleOfItsWindowOnly) {
    const WindowId w = NoiseWindow();
    const WindowId other = AddWindow({200, 150, 260, 200}, pictures::Noise(60, 50, rng));
    const DeviceScale scale{2.0, {1, 0}};
    sight.TakeAt(w, {100, 50, 180, 110}, scale);
    EXPECT_EQ(sight.ScaleOf(w), scale);
    // The copy has 81 columns, less one for the phase: 80 / 2 = 40. Its 61 rows make 30 whole
    // blocks and a half one, which still counts: 31.
    EXPECT_EQ(BitmapSize(sight.Snapshot()), (Size{40, 31}));
    EXPECT_TRUE(IsUnitScale(sight.ScaleOf(other)));

    // Read again at its scale; the pixels forgotten, the scale holds.
    sight.Forget();
    sight.Take(w);
    EXPECT_EQ(sight.ScaleOf(w), scale);
    EXPECT_EQ(BitmapSize(sight.Snapshot()), (Size{40, 31}));

    // Taking a window without a scale of its own drops the scale held for `w`, so the next Take of
    // `w` reads it pixel for pixel.
    sight.Take(other);
    EXPECT_TRUE(IsUnitScale(sight.ScaleOf(w)));
    EXPECT_EQ(BitmapSize(sight.Snapshot()), (Size{61, 51}));
    sight.Take(w);
    EXPECT_EQ(BitmapSize(sight.Snapshot()), (Size{81, 61}));

    sight.TakeAt(w, {100, 50, 180, 110}, scale);
    sight.ForgetScale();
    EXPECT_TRUE(IsUnitScale(sight.ScaleOf(w)));
}

// At a device scale other than 1 the copy brought down to the page's pixels is kept too, with its
// version, while the desktop tells that nothing was drawn where it came from.
TEST_F(Capture, AtAnotherScaleTheSnapshotIsKeptWhileNothingIsDrawn) {
    const WindowId w = NoiseWindow();
    const DeviceScale scale{2.0, {0, 0}};
    const Rect outer{100, 50, 180, 110};
    for (const bool tracking : {false, true}) {
        SCOPED_TRACE(tracking ? "the desktop tells what was drawn" : "it cannot tell");
        desktop.TrackDrawing(tracking);
        // Puts the noise back, as the round before left one pixel changed and the change below
        // must be a real one.
        desktop.SetContents(w, contents);
        sight.Forget();
        sight.TakeAt(w, outer, scale);
        const std::uint64_t version = sight.SnapshotVersion();
        const std::uint64_t captures = desktop.CaptureCount();
        sight.TakeAt(w, outer, scale);
        // Without word of what was drawn the copy is made again and counted as new, even with
        // equal pixels. At scale 1 the comparison would have kept it.
        EXPECT_EQ(sight.SnapshotVersion() == version, tracking);
        EXPECT_EQ(desktop.CaptureCount() == captures, tracking) << "no copy made";

        Bitmap changed = contents;
        changed.Set(41, 31, changed.At(41, 31) ^ 0x00FF00);
        desktop.SetContents(w, changed);
        const std::uint64_t before = sight.SnapshotVersion();
        sight.TakeAt(w, outer, scale);
        EXPECT_NE(sight.SnapshotVersion(), before) << "one pixel drawn";
        // Page pixel (20, 15) is read from the middle of its block: screen pixel (41, 31).
        EXPECT_EQ(sight.Snapshot().At(20, 15) & 0x00FFFFFFu, changed.At(41, 31) & 0x00FFFFFFu);

        const std::uint64_t kept = sight.SnapshotVersion();
        // Another phase picks other screen pixels for the page, so the old copy cannot serve even
        // though nothing was drawn.
        sight.TakeAt(w, outer, DeviceScale{2.0, {1, 0}});
        EXPECT_NE(sight.SnapshotVersion(), kept) << "another phase";
        const std::uint64_t phase = sight.SnapshotVersion();
        desktop.MoveWindow(w, {101, 50, 181, 110});
        sight.TakeAt(w, {101, 50, 181, 110}, DeviceScale{2.0, {1, 0}});
        EXPECT_NE(sight.SnapshotVersion(), phase) << "moved";
    }
    desktop.TrackDrawing(false);
}

// Where the screen cannot be read (XWayland), the copy comes from the window itself: it is kept
// while the desktop tells that nothing was drawn into the window, at either scale.
TEST_F(Capture, FromTheWindowItselfTheSnapshotIsKeptWhileNothingIsDrawnIntoIt) {
    const WindowId w = NoiseWindow();
    const WindowId other = AddWindow({300, 200, 340, 240}, Bitmap(40, 40, Rgb32(9, 9, 9)));
    desktop.SetScreenReadable(false);
    const Rect outer{100, 50, 180, 110};
    for (const double factor : {1.0, 2.0}) {
        const DeviceScale scale{factor, {0, 0}};
        for (const bool tracking : {false, true}) {
            SCOPED_TRACE(std::string(tracking ? "the desktop tells what was drawn" : "it cannot tell") +
                         ", scale " + std::to_string(factor));
            desktop.TrackDrawing(tracking);
            desktop.SetContents(w, contents);
            sight.Forget();
            sight.TakeAt(w, outer, scale);
            const std::uint64_t version = sight.SnapshotVersion();
            const std::uint64_t captures = desktop.CaptureCount();
            desktop.SetContents(other, Bitmap(40, 40, Rgb32(1, 2, 3)));
            sight.TakeAt(w, outer, scale);
            EXPECT_EQ(sight.SnapshotVersion() == version, tracking) << "drawn only into another window";
            EXPECT_EQ(desktop.CaptureCount() == captures, tracking) << "no copy made";

            Bitmap changed = contents;
            changed.Set(79, 59, changed.At(79, 59) ^ 0x00FF00);
            desktop.SetContents(w, changed);
            const std::uint64_t before = sight.SnapshotVersion();
            sight.TakeAt(w, outer, scale);
            EXPECT_NE(sight.SnapshotVersion(), before) << "one pixel drawn, in the window's last corner";
            const Point page = factor == 1.0 ? Point{79, 59} : Point{39, 29};
            EXPECT_EQ(sight.Snapshot().At(page.x, page.y) & 0x00FFFFFFu, changed.At(79, 59) & 0x00FFFFFFu);

            if (factor != 1.0) {
                const std::uint64_t kept = sight.SnapshotVersion();
                sight.TakeAt(w, outer, DeviceScale{factor, {1, 0}});
                EXPECT_NE(sight.SnapshotVersion(), kept) << "another phase";
            }
            const std::uint64_t placed = sight.SnapshotVersion();
            desktop.MoveWindow(w, {101, 50, 181, 110});
            sight.TakeAt(w, {101, 50, 181, 110}, scale);
            EXPECT_NE(sight.SnapshotVersion(), placed) << "moved";
            desktop.MoveWindow(w, outer);
        }
    }
    desktop.TrackDrawing(false);
    desktop.SetScreenReadable(true);
}

TEST_F(Capture, SnapshotOfAGoneWindowLeavesNothingToSearch) {
    const WindowId w = NoiseWindow();
    sight.Take(w);
    desktop.RemoveWindow(w);
    sight.Take(w);
    EXPECT_TRUE(sight.Snapshot().IsNull());
    // No bitmap here, whereas CaptureScreenRegion gives black for a window that is gone.
    EXPECT_TRUE(CaptureRegion(sight, w, 0, 0, 10, 10).IsNull());
    Point point{-1, -1};
    EXPECT_FALSE(FindTemplateInWindow(sight, w, 187, 0, 0, 50, 50, point));
    // A tolerance of 255 accepts any colour, so a count of 0 shows that no pixels were looked at.
    EXPECT_EQ(CountColourInWindow(sight, w, RGB(0, 0, 0), 0, 0, 10, 10, 255), 0);
}

// The game window: noise, with template 187 at window (105, 207).
class WindowSearch : public Capture {
protected:
    void SetUp() override {
        Capture::SetUp();
        contents = pictures::Noise(300, 270, rng);
        templ = BuiltInTemplate(187);
        ASSERT_FALSE(templ.IsNull());
        pictures::Paste(contents, templ, 105, 207);
        window = AddWindow({30, 20, 330, 290}, contents);
        sight.Take(window);
    }
    Bitmap templ;
    WindowId window = NoWindow;
};

TEST_F(WindowSearch, PointIsInWindowCoordinates) {
    Point point{-1, -1};
    ASSERT_TRUE(FindTemplateInWindow(sight, window, 187, 100, 200, 160, 240, point));
    // The template's middle: the rectangle's corner, then the template's offset inside it, then
    // half its 8 × 7 size rounded down.
    EXPECT_EQ(point, (Point{100 + 5 + 4, 200 + 7 + 3}));
    Point missed{-1, -1};
    // The rectangle now starts at column 110 and cuts off the template's left part, so there is no
    // match. The template id in the next call is unknown, and both misses leave the point alone.
    EXPECT_FALSE(FindTemplateInWindow(sight, window, 187, 110, 200, 160, 240, missed));
    EXPECT_FALSE(FindTemplateInWindow(sight, window, 4242, 100, 200, 160, 240, missed));
    EXPECT_EQ(missed, (Point{-1, -1}));
}

TEST_F(WindowSearch, LenientSearchInTheWindow) {
    // 10 % of 8 × 7 allows 5 misses.
    for (std::int32_t k = 0; k < 6; ++k) contents.Set(105 + k, 209, 0x000000);
    desktop.SetContents(window, contents);
    sight.Take(window);
    Point point{-1, -1};
    EXPECT_FALSE(FindTemplateInWindowLenient(sight, window, 187, 100, 200, 160, 240, point, 10));
    EXPECT_EQ(point, (Point{-1, -1}));
    // 11 % of 56 pixels is 6.16, which allows the six misses; 10 % is 5.6 and stops at five.
    EXPECT_TRUE(FindTemplateInWindowLenient(sight, window, 187, 100, 200, 160, 240, point, 11));
    EXPECT_EQ(point, (Point{109, 210}));
    EXPECT_FALSE(FindTemplateInWindow(sight, window, 187, 100, 200, 160, 240, point));
}

TEST_F(WindowSearch, FifteenSquareTemplatesAnswerTheirCentre) {
    for (const int id : {170, 173, 190, 191, 194, 195}) {
        const Bitmap fifteen = BuiltInTemplate(id);
        ASSERT_EQ(BitmapSize(fifteen), (Size{15, 15})) << id;
        Bitmap picture = pictures::Noise(300, 270, rng);
        pictures::Paste(picture, fifteen, 105, 207);
        desktop.SetContents(window, picture);
        sight.Take(window);
        Point point;
        ASSERT_TRUE(FindTemplateInWindow(sight, window, id, 100, 200, 160, 240, point)) << id;
        EXPECT_EQ(point, (Point{112, 214})) << id;
    }
}

TEST_F(WindowSearch, CountColourInWindowToleranceFive) {
    contents.Set(10, 10, Rgb32(38, 33, 28));
    contents.Set(12, 11, Rgb32(38, 33, 28));
    contents.Set(14, 12, Rgb32(39, 33, 33));
    contents.Set(30, 30, Rgb32(33, 33, 33));  // outside the rectangle
    desktop.SetContents(window, contents);
    sight.Take(window);
    // The tolerance holds for each channel and includes its limit: (38, 33, 28) is off by 5 twice
    // and still counts, while 39 is off by 6 and needs the wider tolerance.
    EXPECT_EQ(CountColourInWindow(sight, window, RGB(33, 33, 33), 10, 10, 20, 20, 5), 2);
    EXPECT_EQ(CountColourInWindow(sight, window, RGB(33, 33, 33), 10, 10, 20, 20, 6), 3);
    // The same rectangle in screen coordinates, moved by the window's corner at (30, 20).
    EXPECT_EQ(CountColourInWindow(sight, desktop.Root(), RGB(33, 33, 33), 40, 30, 50, 40, 5), 2);
}

}  // namespace
