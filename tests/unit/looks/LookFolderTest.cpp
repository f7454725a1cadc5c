#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/FileFaults.h"
#include "game/Look.h"
#include "game/LookFolder.h"
#include "imaging/Search.h"

namespace {

namespace fs = std::filesystem;

class LookFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep runs at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("zen_looks_" + std::to_string(::getpid()) + "_" + test->name());
        // A run that was cut short may have left a folder of this name.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Folder(const std::string& name) const { return (root / name).string(); }
    // Replaces what the file held. The stream is a temporary, so it is closed, and the bytes
    // written, before the next statement.
    static void Put(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a comparison with known content
    // also proves that the file exists.
    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root;
};

// A picture of a template's size: every pixel differs from the built-in grain.
Bitmap Plain(std::int32_t width, std::int32_t height, std::uint32_t pixel) {
    return Bitmap(width, height, pixel);
}

}  // namespace

TEST_F(LookFolderTest, AWrittenLookReadsBackWhole) {
    Look look;
    look.pictures[168] = Plain(17, 17, Rgb32(10, 200, 30));
    look.pictures[997] = Plain(6, 25, Rgb32(1, 2, 3));
    look.pictureTaught[168] = "2026-12-13T10:00:00";
    look.digits = {LookDigit{GlyphSetId::Score, '7', {{2, 5, 1}, {7, 1}}, "2026-12-13T10:01:00"}};
    std::string why;
    ASSERT_TRUE(WriteLookFolder(look, Folder("mine"), why)) << why;

    std::vector<std::string> problems;
    const Look read = ReadLookFolder(Folder("mine"), problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(read.pictures.size(), 2u);
    EXPECT_EQ(read.pictures.at(168).pixels, look.pictures.at(168).pixels);
    EXPECT_EQ(read.pictures.at(997).width, 6);
    EXPECT_EQ(read.pictures.at(997).pixels, look.pictures.at(997).pixels);
    EXPECT_EQ(read.digits, look.digits);
    EXPECT_EQ(read.pictureTaught, look.pictureTaught);
}

TEST_F(LookFolderTest, WhatCannotBeUsedIsNamedAndTheBuiltInStandsInForIt) {
    const fs::path folder = Folder("damaged");
    fs::create_directories(folder);
    // 168 is 17 x 17: one column too many is refused, and so is a picture cut short.
    const std::string wide = BitmapFileBytes(Plain(18, 17, Rgb32(9, 9, 9)));
    const std::string right = BitmapFileBytes(Plain(15, 15, Rgb32(9, 9, 9)));
    const std::string whole = BitmapFileBytes(Plain(17, 17, Rgb32(9, 9, 9)));
    Put(folder / "168.bmp", wide);
    // The headers at the front stay whole and promise more pixels than are left. The picture is 17
    // x 17 too, not the 15 x 15 that 170 takes, yet the reason expected below is its form: that is
    // checked before the size.
    Put(folder / "170.bmp", whole.substr(0, whole.size() - 40));
    Put(folder / "173.bmp", right);
    Put(folder / "999.bmp", whole);
    std::string noise(3000, '\0');
    // The fixed seed gives the same noise on each run with the same library, so a failure can be
    // repeated.
    std::srand(7);
    for (char& c : noise) c = static_cast<char>(std::rand());
    Put(folder / "look.txt", noise);

    std::vector<std::string> problems;
    const Look look = ReadLookFolder(folder.string(), problems);
    // Four pictures and a text file went in, but 173 is good and 999 is passed over in silence.
    // The problems come in order of picture id with look.txt last, and the indexes below rely on
    // that.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find((folder / "168.bmp").string() + ": 18 × 17 pixels, where 17 × 17 are needed"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find((folder / "170.bmp").string() + ": not an uncompressed"), std::string::npos)
        << problems[1];
    EXPECT_NE(problems[2].find((folder / "look.txt").string() + ": line 1"), std::string::npos)
        << problems[2];
    EXPECT_NE(problems[2].find("the built-in digits are used"), std::string::npos) << problems[2];
    ASSERT_EQ(look.pictures.size(), 1u) << "only 173 is whole and of its size; 999 is no picture of a look";
    EXPECT_EQ(look.pictures.count(173), 1u);
    // Noise in look.txt costs the digits but not the pictures: 173 is still used.
    EXPECT_TRUE(look.digits.empty());

    problems.clear();
    // A missing folder is one problem for the whole look, not one for each file it lacks.
    EXPECT_TRUE(ReadLookFolder(Folder("missing"), problems).Empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(Folder("missing") + ": no such folder"), std::string::npos) << problems[0];
}

TEST_F(LookFolderTest, AFailedSaveLeavesThePreviousLookWhole) {
    Look before;
    before.pictures[157] = Plain(11, 11, Rgb32(5, 5, 5));
    std::string why;
    ASSERT_TRUE(WriteLookFolder(before, Folder("kept"), why)) << why;
    const std::string file = Slurp(root / "kept" / "look.txt");

    // It holds a good picture beside the bad one, so a save that wrote files as it went would
    // already have touched the folder.
    Look broken = before;
    broken.pictures[168] = Bitmap();  // no picture to write
    EXPECT_FALSE(WriteLookFolder(broken, Folder("kept"), why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::exists(root / "kept" / "157.bmp"));
    EXPECT_FALSE(fs::exists(root / "kept" / "168.bmp"));
    EXPECT_EQ(Slurp(root / "kept" / "look.txt"), file);
    // Looks beside the folder as well as in it, where a half-made copy could have been left.
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename(), "kept") << "no scraps left";

    Look after = before;
    after.pictures.erase(157);
    after.pictures[170] = Plain(15, 15, Rgb32(6, 6, 6));
    ASSERT_TRUE(WriteLookFolder(after, Folder("kept"), why)) << why;
    EXPECT_FALSE(fs::exists(root / "kept" / "157.bmp")) << "the folder is replaced, not added to";
    EXPECT_TRUE(fs::exists(root / "kept" / "170.bmp"));
}

TEST(LookFolderOf, ANameIsKeptAmongTheUsersLooksAFolderIsItself) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // setenv may change the memory getenv pointed to, so the value is copied first. The pointer is
    // used later just to tell whether the variable was set.
    const std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/tmp/zen-data", 1);
    EXPECT_EQ(LooksFolder(), "/tmp/zen-data/zentaro/looks");
    EXPECT_EQ(LookFolderOf("mine"), "/tmp/zen-data/zentaro/looks/mine");
    // A slash makes it a path, taken as given and not looked up among the user's looks.
    EXPECT_EQ(LookFolderOf("./mine"), "./mine");
    EXPECT_EQ(LookFolderOf("/srv/looks/two"), "/srv/looks/two");
    // It has no slash but is still a path: joined to the looks folder it would lead to the folder
    // above.
    EXPECT_EQ(LookFolderOf(".."), "..");
    EXPECT_EQ(LookFolderOf("built-in"), "");
    EXPECT_EQ(LookFolderOf(""), "");
    // A variable that was unset must be unset again, not left set to an empty value.
    if (saved)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    // Hidden entries are listed too, so scraps with a leading dot would show.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The order of a directory listing is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the nine read, write and execute bits and drops the set-id and sticky bits. A link is
// followed to its target.
fs::perms Mode(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

}  // namespace

TEST_F(LookFolderTest, ALookIsSavedOnlyInAMissingOrEmptyFolderOrOverALook) {
    // A folder is judged by the names in it, as these files hold no real pictures. "pictures-only"
    // passes without look.txt because both names are pictures of a look. In "papers" the names
    // that are not a look's count: "holiday", first by name, and report.odt as the 1 more, while
    // 168.bmp is left out. "odd" has look.txt and so passes as a look, but a folder sits where the
    // look's own 170.bmp would go.
    const struct {
        const char* folder;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        const char* refused;  // empty when the look is saved
    } cases[] = {
        {"empty", {}, {}, ""},
        {"pictures-only", {"168.bmp", "170.bmp"}, {}, ""},
        {"papers",
         {"report.odt", "168.bmp"},
         {"holiday"},
         "papers is neither empty nor a look: it holds \"holiday\" and 1 more and no look.txt"},
        {"stray", {"999.bmp"}, {}, "stray is neither empty nor a look: it holds \"999.bmp\" and no look.txt"},
        {"odd", {"look.txt"}, {"170.bmp"}, "odd/170.bmp is a folder, where a look keeps a file of its own"},
    };
    Look look;
    look.pictures[157] = Plain(11, 11, Rgb32(5, 5, 5));
    for (const auto& c : cases) {
        const fs::path folder = root / c.folder;
        fs::create_directories(folder);
        // The text names its file, so files that were lost, emptied or swapped would be noticed.
        for (const std::string& name : c.files) Put(folder / name, "the player's " + name);
        for (const std::string& name : c.folders) {
            fs::create_directories(folder / name);
            Put(folder / name / "inside.txt", "kept");
        }
        // An unusual mode: a folder made anew with default permissions would not match it.
        fs::permissions(folder, fs::perms(0751));
        const std::vector<std::string> before = Names(folder);

        std::string why;
        const bool saved = WriteLookFolder(look, folder.string(), why);
        // An empty reason starts with its terminator, so the right side is true exactly for the
        // cases that are to be saved.
        EXPECT_EQ(saved, !*c.refused) << c.folder << ": " << why;
        EXPECT_EQ(Mode(folder), fs::perms(0751)) << c.folder;
        if (saved) {
            // The old 168.bmp and 170.bmp of "pictures-only" are gone: names that belong to a look
            // are replaced with it.
            EXPECT_EQ(Names(folder), (std::vector<std::string>{"157.bmp", "look.txt"})) << c.folder;
            continue;
        }
        EXPECT_NE(why.find(c.refused), std::string::npos) << why;
        EXPECT_EQ(Names(folder), before) << c.folder;
        for (const std::string& name : c.files) EXPECT_EQ(Slurp(folder / name), "the player's " + name);
        for (const std::string& name : c.folders) EXPECT_EQ(Slurp(folder / name / "inside.txt"), "kept");
    }
    EXPECT_EQ(Names(root), (std::vector<std::string>{"empty", "odd", "papers", "pictures-only", "stray"}))
        << "no scraps left";
}

TEST_F(LookFolderTest, ALookKeepsThePlayersFilesAndFoldersWhereTheyWere) {
    // With this mask a new folder of mode 0777 becomes 0755, whatever mask the tests were started
    // with.
    const mode_t mask = ::umask(022);
    Look before;
    before.pictures[157] = Plain(11, 11, Rgb32(5, 5, 5));
    std::string why;
    ASSERT_TRUE(WriteLookFolder(before, Folder("mine"), why)) << why;
    EXPECT_EQ(Mode(root / "mine"), fs::perms(0755)) << "a new folder is made as any other";
    ::umask(mask);

    const fs::path mine = root / "mine";
    // The player's side of the folder: a file, a file two folders deep and a link. Each is checked
    // after the saves below.
    Put(mine / "notes.txt", "the blue face is darker at night");
    fs::create_directories(mine / "sketches" / "old");
    Put(mine / "sketches" / "old" / "first.txt", "first try");
    fs::create_symlink("notes.txt", mine / "notes-link");
    // Differs from the 0755 of a new folder, so the check after the save shows that the mode was
    // carried over.
    fs::permissions(mine, fs::perms(0750));
    // If a save linked the file into a second folder on its way, a link left behind would raise
    // this count.
    const auto notesLinks = fs::hard_link_count(mine / "notes.txt");
    struct stat notes {};
    ASSERT_EQ(::stat((mine / "notes.txt").c_str(), &notes), 0);

    // A save that fails keeps them too.
    Look broken = before;
    broken.pictures[168] = Bitmap();
    EXPECT_FALSE(WriteLookFolder(broken, mine.string(), why));

    Look after;
    after.pictures[170] = Plain(15, 15, Rgb32(6, 6, 6));
    // The slash at the end must not change which folder is meant, or make the save work inside it.
    ASSERT_TRUE(WriteLookFolder(after, mine.string() + "/", why)) << why;
    EXPECT_EQ(Names(mine),
              (std::vector<std::string>{"170.bmp", "look.txt", "notes-link", "notes.txt", "sketches"}))
        << "157.bmp, the look's own, goes";
    EXPECT_EQ(Slurp(mine / "notes.txt"), "the blue face is darker at night");
    EXPECT_EQ(Slurp(mine / "sketches" / "old" / "first.txt"), "first try");
    // The link is kept as a link with its relative target, not replaced by a copy of the file.
    EXPECT_EQ(fs::read_symlink(mine / "notes-link"), "notes.txt");
    struct stat moved {};
    ASSERT_EQ(::stat((mine / "notes.txt").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_ino, notes.st_ino) << "the very file, not a copy";
    EXPECT_EQ(fs::hard_link_count(mine / "notes.txt"), notesLinks);
    EXPECT_EQ(Mode(mine), fs::perms(0750));
    EXPECT_EQ(Names(root), (std::vector<std::string>{"mine"})) << "no scraps left";

    std::vector<std::string> problems;
    const Look read = ReadLookFolder(mine.string(), problems);
    // The player's files are no part of the look, so reading does not report them.
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(read.pictures.size(), 1u);
    EXPECT_EQ(read.pictures.count(170), 1u);
}

TEST_F(LookFolderTest, EveryLookFileThatCannotBeReadIsNamedWithItsReason) {
    // The reading is done as another user, who has to be able to pass through the root.
    fs::permissions(root, fs::perms(0755));
    const std::string whole = BitmapFileBytes(Plain(17, 17, Rgb32(9, 9, 9)));
    const fs::path links = root / "links";
    fs::create_directories(links);
    // A link to itself, and below it two that point at each other: opening any of the three runs
    // in a circle. 173.bmp leads to a name that does not exist, which is reported differently.
    fs::create_symlink("look.txt", links / "look.txt");
    fs::create_symlink("170.bmp", links / "168.bmp");
    fs::create_symlink("168.bmp", links / "170.bmp");
    fs::create_symlink("gone.bmp", links / "173.bmp");
    fs::create_symlink("loop", root / "loop");
    const fs::path locked = root / "locked";
    fs::create_directories(locked);
    Put(locked / "look.txt", "digit 2005 3 2026-12-13T10:00:00 0,2/1,1\n");
    // The folder stays open, so the file is found but cannot be read.
    fs::permissions(locked / "look.txt", fs::perms::none);
    const fs::path closed = root / "closed";
    fs::create_directories(closed);
    Put(closed / "168.bmp", whole);
    // Read without search permission: the names can be listed, but nothing inside can be opened.
    fs::permissions(closed, fs::perms(0644));
    const fs::path shut = root / "shut";
    fs::create_directories(shut / "inner");
    Put(shut / "inner" / "168.bmp", whole);
    // Another user cannot pass through this folder, so the failure is met before "inner" itself is
    // reached.
    fs::permissions(shut, fs::perms(0600));

    // When one file fails, the problem names that file and what stands in for it. When the folder
    // itself cannot be used, there is a single problem for the whole look: 168.bmp in "closed" is
    // not named.
    const struct {
        fs::path folder;
        std::vector<std::string> problems;
    } cases[] = {
        {links,
         {(links / "168.bmp").string() + ": Too many levels of symbolic links; the built-in picture is used",
          (links / "170.bmp").string() + ": Too many levels of symbolic links; the built-in picture is used",
          (links / "173.bmp").string() + ": a symbolic link to a missing file; the built-in picture is used",
          (links / "look.txt").string() +
              ": Too many levels of symbolic links; the built-in digits are used"}},
        {root / "loop",
         {(root / "loop").string() + ": Too many levels of symbolic links; the built-in look is used"}},
        {locked, {(locked / "look.txt").string() + ": Permission denied; the built-in digits are used"}},
        {closed,
         {closed.string() + ": the folder cannot be searched: Permission denied; the built-in look is used"}},
        {shut / "inner", {(shut / "inner").string() + ": Permission denied; the built-in look is used"}},
    };
    for (const auto& c : cases) {
        // Root may read and search anything: the reading runs as a user whom permissions bind.
        const std::string problems = AsUnprivilegedUser([&] {
            std::vector<std::string> found;
            const Look look = ReadLookFolder(c.folder.string(), found);
            // No expected text holds this line, so the comparison below also proves that the look
            // came back empty. The order of the problems is compared with it.
            std::string text = look.Empty() ? "" : "not empty\n";
            for (const std::string& p : found) text += p + "\n";
            return text;
        });
        std::string expected;
        for (const std::string& p : c.problems) expected += p + "\n";
        EXPECT_EQ(problems, expected) << c.folder;
    }
    // TearDown has to search these folders to delete what they hold. The locked file needs no such
    // step, as deleting it depends on its folder's permissions.
    fs::permissions(closed, fs::perms(0755));
    fs::permissions(shut, fs::perms(0755));
}
