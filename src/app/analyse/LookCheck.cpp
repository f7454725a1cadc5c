#include "app/analyse/LookCheck.h"

#include <algorithm>
#include <set>

#include "app/analyse/Analyse.h"
#include "game/LookInUse.h"
#include "game/LookPictures.h"
#include "game/TextRecog.h"

namespace {
std::string PointText(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

bool Found(const AnalyseResult& r, ScreenElement element) {
    return std::any_of(r.elementRects.begin(), r.elementRects.end(),
                       [&](const auto& found) { return found.first == element; });
}

// A name other than these four reads as "nothing", as does a choice or layout when the picture
// gave no reading.
std::string ReadNumber(const AnalyseResult& r, const std::string& name) {
    std::optional<std::int32_t> value;
    if (r.reading && name == "choice") value = r.reading->choiceNumber;
    if (r.reading && name == "layout") value = r.reading->layoutNumber;
    if (name == "score") value = r.score;
    if (name == "tokens") value = r.tokens;
    return value ? std::to_string(*value) : std::string("nothing");
}
}  // namespace

// True for an empty list too, though CheckTaughtScreen puts in at least the screen and anchor
// lines.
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

    std::set<ScreenElement> elements;
    for (const auto& [id, place] : screen.places) {
        const LookPicture* picture = FindLookPicture(id);
        if (picture && picture->element) elements.insert(*picture->element);
    }
    for (const ScreenElement element : elements) {
        const std::string name = "element " + std::to_string(Index(element));
        // Menu is looked for only while the bonus card does not show.
        if (element == ScreenElement::Menu && Found(r, ScreenElement::BonusCard)) {
            check.lines.push_back({name, "not looked for while the bonus card shows", true});
            continue;
        }
        const bool found = Found(r, element);
        check.lines.push_back({name, found ? "found" : "not found", found});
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
