// The X server going away under the running program: one message, in the program's words,
// whichever of its connections (its own or the toolkit's) notices first.
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "EndToEnd.h"
#include "PrivateDisplay.h"
#include "ZentaroProcess.h"

namespace {
// Ends with its line break, so the text counts only where it closes a line of the output.
constexpr const char* LostServer =
    "Zentaro lost its connection to the X server (the desktop session ended or the display was closed) "
    "and has to stop.\n";

// Searches on from one character past each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}
}  // namespace

TEST(LostServer, TheProgramSaysSoOnceInItsOwnWordsAndEnds) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zen_lost_e2e_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Comes before the program is started, which takes the DISPLAY set here from the environment.
    PrivateDisplay x(PrivateDisplay::Manager::NoManager);
    ASSERT_TRUE(x.Ready()) << "Xvfb is installed by scripts/setup.sh";
    ZentaroProcess zentaro(folder, {});
    {
        // The probe's connection must be closed before the server is killed: Xlib ends a process
        // whose connection breaks, and that would be the test itself.
        Probe probe;
        ASSERT_TRUE(
            Eventually([&] { return probe.ClientTitled(ZentaroCaption) != 0; }, std::chrono::seconds(15)))
            << zentaro.Output();
    }
    x.Kill();
    ASSERT_TRUE(Eventually([&] { return !zentaro.Running(); }, std::chrono::seconds(15)));
    EXPECT_EQ(zentaro.ExitStatus(), 1);
    const std::string output = zentaro.Output();
    EXPECT_EQ(Occurrences(output, LostServer), 1u) << output;
    // The expected message says "X server", so it cannot trip this check.
    EXPECT_EQ(output.find("X11"), std::string::npos) << "no second wording: " << output;
    std::filesystem::remove_all(folder);
}
