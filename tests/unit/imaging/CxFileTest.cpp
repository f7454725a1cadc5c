#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/CxFile.h"

namespace {

// Records what the default PutByte hands to Write.
class RecordingFile : public CxFile {
public:
    // The value is returned by Write whatever it is asked to write, so 1 plays a stream that took
    // the item and 0 one that refused it.
    explicit RecordingFile(std::size_t accept) : accept_(accept) {}
    bool Close() override { return true; }
    std::size_t Read(void*, std::size_t, std::size_t) override { return 0; }
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override {
        // The byte is copied during the call, because the buffer need not outlive it.
        calls.push_back({*static_cast<const std::uint8_t*>(buffer), size, count});
        return accept_;
    }
    bool Seek(long, int) override { return false; }
    long Tell() override { return 0; }
    long Size() override { return 0; }
    bool Flush() override { return true; }
    bool AtEnd() override { return true; }
    long ErrorState() override { return 0; }
    long GetByte() override { return -1; }

    struct Call {
        std::uint8_t first;
        std::size_t size, count;
    };
    std::vector<Call> calls;

private:
    std::size_t accept_;
};

TEST(CxFile, PutByteWritesOneItemOfOneByte) {
    RecordingFile accepting(1), refusing(0);
    EXPECT_TRUE(accepting.PutByte(0xAB));
    EXPECT_FALSE(refusing.PutByte(0xAB));
    ASSERT_EQ(accepting.calls.size(), 1u);
    EXPECT_EQ(accepting.calls[0].first, 0xAB);
    EXPECT_EQ(accepting.calls[0].size, 1u);
    EXPECT_EQ(accepting.calls[0].count, 1u);
}

// Without a stream each call gives its failure or end answer instead of passing a null pointer to
// the C library. Closing nothing counts as success.
TEST(CxIOFile, AnswersWithoutAStream) {
    CxIOFile file;
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 1, 4), 0u);
    EXPECT_EQ(file.Write(buffer, 1, 4), 0u);
    EXPECT_FALSE(file.Seek(0, SEEK_SET));
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.Size(), -1);
    EXPECT_FALSE(file.Flush());
    EXPECT_TRUE(file.AtEnd());
    EXPECT_EQ(file.ErrorState(), -1);
    EXPECT_FALSE(file.PutByte(1));
    EXPECT_EQ(file.GetByte(), -1);
    EXPECT_TRUE(file.Close());
}

TEST(CxIOFile, WorksOnAStreamItDoesNotOwn) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    {
        // The inner scope runs the destructor while the test still holds the stream, so the checks
        // after it can prove that the stream is open.
        CxIOFile file(stream);
        // The answer counts items, not bytes: three items of two bytes make 6 bytes, and the
        // single byte after them brings the position to 7.
        EXPECT_EQ(file.Write("abcdef", 2, 3), 3u);
        EXPECT_TRUE(file.PutByte('g'));
        EXPECT_EQ(file.Tell(), 7);
        // C requires a reposition or a flush between writing and reading on an update stream; this
        // seek provides it.
        EXPECT_TRUE(file.Seek(2, SEEK_SET));
        EXPECT_EQ(file.Size(), 7);
        EXPECT_EQ(file.Tell(), 2);  // Size puts the position back
        char buffer[3] = {};
        EXPECT_EQ(file.Read(buffer, 1, 3), 3u);
        EXPECT_EQ(std::string(buffer, 3), "cde");
        EXPECT_EQ(file.GetByte(), 'f');
        EXPECT_EQ(file.GetByte(), 'g');
        // The last byte has been read, but the end flag is set only when a read goes past it.
        EXPECT_FALSE(file.AtEnd());
        EXPECT_EQ(file.GetByte(), -1);
        EXPECT_TRUE(file.AtEnd());
        EXPECT_EQ(file.ErrorState(), 0);
        EXPECT_TRUE(file.Flush());
        EXPECT_TRUE(file.Close());  // not closed: the stream is the caller's
        EXPECT_EQ(file.Size(), 7);  // and still held
    }
    // Neither Close nor the destructor closed it.
    EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(stream), 'a');
    EXPECT_EQ(std::fclose(stream), 0);
}

TEST(CxIOFile, ClosesAStreamItOpened) {
    const std::string path = ::testing::TempDir() + "cxiofile_open.bin";
    CxIOFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "wb"));
    // The refusal leaves the first stream in place, as the write that follows shows.
    EXPECT_FALSE(file.Open(path.c_str(), "wb"));  // already holds one
    EXPECT_TRUE(file.PutByte('z'));
    // Closing flushes the buffered byte to disk, so the reader below can find it.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.Size(), -1);  // gone after Close
    EXPECT_TRUE(file.Close());

    CxIOFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), "rb"));
    EXPECT_EQ(reader.Size(), 1);
    EXPECT_EQ(reader.GetByte(), 'z');
    EXPECT_FALSE(CxIOFile().Open((::testing::TempDir() + "no/such/dir/x").c_str(), "rb"));
    std::remove(path.c_str());
}

}  // namespace
