/*
 * Checks the skin bitmaps as loaded through LoadResourceBitmap, as raw files under res, and as
 * fresh output of the Python generator. The last test compares bytes, so a change to a picture has
 * to be made in both res and the generator.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/Geometry.h"
#include "platform/Resources.h"

namespace {
namespace fs = std::filesystem;

const fs::path SourceDir = ZEN_SOURCE_DIR;

struct Picture {
    int id;
    int width;
    int height;
};

std::vector<Picture> SkinPictures() {
    std::vector<Picture> pictures = {
        {156, 227, 328}, {158, 23, 23}, {128, 32, 32}, {133, 16, 16}, {134, 16, 16}};
    for (int id = 138; id <= 155; ++id) pictures.push_back({id, 96, 33});
    for (int id = 159; id <= 164; ++id) pictures.push_back({id, 96, 33});
    return pictures;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SkinPictures, EachHasItsSizeAndIs24Bit) {
    for (const Picture& p : SkinPictures()) {
        const Bitmap bitmap = LoadResourceBitmap(p.id);
        EXPECT_EQ(bitmap.width, p.width) << p.id;
        EXPECT_EQ(bitmap.height, p.height) << p.id;
        const std::string file = ReadFile(SourceDir / "res" / (std::to_string(p.id) + ".bmp"));
        // A file that cannot be opened reads as an empty string, so this stops the test before
        // index 28 is used. That offset holds the low byte of the BMP bit count: 14 bytes of file
        // header, then 14 into the info header.
        ASSERT_GT(file.size(), 30u) << p.id;
        EXPECT_EQ(file[28], 24) << p.id;
    }
}

TEST(SkinPictures, HintMarkerIsAGemOnPureWhite) {
    const Bitmap marker = LoadResourceBitmap(158);
    const std::uint32_t white = Rgb32(255, 255, 255);
    for (Point corner : {Point{0, 0}, Point{22, 0}, Point{0, 22}, Point{22, 22}})
        EXPECT_EQ(marker.At(corner.x, corner.y), white);
    EXPECT_NE(marker.At(11, 11), white);
    EXPECT_GT(Red32(marker.At(11, 11)), 2 * Green32(marker.At(11, 11)));
}

TEST(SkinPictures, GeneratorRemakesThemByteForByte) {
    std::string folder = (fs::temp_directory_path() / "zen_skin_XXXXXX").string();
    // mkdtemp fills in the X's in place, so folder must be a mutable string and holds the real
    // path from here on.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string command =
        "python3 '" + (SourceDir / "tools" / "make_skin_pictures.py").string() + "' '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::size_t made = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++made;
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(SourceDir / "res" / entry.path().filename()))
            << entry.path().filename();
    }
    // The loop sees only files that were made; the count, 5 + 18 + 6 = 29, catches a picture left
    // out.
    EXPECT_EQ(made, SkinPictures().size());
    fs::remove_all(folder);
}
}  // namespace
