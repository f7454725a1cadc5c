#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/analyse/Analyse.h"
#include "app/analyse/AnalyseImage.h"
#include "fixtures/FileFaults.h"
#include "fixtures/GameScreens.h"
#include "imaging/Search.h"

namespace {

// What one run left behind. The members are filled by position in Analyse, so their order matters.
struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

// Gives RunAnalyse string streams in place of the console; its return value is what the tests
// treat as the exit code.
CommandRun Analyse(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunAnalyse(args, out, err);
    return {code, out.str(), err.str()};
}

// TempDir already ends in a separator, so the prefix is joined on directly. The path is the same
// in every run, and a file left by an earlier run may still be there.
std::string TempPath(const std::string& name) { return ::testing::TempDir() + "zen_analyse_" + name; }

// Reads in binary so that bytes come back unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before a command opens it. An existing file is replaced.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first, as BMP stores its fields: Little(54, 4) gives 36 00 00 00 in hex. `bytes` may
// be at most 4, since shifting a 32-bit value by 32 or more is undefined.
std::string Little(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

// Highest byte first, as PNG stores its integers. The braces build the string from four
// characters, so zero bytes are kept.
std::string Big32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A 24-bit BMP declaring width × height, holding `pixelBytes` bytes of pixel rows.
std::string BmpFile(std::int32_t width, std::int32_t height, std::uint32_t pixelBytes) {
    // A BMP row is padded to a multiple of four bytes. Width 10 needs 240 bits: (240 + 31) / 32 =
    // 8 words, so 32 bytes; width 1 takes 4 bytes.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 24 + 31) / 32 * 4;
    // The two headers take 14 + 40 = 54 bytes, which is also where the pixels start. The file size
    // field counts the bytes really written, while the image size field is worked out from the
    // declared width and height, so only the latter disagrees when `pixelBytes` is too small.
    return "BM" + Little(54 + pixelBytes, 4) + Little(0, 4) + Little(54, 4) + Little(40, 4) +
           Little(static_cast<std::uint32_t>(width), 4) + Little(static_cast<std::uint32_t>(height), 4) +
           Little(1, 2) + Little(24, 2) + Little(0, 4) +
           Little(stride * static_cast<std::uint32_t>(height), 4) + Little(3780, 4) + Little(3780, 4) +
           Little(0, 4) + Little(0, 4) + std::string(pixelBytes, '\x40');
}

// The CRC-32 that PNG chunks end with, one bit at a time: the register starts as all ones and is
// inverted at the end.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0x89 would widen to 0xFFFFFF89 and disturb the
        // upper 24 bits; the cast prevents that.
        crc ^= static_cast<std::uint8_t>(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// `type` must be exactly four letters for the chunk to be well formed.
std::string PngChunk(const std::string& type, const std::string& data) {
    return Big32(static_cast<std::uint32_t>(data.size())) + type + data + Big32(Crc32(type + data));
}

// A PNG declaring width × height of 8-bit RGB, with no pixel data.
std::string PngFile(std::uint32_t width, std::uint32_t height) {
    // The explicit lengths matter: the last header bytes include zeros, at which a plain literal
    // would end. Two 4-byte sizes and those 5 bytes make the 13 bytes an IHDR must have. The IDAT
    // chunk is empty, so the size can be learned from the header alone.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           PngChunk("IHDR", Big32(width) + Big32(height) + std::string("\x08\x02\x00\x00\x00", 5)) +
           PngChunk("IDAT", "") + PngChunk("IEND", "");
}

Bitmap BoardPicture() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = Point{300, 300};
    spec.layoutNumber = 3;
    spec.choiceNumber = 2;
    spec.markers = {{500, 380}};
    return ComposeGameScreen(spec);
}

TEST(AnalyseCommand, PrintsTheReadingAndDrawsIt) {
    const Bitmap picture = BoardPicture();
    const std::string input = TempPath("board.bmp");
    const std::string annotated = TempPath("board_annotated.png");
    ASSERT_TRUE(SaveBitmapFile(picture, input));

    const CommandRun run = Analyse({"--analyse", input, "--annotate", annotated});
    EXPECT_EQ(run.code, 0) << run.err;
    // The expected text comes from analysing the bitmap in memory, so this also needs saving and
    // loading to leave the reading unchanged. The command adds one newline to the JSON.
    EXPECT_EQ(run.out, AnalyseJson(AnalysePicture(picture)) + "\n");
    // The comparison above would hold for any reading the two share, so the target is checked here
    // against the marker that was drawn.
    EXPECT_NE(run.out.find("\"target\": [500, 380]"), std::string::npos) << run.out;

    Bitmap drawn;
    std::string why;
    ASSERT_TRUE(LoadPicture(annotated, drawn, why)) << why;
    // The sizes are asserted first because the pixel check below reads the same position from both
    // bitmaps.
    ASSERT_EQ(drawn.width, picture.width);
    ASSERT_EQ(drawn.height, picture.height);
    EXPECT_NE(drawn.At(500, 380 - 12), picture.At(500, 380 - 12));  // the target's cross
}

// An absent file and one whose content belies its .png name end alike: exit 2, nothing on the
// output, and the path in the message.
TEST(AnalyseCommand, UnreadablePictureExitsTwo) {
    const std::string text = TempPath("not_a_picture.png");
    std::ofstream(text) << "not a picture";
    for (const std::string& path : {TempPath("missing.png"), text}) {
        const CommandRun run = Analyse({"--analyse", path});
        EXPECT_EQ(run.code, 2) << path;
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("cannot read picture " + path), std::string::npos) << run.err;
    }
}

TEST(AnalyseCommand, PicturesLargerThanAScreenAreRefusedBeforeTheyAreRead) {
    // Each row breaks a limit by its declared size. 16385 is one past the longest side; 8192 ×
    // 4097 keeps both sides within it but comes to 33562624 pixels, 8192 over the total.
    const struct {
        const char* name;
        std::string bytes;
        const char* size;
    } cases[] = {
        // 70 bytes whose rows would take 132 MB, and 60 GB once padded to a window.
        {"tall.bmp", BmpFile(1, 33'000'000, 16), "1 × 33000000"},
        {"tall.png", PngFile(1, 1'000'000), "1 × 1000000"},
        {"wide.bmp", BmpFile(16385, 1, 16), "16385 × 1"},
        {"big.png", PngFile(8192, 4097), "8192 × 4097"},
    };
    for (const auto& c : cases) {
        Put(TempPath(c.name), c.bytes);
        const CommandRun run = Analyse({"--analyse", TempPath(c.name)});
        EXPECT_EQ(run.code, 2) << c.name;
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_NE(run.err.find(c.size), std::string::npos) << run.err;
        // The message states both limits, whichever of them was exceeded.
        EXPECT_NE(run.err.find("at most 16384 pixels a side and 33554432 pixels in all"), std::string::npos)
            << run.err;
    }
}

// The rows sit on both sides of each limit: 16384 × 2048 and 8192 × 4096 are exactly 33554432
// pixels, and one more row or column is refused. Zero and negative sides are refused too. The
// 64-bit fields let 1LL << 32 reach the function without being cut to 0.
TEST(AnalysePicture, SizesUpToWhatAScreenCanBeAreAllowed) {
    const struct {
        std::int64_t width, height;
        bool allowed;
    } cases[] = {
        {1, 1, true},      {16384, 1, true},  {1, 16384, true},      {16384, 2048, true}, {8192, 4096, true},
        {16385, 1, false}, {1, 16385, false}, {16384, 2049, false},  {8193, 4096, false}, {0, 10, false},
        {10, 0, false},    {-5, 10, false},   {1LL << 32, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed) << c.width << " × " << c.height;
    // Given one anyway, the analysis reads nothing rather than padding it to a window.
    const AnalyseResult result = AnalysePicture(Bitmap(1, 16385));
    EXPECT_FALSE(result.located);
    // A default AnalyseResult has an empty signature, so the fourteen dots show that a refused
    // picture still gets a full signature with nothing found.
    EXPECT_EQ(result.signature, "..............");
}

TEST(AnalyseCommand, ACutShortBmpIsRefused) {
    // 10 × 10 pixels need 320 bytes of rows; 100 are there.
    Put(TempPath("cut.bmp"), BmpFile(10, 10, 100));
    const CommandRun run = Analyse({"--analyse", TempPath("cut.bmp")});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.empty());
    // A row of 10 pixels takes 32 bytes with its padding, so ten rows and the 54-byte headers make
    // 374; the file has 54 + 100 = 154.
    EXPECT_NE(run.err.find("the file is cut short: it holds 154 bytes of the 374 its header declares"),
              std::string::npos)
        << run.err;
    // The same picture whole is read.
    Put(TempPath("whole.bmp"), BmpFile(10, 10, 320));
    // Only the number of pixel bytes differs from the refused file, so the refusal above came from
    // the shortage. Exit 0 means that the picture was read, not that a game was found on it.
    EXPECT_EQ(Analyse({"--analyse", TempPath("whole.bmp")}).code, 0);
}

// Both paths end in .png, so the name gives nothing away. Opening a FIFO for reading normally
// waits for a writer, and none comes here, so the command has to find out the file's type without
// such a wait.
TEST(AnalyseCommand, AFolderOrAFifoIsNamedForWhatItIs) {
    const std::string folder = TempPath("folder.png");
    const std::string fifo = TempPath("fifo.png");
    // Leftovers of an earlier run go first: mkfifo fails if its path already exists.
    std::filesystem::remove_all(folder);
    std::filesystem::remove(fifo);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Declared outside the lambda so that the results outlive it. Their code starts at 0, so a run
    // that never finished fails the checks for 2.
    CommandRun folderRun{}, fifoRun{};
    EXPECT_TRUE(ReturnsWithoutBlocking(fifo, [&] {
        folderRun = Analyse({"--analyse", folder});
        fifoRun = Analyse({"--analyse", fifo});
    }));
    EXPECT_EQ(folderRun.code, 2);
    EXPECT_EQ(folderRun.err, "zentaro: cannot read picture " + folder + ": is a directory\n");
    EXPECT_EQ(fifoRun.code, 2);
    EXPECT_EQ(fifoRun.err, "zentaro: cannot read picture " + fifo + ": is a FIFO, not a regular file\n");
    std::filesystem::remove(fifo);
}

// An option standing where a file name belongs must not be taken as a file name. Asking for help
// this way counts as an error as well: the usage goes to the error stream and the output stays
// empty.
TEST(AnalyseCommand, HelpAndOptionsWhereAFileBelongsAreUsageErrors) {
    for (const char* option : {"--help", "-h"}) {
        const CommandRun run = Analyse({"--analyse", option});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "usage: zentaro --analyse FILE [--annotate OUT.png] [--look NAME|DIR]\n");
        EXPECT_TRUE(run.out.empty());
    }
    // Here --force stands in the place of OUT.png. The exact error text also shows that the
    // arguments are judged before a.png is opened, as there is no complaint about the picture.
    const CommandRun run = Analyse({"--analyse", "a.png", "--annotate", "--force"});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err,
              "zentaro: unknown option --force\nusage: zentaro --analyse FILE [--annotate OUT.png] [--look "
              "NAME|DIR]\n");
}

// A failed write must cost neither the reading nor the file that was there before: the JSON is
// still printed, exit code 1 tells this apart from an unreadable picture, and the earlier bytes
// stay.
TEST(AnalyseCommand, AFailedAnnotationExitsOneAndLeavesTheEarlierFile) {
    const std::string input = TempPath("annotate_in.bmp");
    ASSERT_TRUE(SaveBitmapFile(BoardPicture(), input));
    const std::string folder = TempPath("annotate_out");
    // The folder starts empty so that the count of its entries further down is exact.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::string earlier = folder + "/board.png";
    Put(earlier, "the earlier picture");
    {
        // A disk that fills up after 1000 bytes of the new picture.
        const FileSizeLimit fullDisk(1000);
        const CommandRun run = Analyse({"--analyse", input, "--annotate", earlier});
        EXPECT_EQ(run.code, 1);
        EXPECT_FALSE(run.out.empty());
        // rfind with position 0 matches only at the start, so this tests a prefix. The reason
        // after the colon is left open.
        EXPECT_EQ(run.err.rfind("zentaro: cannot write annotated picture " + earlier + ": ", 0), 0u)
            << run.err;
    }
    EXPECT_EQ(Slurp(earlier), "the earlier picture");
    // One entry means that only the earlier picture is there; a half-written file left beside it
    // would make two.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // A read-only file (for root too) and a device are left alone.
    std::filesystem::permissions(earlier, std::filesystem::perms::owner_read);
    // The input is still readable, so exit 1 can only come from the output path.
    for (const std::string& out : {earlier, std::string("/dev/full")}) {
        const CommandRun run = Analyse({"--analyse", input, "--annotate", out});
        EXPECT_EQ(run.code, 1) << out;
        EXPECT_EQ(run.err.rfind("zentaro: cannot write annotated picture " + out + ": ", 0), 0u) << run.err;
    }
    EXPECT_EQ(Slurp(earlier), "the earlier picture");
    std::filesystem::remove_all(folder);
}

TEST(AnalyseCommand, UsageErrorsExitTwo) {
    // A path that is absent or empty, an unknown option, or an argument too many. --draw stands
    // where an option belongs and gets the usage straight away, unlike --force in the test above,
    // which is named first.
    const std::vector<std::vector<std::string>> wrong = {
        {"--analyse"},
        {"--analyse", ""},
        {"--analyse", "a.png", "--annotate"},
        {"--analyse", "a.png", "--annotate", ""},
        {"--analyse", "a.png", "--draw", "b.png"},
        {"--analyse", "a.png", "b.png"},
        {"--analyse", "a.png", "--annotate", "b.png", "c"},
    };
    for (const auto& args : wrong) {
        const CommandRun run = Analyse(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind("usage: zentaro --analyse FILE [--annotate OUT.png]", 0), 0u) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(AnalyseJson, WritesEveryFieldInOrder) {
    AnalyseResult r;
    r.located = true;
    r.screenKind = ScreenKind::Board;
    r.origin = {300, 300};
    r.signature = "....X.........";
    r.reading = AnalyseReading{3, 2, {{500, 380}}, {{1, 2}, {3, 4}}};
    r.tokens = std::nullopt;
    r.score = 7;
    r.actions = {4};
    r.elementRects = {{ScreenElement::Ok, Rect{611, 686, 714, 717}}};
    EXPECT_EQ(
        AnalyseJson(r),
        "{\"located\": true, \"screenKind\": 1, \"origin\": [300, 300], \"signature\": \"....X.........\", "
        "\"noGameCount\": false, \"reading\": {\"layoutNumber\": 3, \"choiceNumber\": 2, \"markerPoints\": "
        "[[500, 380]], \"clickPoints\": [[1, 2], [3, 4]]}, \"tokens\": null, \"score\": 7, \"actions\": [4], "
        "\"target\": null, \"elementRects\": {\"4\": [611, 686, 714, 717]}}");
    EXPECT_EQ(
        AnalyseJson(AnalyseResult{}),
        "{\"located\": false, \"screenKind\": 0, \"origin\": [0, 0], \"signature\": \"\", \"noGameCount\": "
        "false, \"reading\": null, \"tokens\": null, \"score\": null, \"actions\": [], \"target\": null, "
        "\"elementRects\": {}}");
}

}  // namespace
