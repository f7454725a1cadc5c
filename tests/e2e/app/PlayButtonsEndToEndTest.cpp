// The play buttons of the real program on a real X server, worked with the
// pointer as a user works them (XTEST), and the looks read back from the screen.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "EndToEnd.h"
#include "GameWindow.h"
#include "ZentaroProcess.h"
#include "platform/Resources.h"

namespace {

// The program's own window, off the game.
constexpr Point OwnPlace{1600, 60};
// Buttons in the skinned part of the main window at start-up (96 x 33; right and bottom
// exclusive); the menu bar above it moves them down by its height.
constexpr Rect PlayHintButton{11, 269, 11 + 96, 269 + 33};
constexpr Rect AutoPlayButton{120, 234, 120 + 96, 234 + 33};
// Play Hint's pictures: normal and hover; AutoPlay's normal one and the Stop look it
// takes while AutoPlay runs.
constexpr int PlayHintNormal = 144, PlayHintHover = 145, AutoPlayNormal = 150, AutoPlayStop = 153;
constexpr auto Moment = std::chrono::seconds(10);

Point Centre(const Rect& r, Point origin) {
    return {origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
}

class PlayButtons : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/with-x.sh)";
        folder = std::filesystem::temp_directory_path() /
                 ("zen_buttons_e2e_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        tracePath = folder / "trace.jsonl";
        game = std::make_unique<GameWindow>(TestGame());
        ASSERT_NE(probe.display(), nullptr);
        ASSERT_TRUE(Eventually([&] { return probe.Viewable(game->id()); }));
    }
    void TearDown() override {
        zentaro.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    // Starts the program with the settings given and waits until it watches the game.
    void StartProgram(const std::string& settings, const std::vector<std::string>& args) {
        std::ofstream(folder / "Marlozo.ini") << settings;
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--trace", tracePath.string()});
        zentaro = std::make_unique<ZentaroProcess>(folder, all);
        ASSERT_TRUE(Eventually([&] { return (own = probe.ClientTitled(ZentaroCaption)) != 0; }))
            << zentaro->Output();
        probe.Move(own, OwnPlace);
        ASSERT_TRUE(Eventually([&] { return probe.ClientOrigin(own).x >= OwnPlace.x; }));
        ASSERT_TRUE(Eventually([&] { return Trace(tracePath).HasTick(R"("timer":104)"); }))
            << zentaro->Output();
        ASSERT_TRUE(Eventually([&] { return (skinTop = SkinTop()) >= 0; })) << "the AutoPlay button shows";
    }
    // How far below the client area's top the skin begins: where AutoPlay's picture is found
    // in its column, less its place in the skin. AutoPlay may already run (--autoplay), so
    // either of its looks will do.
    std::int32_t SkinTop() {
        const Rect client = probe.ClientRect(own);
        const Bitmap column =
            probe.Grab(own, {AutoPlayButton.left, 0, AutoPlayButton.right, client.bottom - client.top});
        for (const int look : {AutoPlayNormal, AutoPlayStop}) {
            const Bitmap face = LoadResourceBitmap(look);
            for (std::int32_t top = 0; top + face.height <= column.height; ++top) {
                bool same = true;
                for (std::int32_t y = 0; y < face.height && same; ++y) {
                    for (std::int32_t x = 0; x < face.width && same; ++x) {
                        same = column.At(x, top + y) == face.At(x, y);
                    }
                }
                if (same) return top - AutoPlayButton.top;
            }
        }
        return -1;
    }
    Rect InClient(const Rect& skinRect) {
        return {skinRect.left, skinRect.top + skinTop, skinRect.right, skinRect.bottom + skinTop};
    }
    Bitmap PlayHintShown() { return probe.Grab(own, InClient(PlayHintButton)); }
    bool Shows(int pictureId) { return PlayHintShown().pixels == LoadResourceBitmap(pictureId).pixels; }

    std::filesystem::path folder;
    std::filesystem::path tracePath;
    Probe probe;
    std::unique_ptr<GameWindow> game;
    std::unique_ptr<ZentaroProcess> zentaro;
    Window own = 0;
    std::int32_t skinTop = 0;
};

}  // namespace

TEST_F(PlayButtons, PlayHintKeepsNoHoverLookOnceItsMoveIsPlayed) {
    ASSERT_NO_FATAL_FAILURE(StartProgram("", {}));
    ASSERT_TRUE(Eventually([&] { return Trace(tracePath).HasTick(R"("Monitoring game...")"); }));
    probe.Activate(own);
    const Point button = Centre(InClient(PlayHintButton), probe.ClientOrigin(own));
    // The pointer comes onto the button, which shows its hover look once the window
    // is active; it stirs there until then.
    probe.MovePointer({button.x - 30, button.y});
    bool stir = false;
    ASSERT_TRUE(Eventually(
        [&] {
            probe.MovePointer({button.x + (stir ? 1 : 0), button.y});
            stir = !stir;
            return Shows(PlayHintHover);
        },
        Moment))
        << "the hover look first";
    probe.MovePointer(button);

    probe.PrimaryButton(true);
    probe.PrimaryButton(false);
    ASSERT_TRUE(Eventually([&] { return game->GamesEnded() == 1; }, Moment)) << "the move was played";
    // The move activated the game; once it is played the button is usable again and
    // shows its normal look, though the pointer is back over it.
    EXPECT_TRUE(Eventually([&] { return Shows(PlayHintNormal); }, Moment));
    EXPECT_EQ(probe.Pointer(), button) << "the cursor is put back";
}

TEST_F(PlayButtons, HoldingStopsAutoPlayOnlyWhereTheAutoPlayButtonShows) {
    ASSERT_NO_FATAL_FAILURE(StartProgram("[GENERAL]\nAlwaysOnTop:=0\n", {"--autoplay"}));
    ASSERT_TRUE(Eventually([&] { return Trace(tracePath).HasTick(R"("status":"Playing...")"); }));
    const auto stoppedSince = [&](std::size_t tick) {
        return Trace(tracePath).HasTick(R"("timer":104)", R"("Monitoring game...")", tick);
    };
    const Point button = Centre(InClient(AutoPlayButton), probe.ClientOrigin(own));

    // Held on the AutoPlay button itself: AutoPlay goes on. The hand then slides off
    // before letting go, so that the press is no click.
    probe.MovePointer(button);
    std::size_t before = Trace(tracePath).ticks.size();
    probe.PrimaryButton(true);
    EXPECT_FALSE(Eventually([&] { return stoppedSince(before); }, std::chrono::milliseconds(5500)));
    probe.MovePointer({button.x, button.y - 120});
    probe.PrimaryButton(false);
    ASSERT_FALSE(stoppedSince(before)) << zentaro->Output();

    // Another program's window in front of the button: holding there stops AutoPlay.
    const Window cover =
        probe.OpenWindow("Notes", {button.x - 60, button.y - 60, button.x + 140, button.y + 100});
    ASSERT_TRUE(Eventually(
        [&] {
            const Rect r = probe.ClientRect(cover);
            return probe.Viewable(cover) && probe.StackedAbove(cover, own) && button.x >= r.left &&
                   button.x < r.right && button.y >= r.top && button.y < r.bottom;
        },
        Moment))
        << "another program's window covers the AutoPlay button";
    probe.MovePointer(button);
    before = Trace(tracePath).ticks.size();
    probe.PrimaryButton(true);
    // Three seconds still, then the next AutoPlay tick stops; monitoring shows it.
    const bool stopped = Eventually([&] { return stoppedSince(before); }, Moment);
    probe.PrimaryButton(false);
    EXPECT_TRUE(stopped) << zentaro->Output();
    EXPECT_TRUE(zentaro->Running());
}
