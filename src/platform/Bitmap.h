#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// Where a picture's pixel block can come from besides the heap: a giver such as the
// screen capture, whose blocks the X server writes into directly.
class PixelStore {
public:
    virtual ~PixelStore() = default;
    // A block of `count` pixels, or null when there is none to give.
    virtual std::uint32_t* Allocate(std::size_t count) = 0;
    virtual void Release(std::uint32_t* block, std::size_t count) noexcept = 0;
};

// The allocator of a picture's pixels: the heap, or the blocks of a PixelStore. A
// copied picture gets its block from the heap; a moved or swapped one takes its block
// along, and a block goes back to where it came from when its picture lets go of it.
template <class T>
class PixelAllocator {
public:
    static_assert(std::is_same_v<T, std::uint32_t>, "pixels are 32-bit");
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    PixelAllocator() noexcept = default;
    explicit PixelAllocator(std::shared_ptr<PixelStore> store) noexcept : store_(std::move(store)) {}

    T* allocate(std::size_t count) {
        if (!store_) return std::allocator<T>().allocate(count);
        T* block = store_->Allocate(count);
        if (!block) throw std::bad_alloc();
        return block;
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (store_) {
            store_->Release(block, count);
        } else {
            std::allocator<T>().deallocate(block, count);
        }
    }
    PixelAllocator select_on_container_copy_construction() const noexcept { return {}; }
    const std::shared_ptr<PixelStore>& Store() const noexcept { return store_; }
    friend bool operator==(const PixelAllocator& a, const PixelAllocator& b) noexcept {
        return a.store_ == b.store_;
    }

private:
    std::shared_ptr<PixelStore> store_;
};

using PixelBlock = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

// The platform's picture: an owned block of 32-bit pixels, top-down, each
// 0x00RRGGBB. A default-constructed Bitmap is "no bitmap".
// bitsPerPixel is the depth the picture claims to have on its display: 32 or 24
// on every ordinary desktop; 1, 4 or 8 only for a paletted display, where the
// imaging code reduces the pixels to a colour table.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 32;
    PixelBlock pixels;

    Bitmap() = default;
    Bitmap(std::int32_t w, std::int32_t h, std::uint32_t fill = 0)
        : width(w > 0 ? w : 0),
          height(h > 0 ? h : 0),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    // Makes this a w × h picture without giving up its pixel block: a block big
    // enough is reused as it is, so the pixels are then stale until written.
    void SetSize(std::int32_t w, std::int32_t h) {
        w = w > 0 ? w : 0;
        h = h > 0 ? h : 0;
        pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        width = w;
        height = h;
    }

    bool IsNull() const { return width <= 0 || height <= 0; }
    explicit operator bool() const { return !IsNull(); }

    bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    void Set(std::int32_t x, std::int32_t y, std::uint32_t v) {
        pixels[static_cast<std::size_t>(y) * width + x] = v;
    }
    std::uint32_t* Row(std::int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(std::int32_t y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width;
    }
};

constexpr std::uint32_t Rgb32(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}
constexpr std::uint8_t Red32(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 16); }
constexpr std::uint8_t Green32(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 8); }
constexpr std::uint8_t Blue32(std::uint32_t p) { return static_cast<std::uint8_t>(p); }
