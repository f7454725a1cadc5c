/*
 * Carries the encoder's bytes either to a stdio stream or into a growing string. The stdio side
 * keeps a stream and a flag saying whether to close it, and with no stream held its calls return
 * fixed values without reaching stdio. The memory side only appends, so it can't be read back or
 * repositioned through the stream calls.
 */
#include "imaging/CxFile.h"

bool CxFile::PutByte(std::uint8_t byte) { return Write(&byte, 1, 1) == 1; }

CxIOFile::CxIOFile(std::FILE* stream) : stream_(stream), closeFile_(stream == nullptr) {}

CxIOFile::~CxIOFile() { Close(); }

bool CxIOFile::Open(const char* path, const char* mode) {
    if (stream_ || !path || !mode) return false;
    stream_ = std::fopen(path, mode);
    closeFile_ = true;
    return stream_ != nullptr;
}

// A stream handed in is left open and still held, with true returned. One opened here is cleared
// after fclose, so a second Close, or the destructor's, does nothing.
bool CxIOFile::Close() {
    int result = 0;
    if (stream_ && closeFile_) {
        result = std::fclose(stream_);
        stream_ = nullptr;
    }
    return result == 0;
}

std::size_t CxIOFile::Read(void* buffer, std::size_t size, std::size_t count) {
    return stream_ ? std::fread(buffer, size, count, stream_) : 0;
}

std::size_t CxIOFile::Write(const void* buffer, std::size_t size, std::size_t count) {
    return stream_ ? std::fwrite(buffer, size, count, stream_) : 0;
}

bool CxIOFile::Seek(long offset, int origin) { return stream_ && std::fseek(stream_, offset, origin) == 0; }

long CxIOFile::Tell() { return stream_ ? std::ftell(stream_) : 0; }

// Measured by seeking to the end, then going back so that the next read or write continues where
// it was.
long CxIOFile::Size() {
    if (!stream_) return -1;
    const long position = std::ftell(stream_);
    std::fseek(stream_, 0, SEEK_END);
    const long size = std::ftell(stream_);
    std::fseek(stream_, position, SEEK_SET);
    return size;
}

bool CxIOFile::Flush() { return stream_ && std::fflush(stream_) == 0; }

// feof turns true only after a read has tried to pass the end, not on arriving there.
bool CxIOFile::AtEnd() { return !stream_ || std::feof(stream_) != 0; }

long CxIOFile::ErrorState() { return stream_ ? std::ferror(stream_) : -1; }

bool CxIOFile::PutByte(std::uint8_t byte) { return stream_ && std::fputc(byte, stream_) == byte; }

long CxIOFile::GetByte() { return stream_ ? std::fgetc(stream_) : -1; }

std::size_t CxMemFile::Write(const void* buffer, std::size_t size, std::size_t count) {
    bytes_.append(static_cast<const char*>(buffer), size * count);
    return count;
}
