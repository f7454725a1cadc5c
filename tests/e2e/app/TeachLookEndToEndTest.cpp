// The teaching window of the real program takes the game window's picture on an X server of
// the test's own, with the openbox window manager and with none: worked with the pointer as a
// player works it (XTEST), it steps aside, comes back where it was with the picture, and the
// picture is the game's own screen, not the teaching window over it; a click near the anchor puts
// the layout on it.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EndToEnd.h"
#include "GameWindow.h"
#include "PrivateDisplay.h"
#include "ZentaroProcess.h"

namespace {

constexpr auto Moment = std::chrono::seconds(15);
constexpr const char* TeachTitle = "Teach the game's look";
// Over the game: whatever the teaching window covers would show in a picture taken under it.
constexpr Point TeachPlace{100, 100};
// The colours the canvas draws the layout in: the selected picture's frame, and the board's areas.
constexpr std::uint32_t SelectedFrame = 0xFF2020;
constexpr std::uint32_t BoardFrame = 0x40FF60;
// The part of the game window compared with the canvas, which shows at least that much of it.
constexpr Size Compared{560, 400};

Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void Click(Probe& probe, Point p) {
    probe.MovePointer(p);
    probe.PrimaryButton(true);
    probe.PrimaryButton(false);
}

bool Inside(const Bitmap& b, Point p) { return p.x >= 0 && p.y >= 0 && p.x < b.width && p.y < b.height; }

// The rows of a pop-up menu that hold dark text, as [top, bottom) bands, top to bottom.
std::vector<std::pair<int, int>> TextBands(const Bitmap& menu) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < menu.height; ++y) {
        bool text = false;
        for (int x = 4; x < menu.width - 4 && !text; ++x) {
            const std::uint32_t c = menu.At(x, y);
            text = ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 100;
        }
        if (!text) continue;
        if (!bands.empty() && bands.back().second == y) {
            bands.back().second = y + 1;
        } else {
            bands.push_back({y, y + 1});
        }
    }
    return bands;
}

// Options > Teach the game's look…, the second of the menu's three entries, clicked as a player
// does: the teaching window once it shows, else 0.
Window OpenTeachingWindow(Probe& probe, Window own) {
    Click(probe, {probe.ClientRect(own).left + 20, probe.ClientRect(own).top + 10});
    Window menu = 0;
    // Read once it is drawn: the same three lines of text twice running.
    std::vector<std::pair<int, int>> bands, before;
    if (!Eventually(
            [&] {
                if (!(menu = probe.Popup())) return false;
                const Rect r = probe.ClientRect(menu);
                before = std::exchange(
                    bands, TextBands(probe.Grab(menu, {0, 0, r.right - r.left, r.bottom - r.top})));
                return bands.size() == 3 && bands == before;
            },
            Moment))
        return 0;
    const Rect menuRect = probe.ClientRect(menu);
    Click(probe, {Centre(menuRect).x, menuRect.top + (bands[1].first + bands[1].second) / 2});
    Window teach = 0;
    if (!Eventually([&] { return (teach = probe.ClientTitled(TeachTitle)) != 0 && probe.Viewable(teach); },
                    Moment))
        return 0;
    return teach;
}

// The push buttons in the top row of a dialog's client area (client coordinates), left to
// right: the runs of their top edges, on the first row that differs from the dialog's ground.
std::vector<Rect> TopRowButtons(const Bitmap& client) {
    if (client.IsNull()) return {};
    const std::uint32_t ground = client.At(0, 0);
    for (int y = 0; y < client.height / 4; ++y) {
        std::vector<Rect> runs;
        for (int x = 0; x < client.width; ++x) {
            if (client.At(x, y) == ground) continue;
            if (!runs.empty() && runs.back().right == x) {
                runs.back().right = x + 1;
            } else {
                runs.push_back({x, y, x + 1, y + 1});
            }
        }
        if (runs.empty()) continue;
        std::vector<Rect> buttons;
        for (Rect r : runs) {
            if (r.right - r.left < 30) continue;
            r.bottom = y + 16;  // within any push button's height
            buttons.push_back(r);
        }
        return buttons;
    }
    return {};
}

// Where the canvas of the teaching window shows the game's top-left pixel (client
// coordinates): where the most of a sample of the game's pixels show.
Point PictureCorner(const Bitmap& client, const Bitmap& game) {
    Point best{};
    int bestCount = -1;
    for (int top = 0; top < 200; ++top) {
        for (int left = 0; left < 120; ++left) {
            int count = 0;
            for (int y = 0; y < Compared.height; y += 23) {
                for (int x = 0; x < Compared.width; x += 29) {
                    const Point at{left + x, top + y};
                    count += Inside(client, at) && client.At(at.x, at.y) == (game.At(x, y) & 0xFFFFFF);
                }
            }
            if (count > bestCount) {
                bestCount = count;
                best = {left, top};
            }
        }
    }
    return best;
}

// The share of the compared part of the game that the canvas shows as it is, from `corner`.
double SameShare(const Bitmap& client, const Bitmap& game, Point corner) {
    int same = 0;
    for (int y = 0; y < Compared.height; ++y) {
        for (int x = 0; x < Compared.width; ++x) {
            const Point at{corner.x + x, corner.y + y};
            same += Inside(client, at) && client.At(at.x, at.y) == (game.At(x, y) & 0xFFFFFF);
        }
    }
    return static_cast<double>(same) / (Compared.width * Compared.height);
}

// The centre of the frame drawn in `colour` around `inside`: halfway between the nearest
// pixels of that colour left and right of it, and above and below it.
std::optional<Point> FrameCentre(const Bitmap& b, Point inside, std::uint32_t colour) {
    const auto reach = [&](int dx, int dy) -> std::optional<int> {
        for (int step = 1; step < 80; ++step) {
            const Point at{inside.x + dx * step, inside.y + dy * step};
            if (!Inside(b, at)) return std::nullopt;
            if (b.At(at.x, at.y) == colour) return step;
        }
        return std::nullopt;
    };
    const auto left = reach(-1, 0), right = reach(1, 0), up = reach(0, -1), down = reach(0, 1);
    if (!left || !right || !up || !down) return std::nullopt;
    return Point{inside.x + (*right - *left) / 2, inside.y + (*down - *up) / 2};
}

bool HasColour(const Bitmap& b, Point corner, std::uint32_t colour) {
    for (int y = 0; y < Compared.height; ++y) {
        for (int x = 0; x < Compared.width; ++x) {
            const Point at{corner.x + x, corner.y + y};
            if (Inside(b, at) && b.At(at.x, at.y) == colour) return true;
        }
    }
    return false;
}

class TeachLookCapture : public ::testing::TestWithParam<PrivateDisplay::Manager> {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zen_teach_e2e_" + std::to_string(::getpid()) + "_" +
                  (GetParam() == PrivateDisplay::Manager::Openbox ? "openbox" : "none"));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static Bitmap TeachClient(Probe& probe, Window teach) {
        const Rect r = probe.ClientRect(teach);
        return probe.Grab(teach, {0, 0, r.right - r.left, r.bottom - r.top});
    }

    // The canvas shows `game`'s own pixels, with the layout drawn over few of them, and the
    // layout's anchor on the game's anchor: Zentaro recognised the screen.
    static ::testing::AssertionResult ShowsPicture(Probe& probe, Window teach, const Bitmap& game,
                                                   Point anchor, bool board) {
        const Bitmap client = TeachClient(probe, teach);
        if (client.IsNull()) return ::testing::AssertionFailure() << "no picture of the teaching window";
        // The game window's picture may start at its frame's corner: the search finds where the
        // game's own pixels start.
        const Point corner = PictureCorner(client, game);
        const double share = SameShare(client, game, corner);
        if (share < 0.9)
            return ::testing::AssertionFailure()
                   << "the canvas shows " << share * 100 << "% of the game's pixels, from (" << corner.x
                   << ", " << corner.y << ")";
        const Point at{corner.x + anchor.x, corner.y + anchor.y};
        const std::optional<Point> frame = FrameCentre(client, at, SelectedFrame);
        if (!frame || std::abs(frame->x - at.x) > 1 || std::abs(frame->y - at.y) > 1)
            return ::testing::AssertionFailure() << "the anchor's frame is not on the game's anchor";
        if (HasColour(client, corner, BoardFrame) != board)
            return ::testing::AssertionFailure() << (board ? "no board areas drawn" : "board areas drawn");
        return ::testing::AssertionSuccess();
    }

    std::filesystem::path folder;
};

}  // namespace

TEST_P(TeachLookCapture, BothButtonsStepAsideAndComeBackWithTheGamesOwnPicture) {
    PrivateDisplay x(GetParam());
    ASSERT_TRUE(x.Ready()) << "Xvfb and openbox are installed by scripts/setup.sh";
    Probe probe;
    ASSERT_NE(probe.display(), nullptr);
    const PlayedGame played = TestGame();
    GameWindow game(played);
    ASSERT_TRUE(Eventually([&] { return probe.Viewable(game.id()); }, Moment));
    const std::filesystem::path trace = folder / "trace.jsonl";
    ZentaroProcess zentaro(folder, {"--trace", trace.string()});
    Window own = 0;
    ASSERT_TRUE(Eventually([&] { return (own = probe.ClientTitled(ZentaroCaption)) != 0; }, Moment))
        << zentaro.Output();
    ASSERT_TRUE(Eventually([&] { return Trace(trace).HasTick(R"("Monitoring game...")"); }, Moment))
        << zentaro.Output();

    Window teach = OpenTeachingWindow(probe, own);
    ASSERT_NE(teach, 0u) << zentaro.Output();
    ASSERT_TRUE(Eventually([&] { return probe.Framed(teach); }, Moment));
    probe.MoveByHand(teach, TeachPlace);
    ASSERT_TRUE(Eventually(
        [&] {
            return probe.FrameRect(teach).left == TeachPlace.x && probe.FrameRect(teach).top == TeachPlace.y;
        },
        Moment));
    const Rect placed = probe.FrameRect(teach);
    std::vector<Rect> buttons;
    ASSERT_TRUE(
        Eventually([&] { return (buttons = TopRowButtons(TeachClient(probe, teach))).size() == 4; }, Moment))
        << "take now, take in 3 seconds, open a screenshot, watch me play";
    const Point teachOrigin = probe.ClientOrigin(teach);
    const auto onScreen = [&](const Rect& button) {
        const Point c = Centre(button);
        return Point{teachOrigin.x + c.x, teachOrigin.y + c.y};
    };

    // Now: the window steps aside, and comes back where it was with the board's picture.
    Click(probe, onScreen(buttons[0]));
    EXPECT_TRUE(Eventually([&] { return !probe.Viewable(teach); }, Moment)) << "it steps aside";
    ASSERT_TRUE(Eventually([&] { return probe.Viewable(teach); }, Moment)) << "it comes back";
    const Bitmap board = ComposeGameScreen(played.board);
    EXPECT_TRUE(Eventually(
        [&] { return static_cast<bool>(ShowsPicture(probe, teach, board, played.board.origin, true)); },
        Moment))
        << ShowsPicture(probe, teach, board, played.board.origin, true).message();
    EXPECT_EQ(probe.FrameRect(teach), placed);
    EXPECT_TRUE(probe.ShownAt(teach, Centre(placed)));

    // A click on the picture puts the layout's anchor there; a click three pixels off the board's
    // anchor puts it on the anchor.
    const Point corner = PictureCorner(TeachClient(probe, teach), board);
    const Point anchor{teachOrigin.x + corner.x + played.board.origin.x,
                       teachOrigin.y + corner.y + played.board.origin.y};
    Click(probe, {anchor.x + 30, anchor.y + 20});
    EXPECT_TRUE(
        Eventually([&] { return !ShowsPicture(probe, teach, board, played.board.origin, true); }, Moment))
        << "the layout goes where it is clicked";
    Click(probe, {anchor.x + 3, anchor.y - 2});
    EXPECT_TRUE(Eventually(
        [&] { return static_cast<bool>(ShowsPicture(probe, teach, board, played.board.origin, true)); },
        Moment))
        << ShowsPicture(probe, teach, board, played.board.origin, true).message();

    // In 3 seconds: meanwhile the player plays the marker, which the teaching window covered,
    // and the picture shows the end of the game.
    Click(probe, onScreen(buttons[1]));
    ASSERT_TRUE(Eventually([&] { return !probe.Viewable(teach); }, Moment)) << "it steps aside";
    const auto aside = std::chrono::steady_clock::now();
    const Point gameOrigin = probe.ClientOrigin(game.id());
    const Point marker{gameOrigin.x + played.marker.x, gameOrigin.y + played.marker.y};
    // The window manager takes the emptied frame away a moment after the window: a click before
    // that lands on the frame, not on the game.
    ASSERT_TRUE(Eventually([&] { return probe.ShownAt(game.id(), marker); }, Moment))
        << "the game shows where the teaching window was";
    Click(probe, marker);
    ASSERT_TRUE(Eventually([&] { return game.GamesEnded() == 1; }, Moment))
        << "the marker is played; the game's clicks: " << game.Clicks().size();
    ASSERT_TRUE(Eventually([&] { return probe.Viewable(teach); }, Moment)) << "it comes back";
    EXPECT_GE(std::chrono::steady_clock::now() - aside, std::chrono::seconds(3));
    const Bitmap end = ComposeGameScreen(played.end);
    EXPECT_TRUE(Eventually(
        [&] { return static_cast<bool>(ShowsPicture(probe, teach, end, played.end.origin, false)); }, Moment))
        << ShowsPicture(probe, teach, end, played.end.origin, false).message();
    EXPECT_EQ(probe.FrameRect(teach), placed);
    EXPECT_TRUE(probe.ShownAt(teach, Centre(placed))) << "in front of the game just played";
    EXPECT_TRUE(zentaro.Running());
}

INSTANTIATE_TEST_SUITE_P(Managers, TeachLookCapture,
                         ::testing::Values(PrivateDisplay::Manager::Openbox,
                                           PrivateDisplay::Manager::NoManager),
                         [](const ::testing::TestParamInfo<PrivateDisplay::Manager>& info) {
                             return info.param == PrivateDisplay::Manager::Openbox ? "Openbox"
                                                                                   : "NoWindowManager";
                         });

namespace {

// The colour of the look's one picture, which nothing else in the teaching window shows.
constexpr std::uint32_t MineColour = 0x12AB34;

// A picture of 11 × 11 pixels in MineColour as a 24-bit BMP, the size of a look's picture 157.
std::string SmallBmp() {
    constexpr int Side = 11, Row = (Side * 3 + 3) & ~3;
    const auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        // Past its four bytes a field is zeros (a shift of 32 or more is no zero in C++).
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 4 ? (v >> (8 * i)) & 0xFF : 0);
        return out;
    };
    std::string bmp = "BM" + le(54 + Row * Side, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(Side, 4) +
                      le(Side, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(Row * Side, 4) + le(0, 16);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) bmp += "\x34\xAB\x12";  // blue, green, red: MineColour
        bmp += std::string(Row - Side * 3, '\0');
    }
    return bmp;
}

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Export… and Import… worked with the keyboard as a player works them (Alt+E, Alt+I, the path typed
// in the file dialog): the look in use goes out as one file, and a file taken in takes its place in
// the window.
TEST(TeachLookShare, ExportAndImportThroughTheirFileDialogs) {
    namespace fs = std::filesystem;
    // No '_' in the paths typed: they are typed without the Shift key.
    const fs::path folder = fs::temp_directory_path() / ("zen-share-e2e-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "mine");
    std::ofstream(folder / "mine" / "157.bmp", std::ios::binary) << SmallBmp();
    const std::string emptyLook =
        "Zentaro look 1\nlook.txt 60\n# Zentaro look: the pictures are <id>.bmp beside this file.\n\nend\n";
    std::ofstream(folder / "empty.zlook", std::ios::binary) << emptyLook;

    PrivateDisplay x(PrivateDisplay::Manager::Openbox);
    ASSERT_TRUE(x.Ready());
    Probe probe;
    const PlayedGame played = TestGame();
    GameWindow game(played);
    ASSERT_TRUE(Eventually([&] { return probe.Viewable(game.id()); }, Moment));
    const fs::path trace = folder / "trace.jsonl";
    ZentaroProcess zentaro(folder, {"--trace", trace.string(), "--look", (folder / "mine").string()});
    Window own = 0;
    ASSERT_TRUE(Eventually([&] { return (own = probe.ClientTitled(ZentaroCaption)) != 0; }, Moment))
        << zentaro.Output();
    ASSERT_TRUE(Eventually([&] { return Trace(trace).HasTick(R"("Monitoring game...")"); }, Moment))
        << zentaro.Output();
    const Window teach = OpenTeachingWindow(probe, own);
    ASSERT_NE(teach, 0u) << zentaro.Output();

    // Through a file dialog: the key that opens it, then the path typed over what it proposes. Each
    // key waits for its window to have the keyboard: just after a dialog closes, a key that reached the
    // teaching window before the program had it active again would be no shortcut of it.
    const auto throughDialog = [&](const std::string& key, const char* title,
                                   const fs::path& path) -> ::testing::AssertionResult {
        probe.Activate(teach);
        if (!Eventually([&] { return probe.ActiveWindow() == teach && probe.HasKeyboard(teach); }, Moment))
            return ::testing::AssertionFailure() << "the teaching window is not made active";
        probe.PressKey(key, {"Alt_L"});
        Window dialog = 0;
        if (!Eventually(
                [&] {
                    return (dialog = probe.ClientTitled(title)) != 0 && probe.Viewable(dialog) &&
                           probe.ActiveWindow() == dialog && probe.HasKeyboard(dialog);
                },
                Moment))
            return ::testing::AssertionFailure() << "no dialog " << title << " with the keyboard";
        probe.PressKey("a", {"Control_L"});
        probe.Type(path.string());
        probe.PressKey("Return");
        if (!Eventually([&] { return !probe.Viewable(dialog); }, Moment))
            return ::testing::AssertionFailure() << "the dialog " << title << " stays";
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(throughDialog("e", "Export the look", folder / "out.zlook")) << zentaro.Output();
    ASSERT_TRUE(Eventually([&] { return fs::exists(folder / "out.zlook"); }, Moment));
    const std::string out = Slurp(folder / "out.zlook");
    EXPECT_EQ(out.rfind("Zentaro look 1\nlook.txt ", 0), 0u) << out.substr(0, 40);
    EXPECT_NE(out.find("\n157.bmp 450\n"), std::string::npos) << "the look in use";
    EXPECT_EQ(out.substr(out.size() - 5), "\nend\n");

    // The window's list of the look shows its picture, until the look imported takes its place.
    const auto showsMine = [&] {
        const Rect r = probe.ClientRect(teach);
        const Bitmap client = probe.Grab(teach, {0, 0, r.right - r.left, r.bottom - r.top});
        for (int y = 0; y < client.height; ++y) {
            for (int x = 0; x < client.width; ++x) {
                if ((client.At(x, y) & 0xFFFFFF) == MineColour) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(Eventually(showsMine, Moment)) << "the look in use, in the window's list";
    ASSERT_TRUE(throughDialog("i", "Import a look", folder / "empty.zlook")) << zentaro.Output();
    EXPECT_TRUE(Eventually([&] { return !showsMine(); }, Moment)) << "the look imported, in its place";
    EXPECT_TRUE(zentaro.Running());
    fs::remove_all(folder);
}
