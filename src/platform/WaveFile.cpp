/*
 * Checks the sizes a sound file declares against the bytes it really has, without reading the
 * sound itself. The RIFF header gives the end that no chunk may pass; the walk then goes from
 * chunk header to chunk header until a format and a data chunk have been seen. Reads are by
 * position, so the order of checks does not depend on a file offset. A refusal found here leaves
 * its reason in the caller's string.
 */
#include "platform/WaveFile.h"

#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace {

constexpr std::uint64_t RiffHeaderBytes = 12;
constexpr std::uint64_t ChunkHeaderBytes = 8;
constexpr std::uint32_t SmallestFormatChunk = 16;
// More chunks than any sound file has before its data: the walk stops there.
constexpr int MaxChunks = 1000;

std::uint32_t LittleEndian32(const unsigned char* p) {
    // Widened before shifting, since a byte of 128 or more shifted by 24 would not fit an int.
    return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

class WaveReader {
public:
    explicit WaveReader(int fd) : fd_(fd) {}
    ~WaveReader() { close(fd_); }
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;

    bool Read(std::uint64_t at, unsigned char* out, std::size_t count) const {
        // A short read counts as a failure, so the buffer is used only when it is full.
        return pread(fd_, out, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count);
    }

private:
    int fd_;
};

std::string Bytes(std::uint64_t n) { return std::to_string(n) + " bytes"; }

}  // namespace

bool WaveFileFits(const std::string& path, std::string& why) {
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return false;
    // Owns the descriptor from here on and closes it on every return.
    const WaveReader file(fd);
    struct stat st {};
    fstat(fd, &st);
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);

    unsigned char riff[RiffHeaderBytes];
    if (fileSize < RiffHeaderBytes || !file.Read(0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        why = "not a RIFF WAVE file";
        return false;
    }
    // The RIFF size leaves out its own tag and size field: a declared 36 means an end at 44.
    const std::uint64_t riffEnd = ChunkHeaderBytes + LittleEndian32(riff + 4);
    if (riffEnd > fileSize) {
        why = "its header declares " + Bytes(riffEnd) + ", the file holds " + Bytes(fileSize);
        return false;
    }
    bool format = false, data = false;
    std::uint64_t at = RiffHeaderBytes;
    for (int chunks = 0; chunks < MaxChunks && !(format && data); ++chunks) {
        unsigned char head[ChunkHeaderBytes];
        if (at + ChunkHeaderBytes > riffEnd || !file.Read(at, head, sizeof head)) break;
        const std::uint32_t size = LittleEndian32(head + 4);
        const std::string id(reinterpret_cast<const char*>(head), 4);
        // In 64 bits even the largest chunk size cannot wrap round to a small end.
        const std::uint64_t end = at + ChunkHeaderBytes + size;
        if (end > riffEnd) {
            why = "its \"" + id + "\" chunk declares " + Bytes(size) + ", past the end of the file";
            return false;
        }
        if (id == "fmt ") format = size >= SmallestFormatChunk;
        if (id == "data") data = true;
        // A 5-byte chunk at 12 ends at 25, so the next one starts at 26.
        at = end + (size & 1);  // chunks start on even offsets
    }
    if (!format || !data) {
        why = format ? "it has no \"data\" chunk" : "it has no usable \"fmt \" chunk";
        return false;
    }
    return true;
}
