#pragma once
#include <cstddef>
#include <cstdint>

// The template scan on 32-bit pixels, written once over a set of vector lanes:
// one lane per candidate position, so that `Lanes::Count` neighbouring positions
// of a row are tested against each template pixel together. It is compiled once
// per processor extension (TemplateScan.cpp, TemplateScanAvx2.cpp), which is why
// it takes plain numbers and uses nothing but the lanes and compiler builtins.
//
// The pixel test per channel, |p − c| ≤ tolerance, is (p − low) mod 256 ≤ span,
// with low = max(c − tolerance, 0) and span = min(c + tolerance, 255) − low: one
// wrapping and one saturating byte subtraction per pixel for all channels. The
// top byte of `low` is 0 and of `span` 255, so whatever a picture holds there passes.

// Everything here is compiled under different processor options in different files,
// so nothing may have one definition shared between them: the job has no member
// initialisers (its constructor stays trivial), the helper is static, and the lanes
// that the scan is instantiated with belong to one file each.
struct ScanJob {
    const std::uint32_t* picture;  // top-down rows of pictureWidth pixels
    std::int32_t pictureWidth;
    std::int32_t pictureHeight;
    const std::uint32_t* low;  // per template pixel, in scan order
    const std::uint32_t* span;
    // Per template pixel, how far its picture pixel lies from the position's: j × pictureWidth + i.
    const std::ptrdiff_t* offsets;
    // The green channel alone: the picture's green bytes, and per template pixel its
    // green low and span repeated in all four bytes. Null when not made (see FindLenient).
    const std::uint8_t* greenPlane;
    const std::uint32_t* greenLow;
    const std::uint32_t* greenSpan;
    std::int32_t width;  // of the template
    std::int32_t height;
    std::int32_t budget;  // mismatches allowed, 0 ≤ budget < width × height
    std::int32_t foundX;  // the match's top-left corner, when there is one
    std::int32_t foundY;
};

static inline bool NearOne(std::uint32_t pixel, std::uint32_t low, std::uint32_t span) {
    for (int shift = 0; shift < 24; shift += 8) {
        const auto d = static_cast<std::uint8_t>((pixel >> shift) - (low >> shift));
        if (d > static_cast<std::uint8_t>(span >> shift)) return false;
    }
    return true;
}

template <class Lanes>
class BlockScan {
public:
    explicit BlockScan(ScanJob& job)
        : job_(job), lastX_(job.pictureWidth - job.width), pixels_(job.width * job.height) {}

    // The first match in scan order, found by the full pixel test alone.
    bool Find() {
        const std::int32_t lastY = job_.pictureHeight - job_.height;
        for (std::int32_t y = 0; y <= lastY; ++y) {
            const std::uint32_t* row = Row(y);
            for (std::int32_t x = 0; x <= lastX_;) {
                // Without a budget the template's first pixel must pass: skip straight to where it does.
                if (job_.budget == 0 && (x = NextNear(row, x)) > lastX_) break;
                if (lastX_ + 1 < Lanes::Count) {
                    if (MatchesAt(x, y)) return Found(x, y);
                    ++x;
                    continue;
                }
                // The last block of a row overlaps the one before; its lanes left of x were
                // answered already, and answered no.
                const std::int32_t block = x + Lanes::Count - 1 <= lastX_ ? x : lastX_ - Lanes::Count + 1;
                const int alive = Within(block, y) & ~((1 << (x - block)) - 1);
                if (alive) return Found(block + __builtin_ctz(static_cast<unsigned>(alive)), y);
                x = block + Lanes::Count;
            }
        }
        return false;
    }

    // The same answer for a budget of 1 to 254 with the green plane made: a pixel whose
    // green fails fails, so a position with more green misses than the budget has more
    // misses than the budget. That rules out nearly every position while testing one byte
    // per position and pixel, Lanes::ByteCount positions at once; the few left are then
    // put to the full test, in scan order.
    bool FindLenient() {
        const std::int32_t lastY = job_.pictureHeight - job_.height;
        if (lastX_ + 1 < Lanes::ByteCount) return Find();
        for (std::int32_t y = 0; y <= lastY; ++y) {
            for (std::int32_t x = 0; x <= lastX_;) {
                const std::int32_t block =
                    x + Lanes::ByteCount - 1 <= lastX_ ? x : lastX_ - Lanes::ByteCount + 1;
                std::uint32_t left = GreenWithin(block, y) & ~((std::uint32_t{1} << (x - block)) - 1);
                for (; left != 0; left &= left - 1) {
                    const std::int32_t at = block + __builtin_ctz(left);
                    if (MatchesAt(at, y)) return Found(at, y);
                }
                x = block + Lanes::ByteCount;
            }
        }
        return false;
    }

private:
    const std::uint32_t* Row(std::int32_t y) const {
        return job_.picture + static_cast<std::int64_t>(y) * job_.pictureWidth;
    }

    bool Found(std::int32_t x, std::int32_t y) {
        job_.foundX = x;
        job_.foundY = y;
        return true;
    }

    // The first x from `from` on (up to lastX_) whose pixel passes against the template's
    // first pixel; past lastX_ when none does.
    std::int32_t NextNear(const std::uint32_t* row, std::int32_t from) const {
        const std::uint32_t low = job_.low[0], span = job_.span[0];
        for (; from + Lanes::Count - 1 <= lastX_; from += Lanes::Count) {
            if (const int mask = Lanes::NearMask(row + from, low, span))
                return from + __builtin_ctz(static_cast<unsigned>(mask));
        }
        for (; from <= lastX_; ++from) {
            if (NearOne(row[from], low, span)) return from;
        }
        return from;
    }

    // Bit k set when position (x + k, y) stays within the budget. Lanes over the budget are
    // looked for from the first pixel at which any can be, then every second pixel: a look
    // costs about as much as a pixel, and stopping a little late changes nothing but the time.
    int Within(std::int32_t x, std::int32_t y) const {
        const std::uint32_t* base = Row(y) + x;
        typename Lanes::Counts hits = Lanes::Zero();
        const auto add = [&](std::int32_t k) {
            hits = Lanes::AddHits(hits, base + job_.offsets[k], job_.low[k], job_.span[k]);
        };
        std::int32_t k = 0;
        for (; k <= job_.budget; ++k) add(k);
        if (!Lanes::AtLeast(hits, k - job_.budget)) return 0;
        for (; k + 2 <= pixels_; k += 2) {
            add(k);
            add(k + 1);
            if (!Lanes::AtLeast(hits, k + 2 - job_.budget)) return 0;
        }
        if (k < pixels_) add(k);
        return Lanes::AtLeast(hits, pixels_ - job_.budget);
    }

    // Bit k set when position (x + k, y) has at most budget green misses; looks as Within does.
    std::uint32_t GreenWithin(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* base = job_.greenPlane + static_cast<std::int64_t>(y) * job_.pictureWidth + x;
        typename Lanes::Misses misses = Lanes::NoMisses();
        const auto add = [&](std::int32_t k) {
            misses = Lanes::AddMisses(misses, base + job_.offsets[k], job_.greenLow[k], job_.greenSpan[k]);
        };
        const auto over = static_cast<std::uint8_t>(job_.budget + 1);
        std::int32_t k = 0;
        for (; k <= job_.budget; ++k) add(k);
        if (Lanes::AllAtLeast(misses, over)) return 0;
        for (; k + 2 <= pixels_; k += 2) {
            add(k);
            add(k + 1);
            if (Lanes::AllAtLeast(misses, over)) return 0;
        }
        if (k < pixels_) add(k);
        return Lanes::AtMost(misses, static_cast<std::uint8_t>(job_.budget));
    }

    bool MatchesAt(std::int32_t x, std::int32_t y) const {
        std::int32_t misses = 0;
        const std::uint32_t* low = job_.low;
        const std::uint32_t* span = job_.span;
        for (std::int32_t j = 0; j < job_.height; ++j) {
            const std::uint32_t* p = Row(y + j) + x;
            for (std::int32_t i = 0; i < job_.width; ++i) {
                if (!NearOne(p[i], *low++, *span++) && ++misses > job_.budget) return false;
            }
        }
        return true;
    }

    ScanJob& job_;
    std::int32_t lastX_;
    std::int32_t pixels_;
};
