#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/Look.h"
#include "game/LookFolder.h"
#include "game/LookShare.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"

namespace {

namespace fs = std::filesystem;

class SharedLook : public ::testing::Test {
protected:
    // The process id and the test's name keep tests run side by side in folders of their own. The
    // first removal clears what an earlier run with the same id may have left, since the listings
    // of root need it to start empty.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("zen_shared_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Path(const std::string& name) const { return (root / name).string(); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the next call can read it. A file already there is emptied first.
    static void Put(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, with no error, so two missing files
    // would compare equal. Check the names as well when comparing files.
    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory entries come in no set order, so they are sorted to match a fixed list.
        // Subfolders are listed by name but not entered.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

// 157 is 11 × 11 pixels, 168 is 17 × 17.
Look TwoPictures() {
    Look look;
    look.pictures[157] = Bitmap(11, 11, Rgb32(5, 50, 150));
    look.pictures[168] = Bitmap(17, 17, Rgb32(10, 200, 30));
    look.pictures[168].pixels[20] = Rgb32(1, 2, 3);
    look.pictureTaught[168] = "2026-12-13T10:00:00";
    look.digits = {LookDigit{GlyphSetId::Score, '7', {{2, 5, 1}, {7, 1}}, "2026-12-13T10:01:00"}};
    return look;
}

// The size counts the bytes alone, not the line end added after them: Entry("a.txt", "hi") gives
// "a.txt 2\nhi\n".
std::string Entry(const std::string& name, const std::string& bytes) {
    return name + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

}  // namespace

TEST_F(SharedLook, AnEmptyLookIsItsLookFileBetweenTheHeaderAndTheEnd) {
    // The 60 bytes are the comment line with its own line end. The empty line after it is the line
    // end that closes the entry.
    EXPECT_EQ(FormatSharedLook(Look{}),
              "Zentaro look 1\n"
              "look.txt 60\n"
              "# Zentaro look: the pictures are <id>.bmp beside this file.\n"
              "\n"
              "end\n");
}

TEST_F(SharedLook, ExportedAndImportedUnderAnotherNameTheLooksFilesAreTheSame) {
    std::string why;
    ASSERT_TRUE(WriteLookFolder(TwoPictures(), Path("mine"), why)) << why;
    ASSERT_TRUE(ExportLookFolder(Path("mine"), Path("mine.zlook"), why)) << why;
    Look installed;
    ASSERT_TRUE(ImportLook(Path("mine.zlook"), Path("theirs"), installed, why)) << why;

    EXPECT_EQ(Names(root / "theirs"), (std::vector<std::string>{"157.bmp", "168.bmp", "look.txt"}));
    for (const std::string name : {"157.bmp", "168.bmp", "look.txt"})
        EXPECT_EQ(Slurp(root / "theirs" / name), Slurp(root / "mine" / name)) << name;
    // The look handed back is checked apart from the folder, as the files could be right and it
    // still be wrong.
    EXPECT_EQ(installed.pictures.at(168).pixels, TwoPictures().pictures.at(168).pixels);
    EXPECT_EQ(installed.digits, TwoPictures().digits);
}

TEST_F(SharedLook, AFileThatIsRefusedInstallsNothingAndSaysWhatIsWrong) {
    const std::string good = FormatSharedLook(TwoPictures());
    const std::string head = "Zentaro look 1\n";
    const std::string end = "end\n";
    const std::string lookFile = Entry("look.txt", "digit 2003 7 t 1\n");
    const std::string picture = BitmapFileBytes(Bitmap(17, 17, Rgb32(9, 9, 9)));
    // Every picture of a look, and the look file: one more file is one too many.
    std::string whole = head + lookFile;
    // These 32 pictures and look.txt make the 33 files a look may hold. Each blank picture takes
    // the size of the built-in one, because a picture of another size is refused.
    for (const int id : {157, 166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181,
                         182, 183, 184, 187, 188, 189, 190, 191, 192, 193, 194, 195, 988, 996, 997, 998}) {
        const Bitmap builtIn = BuiltInTemplate(id);
        whole += Entry(std::to_string(id) + ".bmp", BitmapFileBytes(Bitmap(builtIn.width, builtIn.height)));
    }
    std::string wholeRead;
    Look all;
    ASSERT_TRUE(ParseSharedLook(whole + end, all, wholeRead)) << wholeRead;
    ASSERT_EQ(all.pictures.size(), 32u);

    // Cutting 100 bytes takes off "end\n", one line end and the last 95 bytes of 168.bmp, so that
    // picture has to be the last entry written. The name with a NUL is given its length, 9, or the
    // string would stop at the NUL. In "too many files" the extra file is also a second look.txt,
    // so the count has to be checked before the repeat. The oversized look.txt has no bytes after
    // its size line: the size alone must refuse it.
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"too big", good + std::string(4u << 20, '\n'),
         "bytes, more than a shared look may be (at most 4194304)"},
        {"another kind of file", "PK\x03\x04" + good,
         "not a shared look: it does not start with \"Zentaro look\""},
        {"a later version", "Zentaro look 2\n" + good.substr(head.size()),
         "version \"2\" of the shared look, where this Zentaro reads version 1"},
        {"cut in a picture", good.substr(0, good.size() - 100), "168.bmp: cut short"},
        {"cut before its end", good.substr(0, good.size() - end.size()), "cut short: no \"end\" line"},
        {"a folder up", head + Entry("../168.bmp", picture) + end,
         "\"../168.bmp\" is a path, where a shared look holds plain names"},
        {"an absolute path", head + Entry("/home/p/.bashrc", "x") + end, "\"/home/p/.bashrc\" is a path"},
        {"a NUL in a name", head + Entry(std::string("168.bmp\0x", 9), picture) + end,
         "\"168.bmp?x\" is a path"},
        {"the parent", head + Entry("..", "") + end, "\"..\" is a path"},
        {"a file no look holds", head + Entry("notes.txt", "hi") + end,
         "\"notes.txt\" is none of a look's files"},
        {"a picture no look holds", head + Entry("999.bmp", picture) + end,
         "\"999.bmp\" is none of a look's files"},
        {"a file twice", head + lookFile + lookFile + end, "look.txt comes twice"},
        {"too many files", whole + lookFile + end, "more than 33 files, as no look holds"},
        {"a picture too big", head + "168.bmp 65537\n" + std::string(65537, 'x') + "\n" + end,
         "168.bmp: 65537 bytes, more than a picture may be (at most 65536)"},
        {"a look file too big", head + "look.txt 1048577\n",
         "look.txt: 1048577 bytes, more than a look file may be"},
        {"a size that is no number", head + "look.txt 1e3\n",
         "the line \"look.txt 1e3\" is not \"NAME SIZE\""},
        {"a wrong size", head + "look.txt 2\nabc\n" + end,
         "look.txt: its 2 bytes are not followed by a line end"},
        {"a picture of another size", head + Entry("157.bmp", picture) + end,
         "157.bmp: 17 × 17 pixels, where 11 × 11 are needed"},
        {"a picture that is none", head + Entry("168.bmp", "BM not a picture") + end,
         "168.bmp: not an uncompressed 24-bit BMP picture"},
        {"a look file it cannot read", head + Entry("look.txt", "# mine\ndigit 2002 1 t 1\n") + end,
         "look.txt: line 2: glyph set 2002 is no reader's"},
        {"something after the end", good + "more\n", "something follows the \"end\" line"},
    };
    for (const auto& c : cases) {
        const std::string file = Path("shared.zlook");
        Put(file, c.bytes);
        // Starts with two pictures, so that a failed import which clears or fills the look shows
        // in the count.
        Look installed = TwoPictures();
        std::string why;
        EXPECT_FALSE(ImportLook(file, Path("look"), installed, why)) << c.what;
        // A search from the end limited to position 0 asks whether the message begins with the
        // path of the shared file.
        EXPECT_EQ(why.rfind(file + ": ", 0), 0u) << c.what << ": " << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(installed.pictures.size(), 2u) << c.what << ": what was asked for is untouched";
        // Neither the target folder nor a half-made one may be left beside the shared file.
        EXPECT_EQ(Names(root), (std::vector<std::string>{"shared.zlook"})) << c.what << ": nothing installed";
    }
}

TEST_F(SharedLook, AnImportGoesOverALookKeepingThePlayersFilesAndNeverOverAFolderThatIsNone) {
    std::string why;
    ASSERT_TRUE(WriteSharedLook(TwoPictures(), Path("two.zlook"), why)) << why;

    const fs::path papers = root / "papers";
    // A folder that holds files but no look.txt is taken for something else of the player's, and
    // must come through with its names and bytes unchanged.
    fs::create_directories(papers);
    Put(papers / "report.odt", "my report");
    Look installed;
    EXPECT_FALSE(ImportLook(Path("two.zlook"), papers.string(), installed, why));
    EXPECT_NE(
        why.find(papers.string() + " is neither empty nor a look: it holds \"report.odt\" and no look.txt"),
        std::string::npos)
        << why;
    EXPECT_EQ(Names(papers), (std::vector<std::string>{"report.odt"}));
    EXPECT_EQ(Slurp(papers / "report.odt"), "my report");

    Look before;
    // Picture 170 is not in the shared look, so it must be gone after the import, while notes.txt,
    // which is no file of a look, is carried over.
    before.pictures[170] = Bitmap(15, 15, Rgb32(6, 6, 6));
    const fs::path mine = root / "mine";
    ASSERT_TRUE(WriteLookFolder(before, mine.string(), why)) << why;
    Put(mine / "notes.txt", "from a friend");
    ASSERT_TRUE(ImportLook(Path("two.zlook"), mine.string(), installed, why)) << why;
    EXPECT_EQ(Names(mine), (std::vector<std::string>{"157.bmp", "168.bmp", "look.txt", "notes.txt"}))
        << "the look is replaced whole, the player's notes stay";
    EXPECT_EQ(Slurp(mine / "notes.txt"), "from a friend");
    EXPECT_EQ(Names(root), (std::vector<std::string>{"mine", "papers", "two.zlook"})) << "no scraps left";
}

TEST_F(SharedLook, ALookFolderWithAnythingUnusableIsNotExported) {
    std::string why;
    ASSERT_TRUE(WriteLookFolder(TwoPictures(), Path("mine"), why)) << why;
    // One picture a column too wide is enough to refuse the whole export, though 157 and 168 are
    // good.
    Put(root / "mine" / "170.bmp", BitmapFileBytes(Bitmap(16, 15)));
    EXPECT_FALSE(ExportLookFolder(Path("mine"), Path("mine.zlook"), why));
    EXPECT_EQ(why, Path("mine/170.bmp") + ": 16 × 15 pixels, where 15 × 15 are needed");
    EXPECT_FALSE(ExportLookFolder(Path("none"), Path("mine.zlook"), why));
    EXPECT_EQ(why, Path("none") + ": no such look");
    EXPECT_EQ(Names(root), (std::vector<std::string>{"mine"})) << "nothing written";
}
