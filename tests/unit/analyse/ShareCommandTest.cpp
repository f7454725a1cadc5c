#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "app/analyse/Analyse.h"
#include "app/analyse/ShareLook.h"
#include "app/analyse/Teach.h"
#include "fixtures/GameScreens.h"
#include "game/Look.h"
#include "game/LookChoice.h"
#include "imaging/Search.h"

namespace {

namespace fs = std::filesystem;

// Binary, so that pictures compare byte for byte. A file that cannot be opened gives an empty
// string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShareCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("zen_share_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(root);
        fs::create_directories(root);
        const char* data = std::getenv("XDG_DATA_HOME");
        savedData = data ? std::optional<std::string>(data) : std::nullopt;
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        picture = (root / "board.bmp").string();
        ASSERT_TRUE(SaveBitmapFile(ComposeGameScreen(OtherLookBoard()), picture));
    }
    void TearDown() override {
        if (savedData)
            setenv("XDG_DATA_HOME", savedData->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(root);
    }

    static CommandRun Share(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = RunShareLook(args, out, err);
        return {code, out.str(), err.str()};
    }

    fs::path root;
    std::optional<std::string> savedData;
    std::string picture;
};

}  // namespace

TEST_F(ShareCommand, ALookTaughtExportedAndImportedUnderAnotherNameIsTheSameLookAndReadsTheSame) {
    const std::string mine = (root / "mine").string();
    // Element 4's picture 179 is given with its centre, as "179=X,Y"; the anchor's picture 168
    // needs no place because --origin already gives it.
    const std::string ok = "179=" + std::to_string(ElementPictureCentre(OtherLookBoard(), 4).x) + "," +
                           std::to_string(ElementPictureCentre(OtherLookBoard(), 4).y);
    std::ostringstream out, err;
    // Asserted because everything after it works on the look saved here.
    ASSERT_EQ(RunTeach({"--teach", mine, "--from", picture, "--screen", "board", "--origin", "300,300",
                        "--picture", "168", "--picture", ok, "--number", "choice=3"},
                       out, err),
              0)
        << out.str() << err.str();

    const std::string file = (root / "mine.zlook").string();
    const CommandRun exported = Share({"--export-look", mine, "--to", file});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, "exported: " + mine + " to " + file + "\n");
    // The export names its look by path, whereas "friend" is a plain name and therefore lands
    // under the data folder set up by the fixture.
    const CommandRun imported = Share({"--import-look", file, "--as", "friend"});
    EXPECT_EQ(imported.code, 0) << imported.err;
    const fs::path friendLook = root / "data" / "zentaro" / "looks" / "friend";
    EXPECT_EQ(imported.out, "imported: " + file + " as " + friendLook.string() + " (2 pictures, 1 digits)\n");
    // The copies must match byte for byte, the two pictures and the text file alike.
    for (const std::string name : {"168.bmp", "179.bmp", "look.txt"})
        EXPECT_EQ(Slurp(friendLook / name), Slurp(fs::path(mine) / name)) << name;

    // The picture shows a board that Zentaro's own pictures cannot locate, so locating it shows
    // that the imported look was really used.
    std::ostringstream json, problems;
    EXPECT_EQ(RunAnalyse({"--look", "friend", "--analyse", picture}, json, problems), 0);
    EXPECT_NE(json.str().find("\"located\": true, \"screenKind\": 1, \"origin\": [300, 300]"),
              std::string::npos)
        << json.str() << problems.str();
}

TEST_F(ShareCommand, ARefusalWritesNothingAndExitsOneAUsageErrorExitsTwo) {
    const std::string file = (root / "bad.zlook").string();
    // The entry's name climbs out of the folder it would be unpacked into, and the import must
    // refuse it for that.
    std::ofstream(file, std::ios::binary) << "Zentaro look 1\n../look.txt 0\n\nend\n";
    const CommandRun imported = Share({"--import-look", file, "--as", "friend"});
    EXPECT_EQ(imported.code, 1);
    EXPECT_EQ(imported.err, "zentaro: refused: " + file +
                                ": \"../look.txt\" is a path, where a shared look holds plain names\n"
                                "zentaro: nothing was imported\n");
    // SetUp only names the data folder and never creates it, so its absence shows that the refusal
    // came before any folder was made.
    EXPECT_FALSE(fs::exists(root / "data"));

    const CommandRun exported = Share({"--export-look", "nobody", "--to", file});
    EXPECT_EQ(exported.code, 1);
    EXPECT_EQ(exported.err, "zentaro: refused: " + (root / "data/zentaro/looks/nobody").string() +
                                ": no such look\nzentaro: nothing was exported\n");

    // An export without its destination, options that belong to the other command, the reserved
    // name built-in, and an option of --teach.
    const std::vector<std::vector<std::string>> usage = {
        {"--export-look", "mine"},
        {"--import-look", file, "--to", "x.zlook"},
        {"--import-look", file, "--as", "built-in"},
        {"--export-look", "mine", "--to", "x.zlook", "--as", "y"},
        {"--import-look", file, "--as", "x", "--picture", "168"},
    };
    for (const auto& args : usage) {
        const CommandRun run = Share(args);
        EXPECT_EQ(run.code, 2) << args.back();
        EXPECT_EQ(run.err.rfind("zentaro: ", 0), 0u) << run.err;
    }
}
