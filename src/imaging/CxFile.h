#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A byte stream the encoder writes to.
class CxFile {
public:
    virtual ~CxFile() = default;
    virtual bool Close() = 0;
    virtual std::size_t Read(void* buffer, std::size_t size, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t size, std::size_t count) = 0;
    virtual bool Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
    virtual long Size() = 0;
    virtual bool Flush() = 0;
    virtual bool AtEnd() = 0;
    virtual long ErrorState() = 0;
    virtual bool PutByte(std::uint8_t byte);
    virtual long GetByte() = 0;
};

// A CxFile over a stdio stream. A stream handed in stays the caller's to close;
// only a stream this object opened itself is closed by it.
class CxIOFile : public CxFile {
public:
    explicit CxIOFile(std::FILE* stream = nullptr);
    ~CxIOFile() override;
    CxIOFile(const CxIOFile&) = delete;
    CxIOFile& operator=(const CxIOFile&) = delete;

    // Opens a file of our own; false when a stream is already held or fopen fails.
    bool Open(const char* path, const char* mode);

    bool Close() override;
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool AtEnd() override;
    long ErrorState() override;
    bool PutByte(std::uint8_t byte) override;
    long GetByte() override;

private:
    std::FILE* stream_;
    bool closeFile_;
};

// A CxFile that keeps what is written in memory, to hand a picture's file bytes on.
class CxMemFile : public CxFile {
public:
    const std::string& Bytes() const { return bytes_; }

    bool Close() override { return true; }
    std::size_t Read(void*, std::size_t, std::size_t) override { return 0; }
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    bool Seek(long, int) override { return false; }
    long Tell() override { return static_cast<long>(bytes_.size()); }
    long Size() override { return static_cast<long>(bytes_.size()); }
    bool Flush() override { return true; }
    bool AtEnd() override { return true; }
    long ErrorState() override { return 0; }
    long GetByte() override { return -1; }

private:
    std::string bytes_;
};
