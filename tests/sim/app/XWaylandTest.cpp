// A Wayland session, as X11 programs see it through XWayland: the screen cannot be read, each
// X11 window's own pixels can.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    std::string Settings() const {
        std::ifstream in(folder / "Marlozo.ini");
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

// Without an X11 browser, the screen is read through the desktop's screen cast: asked with the
// token the last cast left in the settings, whose place the new cast's token takes.
TEST_F(XWaylandSession, TheScreenIsCastWithTheLastCastsTokenAndTheNewTokenIsKept) {
    WriteSettings("[SCREEN-CAST]\nRestoreToken:=token-of-the-last-run\n");
    desktop.Cast().offered = true;
    desktop.Cast().nextToken = "token-of-this-run";
    AddNotesWindow();
    Start();
    Advance(2600);
    EXPECT_EQ(desktop.Cast().asked, std::vector<std::string>{"token-of-the-last-run"});
    EXPECT_TRUE(desktop.Cast().running);
    EXPECT_EQ(Status(0).find("screen cast"), std::string::npos) << Status(0);
    EXPECT_NE(Status(0), NoX11Browser);
    EXPECT_NE(Settings().find("[SCREEN-CAST]\nRestoreToken:=token-of-this-run\n"), std::string::npos)
        << Settings();
    EXPECT_EQ(Log(), "");
}

// A cast the player refused, or that failed, is told once with why, and not asked for again.
TEST_F(XWaylandSession, ACastThatDidNotStartIsToldOnceAndNotAskedForAgain) {
    const std::string why = "the portal's Start was cancelled (response 1)";
    desktop.Cast().offered = true;
    desktop.Cast().failure = why;
    AddNotesWindow();
    Start();
    Advance(30000);
    EXPECT_EQ(desktop.Cast().asked.size(), 1u);
    EXPECT_EQ(Status(0), "The screen cast did not start (" + why + "). " + NoX11Browser);
    EXPECT_EQ(Log(), "The screen cast did not start: " + why + "\n" + NoX11Browser + "\n");
}

// A cast that ends (PipeWire or the portal stopped) is told at once, and started again with its
// token 10 s after it was last asked for, which asks the player nothing.
TEST_F(XWaylandSession, ACastThatEndsIsToldAndStartedAgainWithItsTokenEvery10s) {
    desktop.Cast().offered = true;
    desktop.Cast().nextToken = "first";
    AddNotesWindow();
    Start();
    ASSERT_TRUE(AdvanceUntil([&] { return desktop.Cast().running; }, 1000));
    const std::uint32_t askedAt = loop.TickCount();
    Advance(2000);
    desktop.Cast().nextToken = "second";
    desktop.EndScreenCast("the screen cast ended: PipeWire stopped");
    const std::string told = "The screen cast ended: PipeWire stopped. Zentaro tries again every 10 s.";
    ASSERT_TRUE(AdvanceUntil([&] { return Status(0) == told; }, 600)) << Status(0);
    ASSERT_TRUE(AdvanceUntil([&] { return desktop.Cast().asked.size() == 2; }, 10000));
    EXPECT_GE(loop.TickCount() - askedAt, 10000u);
    EXPECT_LE(loop.TickCount() - askedAt, 10600u);
    EXPECT_EQ(desktop.Cast().asked, (std::vector<std::string>{"", "first"}));
    EXPECT_TRUE(desktop.Cast().running);
    EXPECT_NE(Settings().find("RestoreToken:=second\n"), std::string::npos) << Settings();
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
