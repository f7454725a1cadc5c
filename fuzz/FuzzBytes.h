#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

// Takes a fuzzer's bytes apart into the values a target needs. Past the end every
// byte reads 0, so any input, however short, makes a whole case.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool Bool() { return Byte() & 1; }

    // lo..hi, from as few bytes as the range needs.
    std::int32_t Int(std::int32_t lo, std::int32_t hi) {
        const std::uint64_t range = static_cast<std::uint64_t>(std::int64_t{hi} - lo) + 1;
        std::uint64_t v = 0;
        for (std::uint64_t span = 1; span < range; span <<= 8) v = v << 8 | Byte();
        return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(v % range));
    }

    template <typename T>
    T Pick(const std::vector<T>& values) {
        return values[static_cast<std::size_t>(Int(0, static_cast<std::int32_t>(values.size()) - 1))];
    }

    // A length byte, then that many bytes (at most `maxLength`).
    std::string String(std::size_t maxLength) {
        const std::size_t length = Byte() % (maxLength + 1);
        std::string s;
        for (std::size_t i = 0; i < length && at_ < size_; ++i) s += static_cast<char>(Byte());
        return s;
    }

    std::string Rest() {
        std::string s(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
        at_ = size_;
        return s;
    }

    // Mostly colours of the palette, so that the pictures hold what the code looks
    // for; now and then any 32-bit value, the unused top byte included.
    std::uint32_t Pixel(const std::vector<std::uint32_t>& palette) {
        const std::uint8_t b = Byte();
        if (b < 0xF8) return palette[b % palette.size()];
        return std::uint32_t{Byte()} << 24 | std::uint32_t{Byte()} << 16 | std::uint32_t{Byte()} << 8 |
               Byte();
    }

    Bitmap Picture(std::int32_t maxWidth, std::int32_t maxHeight, const std::vector<std::uint32_t>& palette) {
        Bitmap picture(Int(1, maxWidth), Int(1, maxHeight));
        for (std::uint32_t& p : picture.pixels) p = Pixel(palette);
        return picture;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
