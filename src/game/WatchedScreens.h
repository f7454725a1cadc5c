#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// The screens of the game window seen while the player plays, each distinct picture once, with where
// the pointer rested on it (window coordinates), each place once, for as long as it showed: a player
// points at the button they are about to press. A picture is kept as
// the blocks in which it differs from the nearest whole picture kept before it, so that a game of
// many screens alike costs little more than one.
class ScreenCollector {
public:
    // Side of the square blocks the pictures are compared by.
    static constexpr std::int32_t Block = 16;
    // Kept at most; a player who plays longer has shown every screen long before.
    static constexpr std::size_t MostScreens = 600;

    enum class Offered { Kept, Seen, Full };
    Offered Offer(const Bitmap& window, std::optional<Point> pointer);

    std::size_t Count() const { return screens_.size(); }
    Bitmap Screen(std::size_t index) const;
    // Where the pointer was when the screen was first seen; none when it was off the window.
    std::optional<Point> Pointer(std::size_t index) const {
        const Kept& kept = screens_.at(index);
        return kept.pointers.empty() ? std::nullopt : std::optional<Point>(kept.pointers.front());
    }
    // Every place the pointer rested on the window while the screen showed, first seen first.
    const std::vector<Point>& Pointers(std::size_t index) const { return screens_.at(index).pointers; }
    // Places kept for one screen at most.
    static constexpr std::size_t MostPointers = 32;
    Size ScreenSize(std::size_t index) const;
    void Clear();

    // The kept screens in groups of alike ones, each in the order kept, the groups in the order of
    // their first screens. Screens are alike when what tells them apart is small beside what they
    // show over the page behind the game: the same board with other markers or numbers, the same
    // dialog with another button, but not two dialogs each on its own.
    std::vector<std::vector<std::size_t>> Groups() const;
    // The same for some of the screens only (indices ascending).
    std::vector<std::vector<std::size_t>> GroupsOf(const std::vector<std::size_t>& among) const;

private:
    struct Whole {
        Bitmap picture;
        std::vector<std::uint64_t> blocks;
    };
    struct Kept {
        std::size_t whole = 0;
        // The blocks unlike the whole picture's, by index, with their pixels.
        std::vector<std::pair<std::size_t, std::vector<std::uint32_t>>> changed;
        std::vector<std::uint64_t> blocks;
        std::vector<Point> pointers;
    };

    std::vector<Whole> wholes_;
    std::vector<Kept> screens_;
    // Every picture kept, as one hash of its size and blocks, and which it is.
    std::unordered_map<std::uint64_t, std::size_t> seen_;
};
