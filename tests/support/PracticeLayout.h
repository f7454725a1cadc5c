#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

// The practice game's description of where every picture and number sits on each
// screen (practice/layout.js), written from the game's tables and read here so that
// the tests' screens and expectations never come from the program under test.
// Rectangles are inclusive offsets from a screen's origin, the anchor's centre.

struct LayoutElement {
    std::array<int, 2> pictures{};
    Rect rect{};
    std::optional<Rect> secondRect;        // element 6's second place
    std::optional<Rect> pressAroundMatch;  // where a press lands, around the picture found
    // Element 9 only: its left-edge pictures, the area searched for them and the press around one.
    std::vector<int> edgePictures;
    std::optional<Rect> edgeRect;
    std::optional<Rect> edgePressAroundMatch;
};

struct LayoutNumber {
    int glyphSet = 0;
    std::vector<int> heights;
    Rect rect{};
    std::uint32_t ink = 0;    // 0x00RRGGBB
    std::uint32_t paper = 0;
};

struct LayoutPlayLook {
    Rect body{};   // around the origin
    int edge = 0;  // picture at the body's left edge, 0: none
    int fill = 0;  // picture fillLeft columns in, at the body's top, 0: none
    std::uint32_t orange = 0;
    std::uint32_t yellow = 0;
};

struct LayoutScreen {
    std::string name;
    Point origin{};  // on the practice page's canvas
    std::vector<int> anchors;
    std::vector<int> elements;
};

struct PracticeLayout {
    Size canvas{};
    std::map<int, LayoutElement> elements;
    std::map<std::string, LayoutNumber> numbers;  // "choice", "layout", "tokens", "score"
    Rect boardArea{}, boardPicture{}, markerArea{};
    int marker = 0;
    std::uint32_t markerColour = 0;
    // Five click points a layout: "2", "3", "4" and "other".
    std::map<std::string, std::array<Point, 5>> clickPoints;
    std::map<std::string, LayoutPlayLook> playLooks;  // "998", "997", "996", "hover"
    int playFillLeft = 0;
    Point playLabel{};  // left from the body's left edge, top from the origin
    std::uint32_t playLabelColour = 0;
    std::map<int, LayoutScreen> screens;  // by ScreenKind

    const LayoutElement& Element(int element) const { return elements.at(element); }
    const LayoutNumber& Number(const std::string& name) const { return numbers.at(name); }
    // The click points of a layout number: its own row for 2, 3 and 4, the other row for any other.
    const std::array<Point, 5>& ClickPointsOf(std::int32_t layoutNumber) const;
};

// Read once from practice/layout.js; a missing or malformed file ends the test program.
const PracticeLayout& Layout();
