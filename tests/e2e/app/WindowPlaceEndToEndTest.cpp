// The main window of the real program reopens where it was left, through restarts, on an X
// server of the test's own: with the openbox window manager (a frame with a title bar) and with
// none (no frame at all).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "EndToEnd.h"
#include "PrivateDisplay.h"
#include "ZentaroProcess.h"

namespace {

// Away from the screen's edges, which openbox resists.
constexpr Point LeftAt{701, 520};
constexpr auto Moment = std::chrono::seconds(15);
// Longer than a monitor tick and the wait before a move is saved.
constexpr auto Still = std::chrono::milliseconds(1500);

std::string FileText(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

Point TopLeft(const Rect& r) { return {r.left, r.top}; }

class WindowPlace : public ::testing::TestWithParam<PrivateDisplay::Manager> {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zen_place_e2e_" + std::to_string(::getpid()) + "_" +
                  (GetParam() == PrivateDisplay::Manager::Openbox ? "openbox" : "none"));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Starts the program and waits until its window is shown, framed and still: the program
    // may move it once it knows the frame, at its first monitor tick.
    Window Start(std::unique_ptr<ZentaroProcess>& zentaro, Probe& probe) {
        zentaro = std::make_unique<ZentaroProcess>(folder, std::vector<std::string>{});
        Window own = 0;
        Eventually([&] { return (own = probe.ClientTitled(ZentaroCaption)) != 0; }, Moment);
        Eventually([&] { return own && probe.Viewable(own) && probe.Framed(own); }, Moment);
        Rect last{};
        auto stillSince = std::chrono::steady_clock::now();
        Eventually(
            [&] {
                const Rect now = probe.FrameRect(own);
                if (now != last) stillSince = std::chrono::steady_clock::now();
                last = now;
                return std::chrono::steady_clock::now() - stillSince > Still;
            },
            Moment);
        return own;
    }
    // Closes the window as its close button does, and waits for the program to end.
    void Close(std::unique_ptr<ZentaroProcess>& zentaro, Probe& probe, Window own) {
        probe.Close(own);
        EXPECT_TRUE(Eventually([&] { return !zentaro->Running(); }, Moment)) << zentaro->Output();
        EXPECT_EQ(zentaro->ExitStatus(), 0) << zentaro->Output();
    }

    std::filesystem::path folder;
};

}  // namespace

TEST_P(WindowPlace, ReopensWhereItWasLeftThroughThreeRestarts) {
    PrivateDisplay x(GetParam());
    ASSERT_TRUE(x.Ready()) << "Xvfb and openbox are installed by scripts/setup.sh";
    Probe probe;
    ASSERT_NE(probe.display(), nullptr);
    const std::filesystem::path settings = folder / "Marlozo.ini";
    const std::string remembered =
        "[WINDOW]\nLeft:=" + std::to_string(LeftAt.x) + "\nTop:=" + std::to_string(LeftAt.y) + "\n";

    std::unique_ptr<ZentaroProcess> zentaro;
    Window own = Start(zentaro, probe);
    ASSERT_NE(own, 0u) << zentaro->Output();
    probe.MoveByHand(own, LeftAt);
    ASSERT_TRUE(Eventually([&] { return TopLeft(probe.FrameRect(own)) == LeftAt; }, Moment))
        << "moved to " << probe.FrameRect(own).left << ", " << probe.FrameRect(own).top;
    ASSERT_TRUE(Eventually([&] { return FileText(settings).find(remembered) != std::string::npos; }, Moment))
        << FileText(settings);
    Close(zentaro, probe, own);

    for (int restart = 1; restart <= 3; ++restart) {
        own = Start(zentaro, probe);
        ASSERT_NE(own, 0u) << zentaro->Output();
        const Rect frame = probe.FrameRect(own);
        EXPECT_EQ(TopLeft(frame), LeftAt) << "restart " << restart << ": " << frame.left << ", " << frame.top;
        EXPECT_NE(FileText(settings).find(remembered), std::string::npos) << FileText(settings);
        Close(zentaro, probe, own);
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowPlace,
                         ::testing::Values(PrivateDisplay::Manager::Openbox,
                                           PrivateDisplay::Manager::NoManager),
                         [](const ::testing::TestParamInfo<PrivateDisplay::Manager>& info) {
                             return info.param == PrivateDisplay::Manager::Openbox ? "Openbox"
                                                                                   : "NoWindowManager";
                         });
