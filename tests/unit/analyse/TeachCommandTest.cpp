#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "app/analyse/Analyse.h"
#include "app/analyse/Teach.h"
#include "fixtures/GameScreens.h"
#include "game/Look.h"
#include "game/LookChoice.h"
#include "imaging/Search.h"

namespace {

namespace fs = std::filesystem;

// Must equal the origin in OtherLookBoard, since --origin tells the command where the anchor's
// centre lies in the picture.
constexpr Point Origin{300, 300};

std::string PointArg(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class TeachCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("zen_teach_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(root);
        fs::create_directories(root);
        picture = (root / "board.bmp").string();
        ASSERT_TRUE(SaveBitmapFile(ComposeGameScreen(OtherLookBoard()), picture));
        look = (root / "look").string();
    }
    void TearDown() override {
        fs::remove_all(root);
    }

    // Passing false for `teach` sends the arguments to the analyse command instead, so one test
    // can teach a look and then read with it.
    CommandRun Run(const std::vector<std::string>& args, bool teach = true) {
        std::ostringstream out, err;
        const int code = teach ? RunTeach(args, out, err) : RunAnalyse(args, out, err);
        return {code, out.str(), err.str()};
    }
    // Starts with the options a valid lesson needs, read from the members at the time of the call,
    // and puts the test's own after them.
    std::vector<std::string> TeachBoard(const std::vector<std::string>& more) {
        std::vector<std::string> args{"--teach",  look,    "--from",   picture,
                                      "--screen", "board", "--origin", PointArg(Origin)};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    fs::path root;
    std::string picture, look;
};

}  // namespace

TEST_F(TeachCommand, TeachesAScreenSavesTheLookAndReadsThePictureRightWithIt) {
    const std::string ok = "179=" + PointArg(ElementPictureCentre(OtherLookBoard(), 4));
    const CommandRun run = Run(TeachBoard({"--picture", "168", "--picture", ok, "--number", "choice=3"}));
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("cut: picture 168 (a blue face on blue, on the board screen) cut at (292, 292) to "
                           "(308, 308)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("cut: the choice 3: 1 glyphs of set 2005, 1 new"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("saved: " + look + " (2 pictures, 1 digits)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("right  screen board: board\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("right  element 4: found\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("right  the choice 3: 3\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("WRONG"), std::string::npos) << run.out;

    EXPECT_NE(Run({"--analyse", picture}, false).out.find("\"located\": false"), std::string::npos);
    const CommandRun read = Run({"--look", look, "--analyse", picture}, false);
    EXPECT_EQ(read.code, 0);
    EXPECT_NE(read.out.find("\"located\": true, \"screenKind\": 1, \"origin\": [300, 300]"),
              std::string::npos)
        << read.out;
}

// Two separate mistakes in one command: a picture that has no place on the board, and two digits
// claimed where one glyph shows. Both are reported, so the check does not stop at the first.
TEST_F(TeachCommand, AnyRefusalSavesNothingAndExitsOne) {
    const CommandRun run =
        Run(TeachBoard({"--picture", "168", "--picture", "157=400,400", "--number", "choice=33"}));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("zentaro: refused: picture 157 does not show on the board screen"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("zentaro: refused: the choice shows 1 glyphs"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("zentaro: nothing was saved"), std::string::npos);
    // Picture 168 alone would have been accepted, yet it is not kept either: a lesson is saved
    // whole or not at all.
    EXPECT_FALSE(fs::exists(look));

    // Unlike 168, whose place is the origin, 179 cannot be cut without coordinates.
    const CommandRun placeless = Run(TeachBoard({"--picture", "179"}));
    EXPECT_EQ(placeless.code, 1);
    EXPECT_NE(placeless.err.find("picture 179 needs a place: --picture 179=X,Y"), std::string::npos);
}

TEST_F(TeachCommand, APictureThatStillReadsWrongIsSavedAndSaysSo) {
    // Without its anchor taught, the board is still not located.
    const std::string ok = "179=" + PointArg(ElementPictureCentre(OtherLookBoard(), 4));
    const CommandRun run = Run(TeachBoard({"--picture", ok}));
    // Exit code 3 sets this apart from a refusal: the look was written, but the check that
    // followed still reads the picture wrong.
    EXPECT_EQ(run.code, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("WRONG  screen board: not located"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(fs::path(look) / "179.bmp"));
}

TEST_F(TeachCommand, UsageErrorsExitTwo) {
    // An absent or malformed origin, an unknown screen, the reserved name built-in, a picture that
    // is no number, a number without its name, and a source file that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"--teach", "x", "--from", "p.png", "--screen", "board"},
        {"--teach", "x", "--from", "p.png", "--screen", "board", "--origin", "3;4"},
        {"--teach", "x", "--from", "p.png", "--screen", "lobby", "--origin", "3,4"},
        {"--teach", "built-in", "--from", "p.png", "--screen", "board", "--origin", "3,4"},
        {"--teach", "x", "--from", "p.png", "--screen", "board", "--origin", "3,4", "--picture", "a"},
        {"--teach", "x", "--from", "p.png", "--screen", "board", "--origin", "3,4", "--number", "3"},
        {"--teach", "x", "--from", (fs::temp_directory_path() / "no-such-picture.png").string(), "--screen",
         "board", "--origin", "3,4"},
    };
    for (const auto& args : cases) {
        const CommandRun run = Run(args);
        // The message prints args[5], so each row in the table needs at least six arguments.
        EXPECT_EQ(run.code, 2) << args[5] << " " << args.back();
        EXPECT_FALSE(run.err.empty());
    }
}

// A folder with other files in it must not be turned into a look. The test compares names,
// permissions and a file's content afterwards to show that the refusal changed nothing there.
TEST_F(TeachCommand, AFolderOfThePlayersThatIsNoLookIsRefusedAndLeftAsItWas) {
    const fs::path papers = root / "papers";
    fs::create_directories(papers / "holiday");
    std::ofstream(papers / "report.odt") << "the report";
    std::ofstream(papers / "holiday" / "beach.txt") << "sand";
    fs::copy_file(picture, papers / "board.bmp");
    // An uncommon mode, so that one set anew by the command would show up in the check below.
    fs::permissions(papers, fs::perms(0751));
    look = papers.string();

    const CommandRun run = Run(TeachBoard({"--from", (papers / "board.bmp").string(), "--picture", "168"}));
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    // The folder has three direct entries: board.bmp is named, and holiday and report.odt are the
    // 2 more. The file inside holiday is not counted.
    EXPECT_NE(run.err.find("zentaro: refused: " + look +
                           " is neither empty nor a look: it holds \"board.bmp\" and 2 more and no look.txt"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("zentaro: nothing was saved"), std::string::npos) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(papers))
        names.push_back(fs::relative(entry.path(), papers).string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // The exact list also rules out a look.txt or a temporary file left behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"board.bmp", "holiday", "holiday/beach.txt", "report.odt"}));
    EXPECT_EQ((fs::status(papers).permissions() & fs::perms::all), fs::perms(0751));
    std::ifstream beach(papers / "holiday" / "beach.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(beach), {}), "sand");
}

TEST_F(TeachCommand, ADigitMistypedIsMendedByTeachingTheScreenAgain) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = Origin;
    spec.choiceNumber = 120;
    picture = (root / "plain.bmp").string();
    ASSERT_TRUE(SaveBitmapFile(ComposeGameScreen(spec), picture));

    // The 1 taught as a 9 reads as one: the check agrees with the player, who mistyped.
    const CommandRun typo = Run(TeachBoard({"--number", "choice=920"}));
    EXPECT_EQ(typo.code, 0) << typo.out << typo.err;
    EXPECT_NE(typo.out.find("right  the choice 920: 920\n"), std::string::npos) << typo.out;

    const CommandRun mended = Run(TeachBoard({"--number", "choice=120"}));
    EXPECT_EQ(mended.code, 0) << mended.out << mended.err;
    EXPECT_NE(mended.out.find("cut: the choice 120: 3 glyphs of set 2005, 1 new, 1 of other digits replaced"),
              std::string::npos)
        << mended.out;
    EXPECT_NE(mended.out.find("right  the choice 120: 120\n"), std::string::npos) << mended.out;
    std::ifstream file(fs::path(look) / "look.txt");
    const std::string text(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ(text.find("digit 2005 9 "), std::string::npos) << text;

    // Taught once more, nothing changes.
    const CommandRun again = Run(TeachBoard({"--number", "choice=120"}));
    EXPECT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_NE(again.out.find("cut: the choice 120: 3 glyphs of set 2005, 0 new\n"), std::string::npos)
        << again.out;
}

// The picture is 1100 × 860, so x runs from 0 to 1099 and y from 0 to 859; 1100 and 860 are the
// first values outside. The largest and smallest 32-bit numbers would overflow if a picture's half
// size were added or subtracted before the check. At (1099, 300) the centre is inside, but the
// area to cut is not, which has its own message.
TEST_F(TeachCommand, PointsOutsideThePictureAreRefusedAsTheyWereGiven) {
    const struct {
        const char* origin;
        const char* picture;
        const char* refused;
    } cases[] = {
        {"2147483647,2147483647", "168",
         "refused: the anchor's centre (2147483647, 2147483647) lies outside the picture, which is 1100 × "
         "860 "
         "pixels"},
        {"-2147483648,-2147483648", "168", "the anchor's centre (-2147483648, -2147483648) lies outside"},
        {"1100,300", "168", "the anchor's centre (1100, 300) lies outside"},
        {"300,860", "168", "the anchor's centre (300, 860) lies outside"},
        {"300,300", "179=2147483647,2147483647",
         "refused: picture 179 at (2147483647, 2147483647) lies outside the picture, which is 1100 × 860 "
         "pixels"},
        {"300,300", "179=-2147483648,300", "picture 179 at (-2147483648, 300) lies outside the picture"},
        {"300,300", "179=-1,300", "picture 179 at (-1, 300) lies outside the picture"},
        {"300,300", "179=1099,300", "picture 179 at (1099, 300) reaches past the picture"},
    };
    for (const auto& c : cases) {
        // Spelled out in place of TeachBoard, which would fix the origin at (300, 300).
        const CommandRun run = Run({"--teach", look, "--from", picture, "--screen", "board", "--origin",
                                    c.origin, "--picture", c.picture, "--number", "choice=3"});
        EXPECT_EQ(run.code, 1) << c.origin << " " << c.picture;
        EXPECT_NE(run.err.find(c.refused), std::string::npos) << run.err;
        // The look's path is shared by all rows, so a single lesson that saved something would
        // show here.
        EXPECT_FALSE(fs::exists(look));
    }
}
