// Writing a CxImage as a BMP file.
#include <cstdio>
#include <cstring>

#include "imaging/CxFile.h"
#include "imaging/CxImage.h"

namespace {
constexpr std::uint32_t FileHeaderBytes = 14;

// Writing byte by byte fixes the order whatever the machine's own: 0x4D42 is stored as 42 4D.
void PutLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
}  // namespace

bool CxImageBMP::Encode(CxFile* file) {
    if (!file) {
        SetLastError("null file handler");
        return false;
    }
    if (!Block()) {
        SetLastError("null image!!!");
        return false;
    }
    const BITMAPINFOHEADER& head = Header();
    const std::uint32_t infoBytes = head.biSize + 4 * head.biClrUsed;

    std::uint8_t fileHeader[FileHeaderBytes] = {};
    PutLe16(fileHeader, 0x4D42);  // "BM"
    // Total size goes at offset 2 and the start of the pixels at offset 10; the bytes between stay
    // zero. A 24-bit picture with the 40-byte header has its pixels at 54.
    PutLe32(fileHeader + 2, infoBytes + head.biSizeImage + FileHeaderBytes);
    PutLe32(fileHeader + 10, FileHeaderBytes + infoBytes);

    // The block is written out directly, so its header is first brought up to date from the
    // member.
    std::memcpy(Block(), &head, sizeof head);
    // A short write (a full disk) is a failure, not a saved picture.
    if (file->Write(fileHeader, FileHeaderBytes, 1) != 1 ||
        file->Write(Block(), infoBytes + head.biSizeImage, 1) != 1) {
        SetLastError("BMP write failed");
        return false;
    }
    return true;
}

bool CxImage::Encode(CxFile* file, std::uint32_t format) {
    if (format != FormatBmp) {
        SetLastError("Encode: Unknown format");
        return false;
    }
    CxImageBMP encoder;
    // A view avoids copying the pixels, and its destructor frees nothing. Its error text must be
    // copied before it goes.
    encoder.Borrow(*this);
    if (encoder.Encode(file)) return true;
    SetLastError(encoder.LastError());
    return false;
}

bool CxImage::SaveFile(const char* path, std::uint32_t format) {
    std::FILE* stream = path ? std::fopen(path, "wb") : nullptr;
    if (!stream) return false;
    CxIOFile file(stream);
    const bool encoded = Encode(&file, format);
    // The wrapper doesn't close a stream handed to it. Closing here lets a failure to flush the
    // last buffered bytes count as a failed save.
    const bool closed = std::fclose(stream) == 0;
    return encoded && closed;
}
