#include "app/analyse/LookCheck.h"

#include <algorithm>
#include <set>

#include "app/analyse/Analyse.h"
#include "game/LookInUse.h"
#include "game/LookPictures.h"
#include "game/TextRecog.h"

namespace {
constexpr std::int32_t MenuElement = 5;
constexpr std::int32_t BonusCardElement = 8;

std::string PointText(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

bool Found(const AnalyseResult& r, std::int32_t element) {
    return std::any_of(r.elementRects.begin(), r.elementRects.end(),
                       [&](const auto& found) { return found.first == element; });
}

std::string ReadNumber(const AnalyseResult& r, const std::string& name) {
    std::optional<std::int32_t> value;
    if (r.reading && name == "choice") value = r.reading->choiceNumber;
    if (r.reading && name == "layout") value = r.reading->layoutNumber;
    if (name == "score") value = r.score;
    if (name == "tokens") value = r.tokens;
    return value ? std::to_string(*value) : std::string("nothing");
}
}  // namespace

bool LookCheck::AllRight() const {
    return std::all_of(lines.begin(), lines.end(), [](const CheckLine& l) { return l.right; });
}

LookCheck CheckTaughtScreen(const TaughtScreen& screen, const Look& look) {
    LookCheck check;
    check.result = AnalysePicture(screen.window, MakeLookInUse(look));
    const AnalyseResult& r = check.result;
    const std::string kindRead = r.located ? ScreenName(r.screenKind) : "not located";
    check.lines.push_back({std::string("screen ") + ScreenName(screen.screenKind), kindRead,
                           r.located && r.screenKind == screen.screenKind});
    check.lines.push_back({"anchor at " + PointText(screen.origin),
                           r.located ? PointText(r.origin) : "nothing",
                           r.located && r.origin == screen.origin});

    std::set<std::int32_t> elements;
    for (const auto& [id, place] : screen.places) {
        const LookPicture* picture = FindLookPicture(id);
        if (picture && picture->element >= 0) elements.insert(picture->element);
    }
    for (const std::int32_t element : elements) {
        // Menu is looked for only while the bonus card does not show.
        if (element == MenuElement && Found(r, BonusCardElement)) {
            check.lines.push_back({"element 5", "not looked for while the bonus card shows", true});
            continue;
        }
        const bool found = Found(r, element);
        check.lines.push_back({"element " + std::to_string(element), found ? "found" : "not found", found});
    }
    for (const auto& [name, digits] : screen.numbers) {
        const std::string read = ReadNumber(r, name);
        check.lines.push_back(
            {"the " + name + " " + digits, read, read == std::to_string(TextRecog::ParseNumber(digits))});
    }
    return check;
}

std::string CheckText(const LookCheck& check) {
    std::string text;
    for (const CheckLine& l : check.lines)
        text += (l.right ? "right  " : "WRONG  ") + l.said + ": " + l.read + "\n";
    return text;
}
