/*
 * Writes small bitmaps as BMP files and checks the bytes at fixed header offsets, the error texts
 * and the way back through DecodeBmp. Most tests save to the temporary directory, read the whole
 * file with ReadAll, assert its size and only then pick out fields with Le16 and Le32, which do
 * not check bounds. The failure test encodes to an open stream instead, and its steps depend on
 * their order because the error text of one step outlives later ones.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Pictures.h"
#include "imaging/CxFile.h"
#include "imaging/CxImage.h"
#include "imaging/Search.h"
#include "platform/Resources.h"

namespace {

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// vector, which the size checks of the callers catch.
std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le32(const std::vector<unsigned char>& d, std::size_t at) {
    // The last byte is widened before its shift, since a value of 128 or more would reach the sign
    // bit of an int. The bytes 76 01 00 00 (hex) give 374 on a host of either byte order.
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::uint32_t{d[at + 3]} << 24);
}
std::uint16_t Le16(const std::vector<unsigned char>& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

// TempDir ends in a separator, so the name can simply be appended.
std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

TEST(BmpEncode, TenByTenTrueColourFile) {
    std::mt19937 rng(3);
    const Bitmap source = pictures::Noise(10, 10, rng);
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(source));
    const std::string path = TempPath("ten.bmp");
    ASSERT_TRUE(image.SaveFile(path.c_str(), CxImage::FormatBmp));

    const std::vector<unsigned char> file = ReadAll(path);
    ASSERT_EQ(file.size(), 374u);  // 14 + 40 + 10 rows of 32 bytes
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), 374u);
    EXPECT_EQ(Le32(file, 6), 0u);  // both reserved fields
    // The pixels start right after the two headers, 14 + 40, as true colour has no table.
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), 10u);
    // A positive height means that the rows are stored bottom-up.
    EXPECT_EQ(Le32(file, 22), 10u);
    EXPECT_EQ(Le16(file, 26), 1);
    EXPECT_EQ(Le16(file, 28), 24);
    EXPECT_EQ(Le32(file, 30), 0u);
    // Ten pixels take 30 bytes, rounded up to a multiple of four: 32 for each of the 10 rows.
    EXPECT_EQ(Le32(file, 34), 320u);
    // Pixels per metre, about 96 per inch.
    EXPECT_EQ(Le32(file, 38), 3780u);
    EXPECT_EQ(Le32(file, 42), 3780u);
    EXPECT_EQ(Le32(file, 46), 0u);
    EXPECT_EQ(Le32(file, 50), 0u);
    // The bottom row comes first, padding included and zero.
    EXPECT_EQ(file[54], Blue32(source.At(0, 9)));
    EXPECT_EQ(file[54 + 30], 0);
    EXPECT_EQ(file[54 + 31], 0);

    const Bitmap decoded = DecodeBmp(file.data(), file.size());
    ASSERT_EQ(decoded.width, 10);
    ASSERT_EQ(decoded.height, 10);
    EXPECT_EQ(decoded.pixels, source.pixels);
    std::remove(path.c_str());
}

TEST(BmpEncode, PalettedFileCarriesItsTable) {
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(pictures::Solid(10, 10, Rgb32(255, 255, 255), 1)));
    const std::string path = TempPath("mono.bmp");
    ASSERT_TRUE(image.SaveFile(path.c_str(), CxImage::FormatBmp));
    const std::vector<unsigned char> file = ReadAll(path);
    // Two table entries of 4 bytes make 8. A row of 10 one-bit pixels needs 2 bytes and is padded
    // to 4, so 10 rows make 40.
    ASSERT_EQ(file.size(), 14u + 40 + 8 + 40);
    EXPECT_EQ(Le32(file, 10), 62u);
    EXPECT_EQ(Le32(file, 46), 2u);
    // The table starts at 54, so its second entry is at 58.
    EXPECT_EQ(Le32(file, 58), 0x00FFFFFFu);  // table entry 1: white
    std::remove(path.c_str());
}

// A file that takes nothing, like a full disk.
class FullFile : public CxIOFile {
public:
    // Zero items written is how a write reports failure, as with fwrite.
    std::size_t Write(const void*, std::size_t, std::size_t) override { return 0; }
};

TEST(BmpEncode, FailuresSayWhy) {
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(pictures::Solid(2, 2, 0)));
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    CxIOFile file(stream);

    EXPECT_FALSE(image.Encode(&file, CxImage::FormatNone));
    EXPECT_STREQ(image.LastError(), "Encode: Unknown format");
    EXPECT_FALSE(image.Encode(nullptr, CxImage::FormatBmp));
    EXPECT_STREQ(image.LastError(), "null file handler");
    FullFile full;
    EXPECT_FALSE(image.Encode(&full, CxImage::FormatBmp));
    EXPECT_STREQ(image.LastError(), "BMP write failed");

    CxImage empty;
    EXPECT_FALSE(empty.Encode(&file, CxImage::FormatBmp));
    EXPECT_STREQ(empty.LastError(), "null image!!!");
    CxImageBMP emptyBmp;
    EXPECT_FALSE(emptyBmp.Encode(&file));
    EXPECT_STREQ(emptyBmp.LastError(), "null image!!!");
    // Neither file nor picture is there: the file is checked first.
    EXPECT_FALSE(emptyBmp.Encode(nullptr));
    EXPECT_STREQ(emptyBmp.LastError(), "null file handler");

    EXPECT_TRUE(image.Encode(&file, CxImage::FormatBmp));
    // Two pixels take 6 bytes, padded to 8. The exact size also shows that the failed attempts
    // before left nothing in the stream.
    EXPECT_EQ(file.Size(), 14 + 40 + 2 * 8);
    std::fclose(stream);

    EXPECT_FALSE(image.SaveFile(TempPath("no/such/dir/x.bmp").c_str(), CxImage::FormatBmp));
    // The text still dates from the full file: the successful Encode in between did not clear it
    // either.
    EXPECT_STREQ(image.LastError(), "BMP write failed");  // unchanged by the failed open
}

TEST(BmpEncode, SaveBitmapFileWritesWhatDecodesBack) {
    std::mt19937 rng(5);
    const Bitmap source = pictures::Noise(7, 3, rng);
    const std::string path = TempPath("saved.bmp");
    ASSERT_TRUE(SaveBitmapFile(source, path));
    const std::vector<unsigned char> file = ReadAll(path);
    // Seven pixels take 21 bytes, padded to 24.
    EXPECT_EQ(file.size(), 14u + 40 + 3 * 24);
    EXPECT_EQ(DecodeBmp(file.data(), file.size()).pixels, source.pixels);
    EXPECT_FALSE(SaveBitmapFile(Bitmap(), path));
    EXPECT_FALSE(SaveBitmapFile(source, TempPath("no/such/dir/x.bmp")));
    std::remove(path.c_str());
}

}  // namespace
