/*
 * Checks the reading and rewriting of INI files, the run settings kept in one, and the resolving
 * of file names against the program's folder. The profile tests pass an explicit path, while the
 * settings tests go through LoadSettings, SaveSettings and CConfig, which find the file from the
 * program path. Input is written raw and output compared byte for byte by helpers that don't use
 * the code under test, so line endings and order count too. RunSettings, the program path and the
 * log path outlive a single test, so a test that changes them has to set them up first and put
 * them back after.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "config/Profile.h"
#include "config/Settings.h"
#include "fixtures/FileFaults.h"
#include "platform/DebugLog.h"
#include "platform/ProgramPath.h"

namespace fs = std::filesystem;

namespace {

// Owns one fresh folder for a scope; the folder and all that a test put in it go when the object
// does.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the unique name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/zen-config-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Reads in binary so that \r survives for the comparisons. A file that can't be opened gives an
// empty string, just as an empty file does.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// text is on disk before the next line of a test runs.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The program is placed in a temporary folder so that "Marlozo.ini" sits beside it.
class SettingsTest : public ::testing::Test {
protected:
    // The path must be set before anything loads or builds a CConfig. RunSettings is shared
    // between tests, so values loaded by an earlier one are reset here.
    void SetUp() override {
        OverrideProgramPath(dir.File("zentaro"));
        ResetRunSettings();
    }
    void TearDown() override { OverrideProgramPath(""); }
    std::string Ini() const { return dir.File("Marlozo.ini"); }
    TempDir dir;
};

}  // namespace

TEST(Profile, ReadsWithoutCaseAndWithTheColonAsPartOfTheKey) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    // Two keys differ only in the colon: "playspeed:" holds 7 and "PlaySpeed" holds 2. Blanks
    // around key and value are dropped, as are the quotes around a value.
    Put(ini, "; comment\r\n[Speed]\r\n  playspeed: = 7 \r\nPlaySpeed=2\r\n[Other]\r\nx=\"quoted\"\r\n");
    EXPECT_EQ(ReadProfileString(ini, "SPEED", "PlaySpeed:"), "7");
    EXPECT_EQ(ReadProfileString(ini, "speed", "PLAYSPEED"), "2");
    EXPECT_EQ(ReadProfileString(ini, "OTHER", "x"), "quoted");
    // x exists, but under [Other]: a search stops at the end of its section. A missing key,
    // section or file all give no value.
    EXPECT_FALSE(ReadProfileString(ini, "SPEED", "x").has_value());
    EXPECT_FALSE(ReadProfileString(ini, "MISSING", "PlaySpeed:").has_value());
    EXPECT_FALSE(ReadProfileString(dir.File("none.ini"), "SPEED", "PlaySpeed:").has_value());
}

TEST(Profile, LongValuesAreCut) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    Put(ini, "[S]\nk=" + std::string(40000, 'v') + "\n");
    EXPECT_EQ(ReadProfileString(ini, "S", "k")->size(), 32766u);
}

TEST(Profile, WritesReplaceInPlaceAppendToSectionOrAddSection) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    // "a" finds [A] without case and leaves the header as it is, but the key takes the caller's
    // spelling, K. "added" goes right after b=2, ahead of the blank line that ends [B], and [C]
    // follows that blank line.
    Put(ini, "[A]\nkeep=1\nk=old\n\n[B]\n; note\nb=2\n\n");
    ASSERT_TRUE(WriteProfileString(ini, "a", "K", "new"));
    ASSERT_TRUE(WriteProfileString(ini, "B", "added", "3"));
    ASSERT_TRUE(WriteProfileString(ini, "C", "c", "4"));
    EXPECT_EQ(Slurp(ini), "[A]\nkeep=1\nK=new\n\n[B]\n; note\nb=2\nadded=3\n\n[C]\nc=4\n");
}

TEST(Profile, KeepsWindowsLineEndings) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    Put(ini, "[A]\r\nk=1\r\n");
    ASSERT_TRUE(WriteProfileString(ini, "A", "j", "2"));
    EXPECT_EQ(Slurp(ini), "[A]\r\nk=1\r\nj=2\r\n");
}

TEST(Profile, ALineBreakInSectionKeyOrValueWritesNothing) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    const std::string before = "[OPTIONS]\nSoundFile:=start.wav\n";
    Put(ini, before);
    // Written as given, this value would come back as a [GENERAL] section with a key of its own. A
    // lone \r is refused as well as \n, and in the section and key as well as in the value.
    EXPECT_FALSE(WriteProfileString(ini, "OPTIONS", "SoundFile:", "a.wav\n[GENERAL]\nAlwaysOnTop:=0"));
    EXPECT_FALSE(WriteProfileString(ini, "OPTIONS", "SoundFile:", "a.wav\rAlwaysOnTop:=0"));
    EXPECT_FALSE(WriteProfileString(ini, "OPTIONS", "Sound\nFile:", "a.wav"));
    EXPECT_FALSE(WriteProfileString(ini, "OPT\rIONS", "SoundFile:", "a.wav"));
    EXPECT_EQ(Slurp(ini), before);
    EXPECT_EQ(ReadProfileString(ini, "GENERAL", "AlwaysOnTop:"), std::nullopt);
}

TEST(Profile, AFailedWriteLosesNothing) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    const std::string before = "[A]\nk=1\n" + std::string(100, ';') + "\n";
    Put(ini, before);
    {
        // The old text is 109 bytes and the limit 111, but the new line "added=2" needs 8 more, so
        // the write fails for lack of room.
        const FileSizeLimit fullDisk(before.size() + 2);
        EXPECT_FALSE(WriteProfileString(ini, "A", "added", "2"));
    }
    EXPECT_EQ(Slurp(ini), before);
    // One entry means that a.ini is alone in the folder: the failed write left no partial file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(Profile, AByteOrderMarkIsNotPartOfTheFirstSectionAndStays) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    // The three bytes of the mark stand before the bracket; the section must be found despite
    // them, and the rewrite must keep them in front.
    Put(ini, "\xEF\xBB\xBF[SPEED]\nPlaySpeed:=7\n");
    EXPECT_EQ(ReadProfileString(ini, "SPEED", "PlaySpeed:"), "7");
    ASSERT_TRUE(WriteProfileString(ini, "SPEED", "PlaySpeed:", "2"));
    EXPECT_EQ(Slurp(ini), "\xEF\xBB\xBF[SPEED]\nPlaySpeed:=2\n");
}

TEST(Profile, OnlyTheFirstMebibyteIsReadAndSuchAFileIsNeverRewritten) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    const std::string log = dir.File("DebugLog.txt");
    SetDebugLogPath(log);
    // The head ends in a line cut in two at 1 MiB; the tail lies beyond.
    const std::string head = "[A]\nk=1\n;" + std::string((1u << 20) - 9, 'x');
    // "[A]\nk=1\n;" takes 9 bytes, hence the 9 taken off the run of x.
    ASSERT_EQ(head.size(), 1u << 20);
    const std::string text = head + "\nlost=1\n[B]\nb=2\n";
    Put(ini, text);
    EXPECT_EQ(ReadProfileString(ini, "A", "k"), "1");
    EXPECT_FALSE(ReadProfileString(ini, "A", "lost").has_value());
    EXPECT_FALSE(ReadProfileString(ini, "B", "b").has_value());
    // Only whole lines count: "[A]\nk=1\n" is 8 bytes, and the comment line cut at the limit is
    // dropped.
    const std::string logged =
        ini + ": read the first 8 of " + std::to_string(text.size()) + " bytes; the rest is ignored";
    EXPECT_NE(Slurp(log).find(logged), std::string::npos) << Slurp(log);
    // Rewriting from the part that was read would lose [B] and the rest of the tail, so the write
    // is refused.
    EXPECT_FALSE(WriteProfileString(ini, "A", "k", "2"));
    EXPECT_EQ(Slurp(ini), text);
    // The log path would otherwise keep pointing into a folder that is about to be deleted.
    SetDebugLogPath("");
}

TEST(Profile, AReadOnlyFileIsLeftAsItIs) {
    TempDir dir;
    const std::string ini = dir.File("a.ini");
    Put(ini, "[A]\nk=1\n");
    // Renaming a new file over this one would need only a writable folder, so the refusal has to
    // come from the file's own mode.
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Refused for root as well, who could write it: nobody is meant to.
    EXPECT_FALSE(WriteProfileString(ini, "A", "k", "2"));
    EXPECT_EQ(Slurp(ini), "[A]\nk=1\n");
    EXPECT_EQ(fs::status(ini).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(Profile, WritesThroughSymbolicLinksAndKeepsTheFilesPermissions) {
    TempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string target = dir.File("real/settings.ini");
    Put(target, "[A]\nk=1\n");
    // Mode 0640 differs from what a new file usually gets, so a replacement that didn't copy the
    // mode would show.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative link to a relative link.
    fs::create_symlink("real/settings.ini", dir.File("middle.ini"));
    fs::create_symlink("middle.ini", dir.File("a.ini"));
    ASSERT_TRUE(WriteProfileString(dir.File("a.ini"), "A", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(dir.File("a.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.File("middle.ini")));
    EXPECT_EQ(Slurp(target), "[A]\nk=2\n");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A link to a file not made yet makes the file.
    fs::create_symlink(dir.File("real/new.ini"), dir.File("b.ini"));
    ASSERT_TRUE(WriteProfileString(dir.File("b.ini"), "B", "b", "1"));
    EXPECT_TRUE(fs::is_symlink(dir.File("b.ini")));
    EXPECT_EQ(Slurp(dir.File("real/new.ini")), "[B]\nb=1\n");
}

TEST(Profile, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
    TempDir dir;
    const std::string fifo = dir.File("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.File("folder.ini"));
    for (const std::string& path : {fifo, dir.File("folder.ini")}) {
        // Opening a FIFO for reading normally waits for a writer, and there is none here, so a
        // plain open would hang the test.
        EXPECT_TRUE(ReturnsWithoutBlocking(fifo, [&] {
            EXPECT_FALSE(ReadProfileString(path, "A", "k").has_value()) << path;
            EXPECT_FALSE(WriteProfileString(path, "A", "k", "1")) << path;
        })) << path;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir.File("folder.ini")));
}

TEST_F(SettingsTest, DefaultsWithoutAFileAndOneSaveWritesTheDocumentedFile) {
    LoadSettings();
    const RunSettingsRecord d;
    EXPECT_EQ(RunSettings.PlaySpeed, 4);
    EXPECT_TRUE(RunSettings.AlwaysHint);
    EXPECT_FALSE(RunSettings.MinimizeToTray);
    EXPECT_TRUE(RunSettings.AlwaysOnTop);
    EXPECT_TRUE(RunSettings.AlwaysPlayAgain);
    EXPECT_EQ(RunSettings.PlayTime, 6);
    EXPECT_FALSE(RunSettings.PlaySoundOnStart);
    EXPECT_EQ(RunSettings.SoundFile, "Marlozo.wav");

    const CConfig c;
    EXPECT_EQ(c.SettingsPath, Ini());
    // The order of these calls makes the order of the file: a section is added at its first key,
    // and later keys go to its end. The keys carry their own colon, so with the separator the file
    // shows ":=".
    c.WriteInt("SPEED", "PlaySpeed:", d.PlaySpeed);
    c.WriteInt("GENERAL", "AlwaysHint:", d.AlwaysHint);
    c.WriteInt("GENERAL", "MinimizeToTray:", d.MinimizeToTray);
    c.WriteInt("GENERAL", "AlwaysOnTop:", d.AlwaysOnTop);
    c.WriteInt("AUTO-PLAY", "AlwaysPlayAgain:", d.AlwaysPlayAgain);
    c.WriteInt("AUTO-PLAY", "PlayTime:", d.PlayTime);
    c.WriteInt("SOUND", "PlaySoundOnStart2:", d.PlaySoundOnStart);
    c.WriteString("SOUND", "SoundFile:", d.SoundFile);
    EXPECT_EQ(Slurp(Ini()),
              "[SPEED]\nPlaySpeed:=4\n[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
              "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=6\n[SOUND]\nPlaySoundOnStart2:=0\n"
              "SoundFile:=Marlozo.wav\n");
}

TEST_F(SettingsTest, SavingWritesEveryKeyInItsSectionInOrderAndLoadingReadsItBack) {
    RunSettingsRecord chosen;
    chosen.PlaySpeed = 9;
    chosen.AlwaysHint = false;
    chosen.MinimizeToTray = true;
    chosen.AlwaysOnTop = false;
    chosen.AlwaysPlayAgain = false;
    // Left at 6 on purpose: a limited time such as 3 would turn AlwaysPlayAgain back on at load,
    // and the false saved here would not come back.
    chosen.PlayTime = 6;
    chosen.PlaySoundOnStart = true;
    chosen.SoundFile = "bell.wav";
    SaveSettings(chosen);
    EXPECT_EQ(Slurp(Ini()),
              "[SPEED]\nPlaySpeed:=9\n[GENERAL]\nAlwaysHint:=0\nMinimizeToTray:=1\nAlwaysOnTop:=0\n"
              "[AUTO-PLAY]\nAlwaysPlayAgain:=0\nPlayTime:=6\n[SOUND]\nPlaySoundOnStart2:=1\n"
              "SoundFile:=bell.wav\n");
    LoadSettings();
    EXPECT_EQ(RunSettings.PlaySpeed, 9);
    EXPECT_FALSE(RunSettings.AlwaysHint);
    EXPECT_TRUE(RunSettings.MinimizeToTray);
    EXPECT_FALSE(RunSettings.AlwaysOnTop);
    EXPECT_FALSE(RunSettings.AlwaysPlayAgain);
    EXPECT_EQ(RunSettings.PlayTime, 6);
    EXPECT_TRUE(RunSettings.PlaySoundOnStart);
    EXPECT_EQ(RunSettings.SoundFile, "bell.wav");
}

TEST_F(SettingsTest, AFifoInPlaceOfTheFileGivesTheDefaultsWithoutBlocking) {
    ASSERT_EQ(mkfifo(Ini().c_str(), 0644), 0);
    // Set away from the default, so a load that changed nothing can't pass for one that gave the
    // defaults.
    RunSettings.PlaySpeed = 9;
    EXPECT_TRUE(ReturnsWithoutBlocking(Ini(), [] { LoadSettings(); }));
    EXPECT_EQ(RunSettings.PlaySpeed, 4);
}

TEST_F(SettingsTest, ASettingsFileWithAByteOrderMarkIsReadWhole) {
    Put(Ini(), "\xEF\xBB\xBF[SPEED]\r\nPlaySpeed:=7\r\n[GENERAL]\r\nAlwaysOnTop:=0\r\n");
    LoadSettings();
    EXPECT_EQ(RunSettings.PlaySpeed, 7);
    EXPECT_FALSE(RunSettings.AlwaysOnTop);
}

TEST_F(SettingsTest, ValuesAreReadByTheLeadingIntegerRule) {
    // 0, 11 and -3 are out of range and give the default 4, while 10 is still accepted. "7x" reads
    // as 7; "x7" has no leading number and falls back to 4. Without its colon, PlaySpeed is
    // another key.
    struct Case {
        const char* line;
        std::int32_t playSpeed;
    } cases[] = {
        {"PlaySpeed:=0", 4},   {"PlaySpeed:=11", 4}, {"PlaySpeed:=-3", 4}, {"PlaySpeed:=7x", 7},
        {"PlaySpeed:=10", 10}, {"PlaySpeed=2", 4},   {"PlaySpeed:=x7", 4}, {"PlaySpeed:=99999999999", 4},
    };
    for (const Case& c : cases) {
        Put(Ini(), std::string("[SPEED]\n") + c.line + "\n");
        // Nothing is reset between cases, so each load must itself bring back the default: the
        // line without a colon follows one that loaded 10 and still gives 4.
        LoadSettings();
        EXPECT_EQ(RunSettings.PlaySpeed, c.playSpeed) << c.line;
    }
    const CConfig config;
    // A flag is true for any number but 0, so 2 and -1 both count. "yes" reads as 0 and turns
    // AlwaysOnTop off although its default is on.
    Put(Ini(), "[GENERAL]\nAlwaysHint:=2\nAlwaysOnTop:=yes\nMinimizeToTray:=-1\n");
    LoadSettings();
    EXPECT_TRUE(RunSettings.AlwaysHint);
    EXPECT_FALSE(RunSettings.AlwaysOnTop);
    EXPECT_TRUE(RunSettings.MinimizeToTray);
    // The fallback 5 is not used for a key that is present without a number. config was built
    // before this text was put, so it reads the file at the call.
    EXPECT_EQ(config.GetInt("GENERAL", "AlwaysOnTop:", 5), 0);
}

TEST_F(SettingsTest, LimitedPlayTimeForcesPlayAgainWithoutWritingIt) {
    Put(Ini(), "[AUTO-PLAY]\nPlayTime:=3\nAlwaysPlayAgain:=0\n");
    LoadSettings();
    EXPECT_EQ(RunSettings.PlayTime, 3);
    EXPECT_TRUE(RunSettings.AlwaysPlayAgain);
    // The forced value lives in RunSettings only; the player's own 0 stays in the file.
    EXPECT_EQ(Slurp(Ini()), "[AUTO-PLAY]\nPlayTime:=3\nAlwaysPlayAgain:=0\n");

    // 9 is kept as read and doesn't count as a limited time, so AlwaysPlayAgain stays off.
    Put(Ini(), "[AUTO-PLAY]\nPlayTime:=9\nAlwaysPlayAgain:=0\n");
    LoadSettings();
    EXPECT_EQ(RunSettings.PlayTime, 9);
    EXPECT_FALSE(RunSettings.AlwaysPlayAgain);
}

TEST_F(SettingsTest, GarbledFileGivesDefaultsAndUnknownKeysSurviveSaves) {
    static const char garbled[] = "\x01\x02garbage\0\xff[[[\n=\n[SOUND\nSoundFile:=x\n";
    // The length is passed because the text holds a zero byte, where a plain string conversion
    // would stop. "[SOUND" lacks its closing bracket and opens no section, so the SoundFile line
    // after it is not taken.
    Put(Ini(), std::string(garbled, sizeof garbled - 1));
    LoadSettings();
    EXPECT_EQ(RunSettings.SoundFile, "Marlozo.wav");
    EXPECT_EQ(RunSettings.PlaySpeed, 4);

    Put(Ini(), "[SOUND]\nVolume=11\nSoundFile:=a.wav\n[Mine]\nx=y\n");
    // Each call uses a new CConfig, so the second write has to build on what the first left in the
    // file.
    CConfig().WriteString("SOUND", "SoundFile:", "b.wav");
    CConfig().WriteInt("SPEED", "PlaySpeed:", 2);
    EXPECT_EQ(Slurp(Ini()), "[SOUND]\nVolume=11\nSoundFile:=b.wav\n[Mine]\nx=y\n[SPEED]\nPlaySpeed:=2\n");
}

// Backslashes count as slashes in both arguments, so "\media\go.wav" is absolute and the folder is
// ignored. Doubled and trailing slashes collapse, and dots in names stay.
TEST(ResolvePath, FilesResolveAgainstTheProgramDirectory) {
    struct Case {
        const char* dir;
        const char* file;
        const char* expected;
    } cases[] = {
        {"/opt/zentaro", "Marlozo.wav", "/opt/zentaro/Marlozo.wav"},
        {"/opt/zentaro", "sounds/go.wav", "/opt/zentaro/sounds/go.wav"},
        {"/opt/zentaro", "sounds\\go.wav", "/opt/zentaro/sounds/go.wav"},
        {"/opt/zentaro", "/media/go.wav", "/media/go.wav"},
        {"/opt/zentaro", "\\media\\go.wav", "/media/go.wav"},
        {"/opt//zentaro/", "go", "/opt/zentaro/go"},
        {"\\opt\\zen.d", "a.b.wav", "/opt/zen.d/a.b.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.dir, c.file), c.expected) << c.dir << " + " << c.file;
}

TEST_F(SettingsTest, ProgramDirectoryIsWhereTheExecutableIs) {
    // No file named zentaro was ever made: the folder comes from the path alone.
    EXPECT_EQ(GetProgramDirectory(), dir.Path());
    OverrideProgramPath("");
    EXPECT_FALSE(GetProgramDirectory().empty());
    EXPECT_EQ(GetProgramDirectory().find('\\'), std::string::npos);
}

TEST(PlayTimeChoices, TextsAndDurations) {
    EXPECT_STREQ(PlayTimeChoice[0].text, "1 hour");
    EXPECT_EQ(PlayTimeChoice[0].durationMs, 3'600'000u);
    EXPECT_STREQ(PlayTimeChoice[5].text, "24 hour");
    // 24 times 3,600,000 ms.
    EXPECT_EQ(PlayTimeChoice[5].durationMs, 86'400'000u);
    EXPECT_STREQ(PlayTimeChoice[6].text, "Never Stop");
}
