/*
 * Reads layout.js from the practice folder and hands it out as C++ structures through Layout().
 * Load cuts the JSON object out of the script's text, and Parse goes through it section by section
 * with small converters that check the length of arrays. A failed check ends the process through
 * Fail, so a caller never sees a layout that broke one. Values that are not checked fall back to
 * Qt's defaults, such as 0 for a number.
 */
#include "support/PracticeLayout.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "practice/layout.js: %s\n", what.c_str());
    std::abort();
}

Rect RectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 4) Fail("a rectangle is not four numbers");
    return {a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()};
}

// Only a missing key counts as absent; a key that is present but malformed still ends in Fail.
std::optional<Rect> OptionalRect(const QJsonObject& o, const char* key) {
    return o.contains(key) ? std::optional<Rect>(RectOf(o[key])) : std::nullopt;
}

Point PointOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 2) Fail("a point is not two numbers");
    return {a[0].toInt(), a[1].toInt()};
}

std::uint32_t ColourOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 3) Fail("a colour is not three numbers");
    // Packs red, green and blue from high to low: 18, 52, 86 becomes 0x123456. Each value must be
    // 0 to 255, or it would run into its neighbour's bits.
    return (static_cast<std::uint32_t>(a[0].toInt()) << 16) | (static_cast<std::uint32_t>(a[1].toInt()) << 8) |
           static_cast<std::uint32_t>(a[2].toInt());
}

std::vector<int> IntsOf(const QJsonValue& v) {
    std::vector<int> out;
    for (const QJsonValue& x : v.toArray()) out.push_back(x.toInt());
    return out;
}

PracticeLayout Parse(const QJsonObject& root) {
    PracticeLayout layout;
    const QJsonArray canvas = root["canvas"].toArray();
    layout.canvas = {canvas[0].toInt(), canvas[1].toInt()};

    const QJsonObject elements = root["elements"].toObject();
    for (auto it = elements.begin(); it != elements.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        LayoutElement e;
        const std::vector<int> pictures = IntsOf(o["pictures"]);
        if (pictures.size() != 2) Fail("an element has not two pictures");
        e.pictures = {pictures[0], pictures[1]};
        e.rect = RectOf(o["rect"]);
        e.secondRect = OptionalRect(o, "secondRect");
        e.pressAroundMatch = OptionalRect(o, "pressAroundMatch");
        // A missing list becomes an empty one.
        e.edgePictures = IntsOf(o["edgePictures"]);
        e.edgeRect = OptionalRect(o, "edgeRect");
        e.edgePressAroundMatch = OptionalRect(o, "edgePressAroundMatch");
        // JSON keys are text, so "6" is turned into 6 here. A key that is not a number would
        // become 0 and share that place with element 0.
        layout.elements[it.key().toInt()] = e;
    }

    const QJsonObject numbers = root["numbers"].toObject();
    for (auto it = numbers.begin(); it != numbers.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        // The values are matched to the members by position, so their order here must follow the
        // declaration.
        layout.numbers[it.key().toStdString()] = {o["glyphSet"].toInt(), IntsOf(o["heights"]), RectOf(o["rect"]),
                                                  ColourOf(o["ink"]), ColourOf(o["paper"])};
    }

    const QJsonObject board = root["board"].toObject();
    layout.boardArea = RectOf(board["area"]);
    layout.boardPicture = RectOf(board["picture"]);
    layout.markerArea = RectOf(board["markerArea"]);
    layout.marker = board["marker"].toInt();
    layout.markerColour = ColourOf(board["markerColour"]);
    const QJsonObject points = board["clickPoints"].toObject();
    for (auto it = points.begin(); it != points.end(); ++it) {
        const QJsonArray row = it.value().toArray();
        if (row.size() != 5) Fail("a layout has not five click points");
        std::array<Point, 5> five{};
        for (int i = 0; i < 5; ++i) five[static_cast<std::size_t>(i)] = PointOf(row[i]);
        // The keys stay text because ClickPointsOf looks them up by name, "other" included.
        layout.clickPoints[it.key().toStdString()] = five;
    }

    const QJsonObject play = root["playButton"].toObject();
    const QJsonObject looks = play["looks"].toObject();
    for (auto it = looks.begin(); it != looks.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        // A missing "edge" or "fill" becomes 0, which the screen composer reads as no such
        // picture.
        layout.playLooks[it.key().toStdString()] = {RectOf(o["body"]), o["edge"].toInt(), o["fill"].toInt(),
                                                    ColourOf(o["orange"]), ColourOf(o["yellow"])};
    }
    layout.playFillLeft = play["fillLeft"].toInt();
    const QJsonObject label = play["label"].toObject();
    layout.playLabel = {label["left"].toInt(), label["top"].toInt()};
    layout.playLabelColour = ColourOf(label["colour"]);

    const QJsonObject screens = root["screens"].toObject();
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        layout.screens[it.key().toInt()] = {o["name"].toString().toStdString(), PointOf(o["origin"]),
                                            IntsOf(o["anchors"]), IntsOf(o["elements"])};
    }
    return layout;
}

PracticeLayout Load() {
    std::ifstream in(ZEN_PRACTICE_DIR "/layout.js");
    if (!in) Fail("cannot be read from " ZEN_PRACTICE_DIR);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // Keeps the text from the first opening brace to the last closing one, so `x = {"a": 1};`
    // leaves `{"a": 1}`. The script must therefore have no braces outside the object, and the
    // object itself must be strict JSON, with quoted keys and no comments.
    const auto first = all.find('{');
    const auto last = all.rfind('}');
    if (first == std::string::npos || last == std::string::npos || last < first) Fail("holds no object");
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(all.substr(first, last - first + 1)), &error);
    if (document.isNull()) Fail(error.errorString().toStdString());
    return Parse(document.object());
}

}  // namespace

const std::array<Point, 5>& PracticeLayout::ClickPointsOf(std::int32_t layoutNumber) const {
    // Layouts 2, 3 and 4 have rows of their own, and any other number, negative ones too, uses the
    // common row: 3 gives "3", 7 gives "other". `at` throws if the row is missing.
    const std::string row = layoutNumber == 2 || layoutNumber == 3 || layoutNumber == 4
                                ? std::to_string(layoutNumber)
                                : "other";
    return clickPoints.at(row);
}

const PracticeLayout& Layout() {
    // Loaded on the first call and kept until the program ends, so references into it stay valid;
    // the language makes this first call safe between threads.
    static const PracticeLayout layout = Load();
    return layout;
}
