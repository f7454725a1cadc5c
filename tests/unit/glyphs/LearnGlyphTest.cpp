// The learning aid: one file per new glyph and its model in the debug log.
#include <fstream>
#include <regex>

#include "game/TextRecog.h"
#include "platform/Resources.h"
#include "unit/glyphs/GlyphTestSupport.h"

namespace {
// Feeds glyphs to TextRecog, first directly through LearnGlyph and then through ReadText with
// learning on and off, and looks at what lands on disk. The fixture points the program path and
// the debug log into a scratch folder, where the helpers take the number out of a file name,
// decode a saved bitmap back to pixels and read the log line by line.
constexpr COLORREF InkColour = RGB(36, 35, 35);
constexpr COLORREF PaperColour = RGB(255, 255, 255);

std::vector<std::string> LogLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int NumberOf(const std::string& fileName) {
    std::smatch m;
    // EXPECT does not leave the function, so a name that fails the pattern goes on to return -1.
    EXPECT_TRUE(std::regex_match(fileName, m, std::regex("new_lett_([0-9]+)\\.bmp"))) << fileName;
    return m.empty() ? -1 : std::stoi(m[1]);
}

Bitmap LoadBmp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    return DecodeBmp(bytes.data(), bytes.size());
}

using LearnGlyphTest = GlyphDesktopTest;

TEST_F(LearnGlyphTest, PrefixIsTheUnknownFolderBesideTheProgram) {
    EXPECT_EQ(LearningPrefix(), (folder / "unknown" / "new_lett_").string());
}

TEST_F(LearnGlyphTest, SavesEachNewGlyphOnceAndLogsItsModel) {
    TextRecog recog;
    recog.Init(NoWindow, 0, 0, GlyphSetId::Tokens);
    const Bitmap seven = GlyphBitmap(RowsOf(2001, 13, '7'), InkColour, PaperColour);
    const Bitmap blob = GlyphBitmap({"##", "#."}, InkColour, PaperColour);

    recog.LearnGlyph(seven, PaperColour, LearningPrefix());
    std::vector<std::string> files = LearnedFiles();
    ASSERT_EQ(files.size(), 1u);
    const int first = NumberOf(files[0]);

    recog.LearnGlyph(seven, PaperColour, LearningPrefix());  // seen before: nothing, and the count is kept
    EXPECT_EQ(LearnedFiles().size(), 1u);
    recog.LearnGlyph(blob, PaperColour, LearningPrefix());
    const std::string firstName = "new_lett_" + std::to_string(first) + ".bmp";
    const std::string secondName = "new_lett_" + std::to_string(first + 1) + ".bmp";
    files = LearnedFiles();
    std::sort(files.begin(), files.end());
    std::vector<std::string> expectedFiles{firstName, secondName};
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(files, expectedFiles);

    const Bitmap saved = LoadBmp(folder / "unknown" / firstName);
    EXPECT_EQ(saved.width, seven.width);
    EXPECT_EQ(saved.height, seven.height);
    EXPECT_EQ(saved.pixels, seven.pixels);

    std::uint32_t sevenSum = 0, blobSum = 0;
    ASSERT_TRUE(BitmapChecksum(seven, sevenSum));
    ASSERT_TRUE(BitmapChecksum(blob, blobSum));
    char expected[2][200];
    std::snprintf(
        expected[0], sizeof expected[0],
        "case 0x%x: return 'new lett %d' ; ,1,7,1,0,1,7,1,0,7,1,1,0,6,1,2,0,5,2,2,0,5,1,3,0,5,1,3,0,4,1,"
        "4,0,4,1,4,0,4,1,4,0,3,1,5,0,3,1,5,0,3,1,5,0,-1",
        sevenSum, first);
    std::snprintf(expected[1], sizeof expected[1], "case 0x%x: return 'new lett %d' ; ,1,2,1,0,1,1,2,0,-1",
                  blobSum, first + 1);
    EXPECT_EQ(LogLines(folder / "DebugLog.txt"), (std::vector<std::string>{expected[0], expected[1]}));
}

TEST_F(LearnGlyphTest, ReadingWithLearningSavesUnmatchedGlyphsOnce) {
    // Two equal unknown blobs and a known digit: one file, and the digit is read.
    Bitmap b(300, 200, Rgb32(214, 220, 206));
    for (const std::int32_t left : {30, 60}) {
        for (std::int32_t y = 14; y < 20; ++y) {
            for (std::int32_t x = left; x < left + 3; ++x) b.Set(x, y, PixelOfColour(InkColour));
        }
    }
    DrawDigits(b, 2001, 13, "4", {90, 10}, PixelOfColour(InkColour));
    Snap(b);
    TextRecog recog;
    recog.Init(window, 0, 0, GlyphSetId::Tokens);
    EXPECT_EQ(recog.ReadText(sight, {20, 5, 120, 28}, InkColour, PaperColour, true, 25, 1, true), "..4");
    EXPECT_EQ(LearnedFiles().size(), 1u);
    EXPECT_EQ(LogLines(folder / "DebugLog.txt").size(), 1u);
}

TEST_F(LearnGlyphTest, ReadingWithoutLearningSavesNothing) {
    Bitmap b(300, 200, Rgb32(214, 220, 206));
    for (std::int32_t y = 14; y < 20; ++y) b.Set(40, y, PixelOfColour(InkColour));
    Snap(b);
    TextRecog recog;
    recog.Init(window, 0, 0, GlyphSetId::Tokens);
    EXPECT_EQ(recog.ReadText(sight, {20, 5, 120, 28}, InkColour, PaperColour, false, 25, 1, true), ".");
    EXPECT_TRUE(LearnedFiles().empty());
}
}  // namespace
