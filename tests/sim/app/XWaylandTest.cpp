// A Wayland session, as X11 programs see it through XWayland: the screen cannot be read, each
// X11 window's own pixels can.
#include <fstream>
#include <sstream>
#include <string>

#include "AppSession.h"
#include "SimGame.h"
#include "game/RunState.h"
#include "platform/DebugLog.h"

namespace {

class XWaylandSession : public AppSession {
protected:
    void SetUp() override {
        AppSession::SetUp();
        desktop.SetScreenReadable(false);
        SetDebugLogPath((folder / "DebugLog.txt").string());
    }
    void TearDown() override {
        SetDebugLogPath("");
        AppSession::TearDown();
    }
    std::string Log() const {
        std::ifstream in(folder / "DebugLog.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static constexpr const char* NoX11Browser =
        "No X11 browser window shows the game: start the browser through XWayland (Chromium with "
        "--ozone-platform=x11, Firefox with MOZ_ENABLE_WAYLAND=0).";
};

TEST_F(XWaylandSession, WithoutAnX11BrowserWindowTheStatusAndTheLogSayHowToStartOne) {
    AddNotesWindow();
    Start();
    Advance(2600);
    EXPECT_EQ(Status(0), NoX11Browser);
    EXPECT_EQ(Log(), std::string(NoX11Browser) + "\n") << "told once";

    SimGame game(desktop, {700, 40});
    ASSERT_TRUE(AdvanceUntil([&] { return Status(0) == "Monitoring game..."; }, 4000)) << Status(0);
}

// The game's own pixels are read: a window in front of the score hides nothing of it.
TEST_F(XWaylandSession, TheGameIsReadFromItsOwnWindow) {
    SimGame game(desktop, {700, 40});
    game.ShowEndOfGame();
    SimDesktop::WindowSpec cover;
    cover.title = "Notes over the score";
    cover.className = "Notes";
    // The score's rectangle on the end-of-game screen, on the screen: the game's corner, its
    // origin and the rectangle (-94, -222)..(164, -172) around it.
    cover.outer = {700 + 400 - 110, 40 + 300 - 240, 700 + 400 + 180, 40 + 300 - 160};
    const WindowId over = desktop.AddWindow(cover);
    desktop.SetContents(over, Bitmap(290, 80, Rgb32(200, 30, 30)));
    desktop.Activate(game.window);
    desktop.RaiseToFront(over);
    Start();
    ASSERT_TRUE(AdvanceUntil([&] { return dialog->cycle.Statistics().gamesPlayed >= 1; }, 2000)) << Status(0);
    EXPECT_EQ(dialog->cycle.Statistics().hiScore, 1200);
    EXPECT_EQ(desktop.TopLevelWindows().front(), over) << "still in front";
    EXPECT_EQ(Log(), "");
}

}  // namespace
