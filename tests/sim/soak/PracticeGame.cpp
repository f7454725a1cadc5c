#include "PracticeGame.h"

#include <cstdlib>

#include "fixtures/PracticeLayout.h"
#include "platform/Resources.h"

namespace {
// The page's canvas inside the browser's window, below its bar.
constexpr Point CanvasInWindow{10, 70};
constexpr Size WindowSize{1100, 760};

const std::vector<std::string> Rounds{"markers", "points:2", "points:3", "points:4", "points:other", "mark"};
// The text before the colon chooses the kind of screen, the text after it the element to press. A
// trailing "b" means the element's second position.
const std::vector<std::string> BetweenSteps{"bonus:8",  "bonus:5",  "question:7", "question:6", "question:6b",
                                            "dialog:3", "dialog:4", "dialog:6",   "dialog:6b",  "next"};
const std::vector<PlayLook> Edges{PlayLook::Edge998, PlayLook::Edge997, PlayLook::Edge996};

Rect At(Point origin, const Rect& r) {
    return {origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
}

// Ask for the second position only of an element that has a secondRect, since it is dereferenced
// unchecked.
Rect ElementArea(int element, Point origin, bool second) {
    const LayoutElement& e = Layout().Element(element);
    return At(origin, second ? *e.secondRect : e.rect);
}

// The whole Play button answers: its body in every look and every rectangle a player may be sent to press.
std::vector<Rect> PlayAreas(Point origin) {
    const LayoutElement& e = Layout().Element(9);
    std::vector<Rect> areas{At(origin, *e.edgePressAroundMatch)};
    for (const auto& [name, look] : Layout().playLooks) {
        const Rect body = At(origin, look.body);
        areas.push_back(body);
        if (look.fill) {
            const Bitmap fill = LoadResourceBitmap(look.fill);
            // pressAroundMatch is measured from the centre of the fill picture, so the picture is
            // loaded for its size. Its left edge lies playFillLeft inside the body and its top is
            // level with the body's.
            const Point centre{body.left + Layout().playFillLeft + fill.width / 2,
                               body.top + fill.height / 2};
            areas.push_back(At(centre, *e.pressAroundMatch));
        }
    }
    return areas;
}
}  // namespace

// StartGame runs while window is still NoWindow, so Show draws nothing; it only sets screen_, from
// which the window is then made. The click handler keeps this pointer, so the object must stay in
// place while clicks can arrive.
PracticeGame::PracticeGame(SimDesktop& desktop, std::uint32_t seed, Point topLeft)
    : desktop_(desktop), random_(seed) {
    StartGame();
    GameWindowSpec spec;
    spec.topLeft = topLeft;
    window = AddGameWindow(desktop_, ComposeGameScreen(screen_.spec), spec);
    desktop_.SetClickHandler(window, [this](Point p, MouseButton) { OnClick(p); });
}

// Needs low <= high, so Pick must not get an empty list. Each call advances the shared generator:
// adding, dropping or reordering a draw changes the games a seed gives.
int PracticeGame::Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

Point PracticeGame::Origin(ScreenKind kind) const {
    const Point o = Layout().screens.at(ToNumber(kind)).origin;
    return {CanvasInWindow.x + o.x, CanvasInWindow.y + o.y};
}

// A game: an intro screen or none, two to four rounds with the screens between them dealt out
// after the rounds in turn (a dialog on the board first), and the end-of-game screen.
void PracticeGame::StartGame() {
    score_ = 0;
    tokens_ = 0;
    queue_.clear();
    const int intro = Random(0, 2);
    if (intro == 1) queue_.push_back(Intro(ScreenKind::Start));
    if (intro == 2) queue_.push_back(Intro(ScreenKind::Next));
    const int rounds = Random(2, 4);
    std::vector<std::vector<std::string>> after(static_cast<std::size_t>(rounds));
    std::vector<std::string> plan;
    for (int i = 0; i < rounds; ++i) {
        plan.push_back(Pick(Rounds));
        if (Random(0, 2) > 0) after[static_cast<std::size_t>(i)].push_back(Pick(BetweenSteps));
    }
    for (int i = 0; i < rounds; ++i) {
        queue_.push_back(Board(plan[static_cast<std::size_t>(i)]));
        for (const bool dialogs : {true, false}) {
            for (const std::string& step : after[static_cast<std::size_t>(i)]) {
                if ((step.rfind("dialog", 0) == 0) == dialogs) queue_.push_back(BetweenRounds(step));
            }
        }
    }
    queue_.push_back(EndOfGame());
    NextScreen();
}

PracticeGame::Screen PracticeGame::Board(const std::string& round) {
    Screen s;
    s.spec.kind = ScreenKind::Board;
    s.spec.origin = Origin(ScreenKind::Board);
    s.spec.window = WindowSize;
    s.spec.anchorPicture = Random(0, 3);
    s.spec.layoutHeight = Pick(Layout().Number("layout").heights);
    const Point o = s.spec.origin;
    if (round == "markers") {
        s.mode = Mode::Markers;
        s.spec.layoutNumber = Random(1, 5);
        const Rect area = At(o, Layout().markerArea);
        const int count = Random(1, 3);
        while (static_cast<int>(s.spec.markers.size()) < count) {
            const Point p{Random(area.left + 12, area.right - 12), Random(area.top + 12, area.bottom - 12)};
            bool apart = true;
            for (const Point m : s.spec.markers)
                apart = apart && (std::abs(m.x - p.x) > 30 || std::abs(m.y - p.y) > 30);
            if (apart) s.spec.markers.push_back(p);
        }
        s.points = 100;
        s.tokens = 3;
    } else if (round.rfind("points:", 0) == 0) {
        s.mode = Mode::Stone;
        const std::string row = round.substr(7);
        s.spec.layoutNumber = row == "other" ? (Random(0, 1) ? 5 : 1) : std::stoi(row);
        s.spec.choiceNumber = Random(1, 5);
        const Point stone = Layout().clickPoints.at(row)[static_cast<std::size_t>(s.spec.choiceNumber - 1)];
        s.goal = {o.x + stone.x, o.y + stone.y};
        s.points = 250;
        s.tokens = 4;
    } else {
        s.button = 10;
        s.spec.elements[10] = Random(0, 1) ? Shows::Second : Shows::First;
        s.targets = {ElementArea(10, o, false)};
        s.points = 120;
        s.tokens = 2;
    }
    return s;
}

PracticeGame::Screen PracticeGame::BetweenRounds(const std::string& step) {
    const std::string what = step.substr(0, step.find(':'));
    const std::string which = step.find(':') == std::string::npos ? "" : step.substr(step.find(':') + 1);
    if (what == "next") return Intro(ScreenKind::Next);
    Screen s;
    s.spec.kind = what == "bonus"      ? ScreenKind::Bonus
                  : what == "question" ? ScreenKind::Question
                                       : ScreenKind::Board;
    s.spec.origin = Origin(s.spec.kind);
    s.spec.window = WindowSize;
    s.spec.anchorPicture =
        Random(0, static_cast<int>(Layout().screens.at(ToNumber(s.spec.kind)).anchors.size()) - 1);
    s.button = std::stoi(which);
    const bool second = which == "6b";
    s.spec.yesAtSecondPosition = second;
    s.spec.elements[static_cast<std::size_t>(s.button)] = Random(0, 1) ? Shows::Second : Shows::First;
    s.targets = {ElementArea(s.button, s.spec.origin, second)};
    if (s.button == 8) {
        s.points = 200;
        s.tokens = 5;
    }
    return s;
}

PracticeGame::Screen PracticeGame::Intro(ScreenKind kind) {
    Screen s;
    s.spec.kind = kind;
    s.spec.origin = Origin(kind);
    s.spec.window = WindowSize;
    s.spec.anchorPicture = Random(0, 1);
    s.button = kind == ScreenKind::Start ? 0 : 1;
    s.targets = {kind == ScreenKind::Start ? At(s.spec.origin, *Layout().Element(0).pressAroundMatch)
                                           : ElementArea(1, s.spec.origin, false)};
    return s;
}

PracticeGame::Screen PracticeGame::EndOfGame() {
    Screen s;
    s.spec.kind = ScreenKind::EndOfGame;
    s.spec.origin = Origin(ScreenKind::EndOfGame);
    s.spec.window = WindowSize;
    s.spec.play = Pick(Edges);
    s.spec.tokensHeight = Pick(Layout().Number("tokens").heights);
    s.button = 9;
    s.targets = PlayAreas(s.spec.origin);
    return s;
}

void PracticeGame::NextScreen() {
    screen_ = queue_.front();
    queue_.erase(queue_.begin());
    if (screen_.spec.kind == ScreenKind::EndOfGame) {
        screen_.spec.score = score_;
        screen_.spec.tokens = tokens_;
        ++ended;
        best = std::max(best, score_);
    }
    Show();
}

void PracticeGame::Show() {
    if (window != NoWindow) ShowGameScreen(desktop_, window, ComposeGameScreen(screen_.spec));
}

void PracticeGame::Won(int points, int tokens) {
    // Add first, then move on: if the next screen is the end of the game, NextScreen copies the
    // totals at once.
    score_ += points;
    tokens_ += tokens;
    NextScreen();
}

void PracticeGame::OnClick(Point p) {
    ++clicks;
    switch (screen_.mode) {
    case Mode::Markers: {
        std::vector<Point>& markers = screen_.spec.markers;
        for (auto m = markers.begin(); m != markers.end(); ++m) {
            if (std::abs(p.x - m->x) <= 5 && std::abs(p.y - m->y) <= 4) {
                // Erasing invalidates the iterator, so both paths below return without going on
                // with the loop.
                markers.erase(m);
                score_ += 50;
                if (markers.empty()) return Won(screen_.points, screen_.tokens);
                return Show();
            }
        }
        ++misses;
        return;
    }
    case Mode::Stone: {
        const int dx = p.x - screen_.goal.x, dy = p.y - screen_.goal.y;
        // Squared distance against a radius of 10, edge included: an offset of (6, 8) gives 100
        // and hits, (7, 8) gives 113 and misses.
        if (dx * dx + dy * dy > 100) {
            ++misses;
            return;
        }
        return Won(screen_.points, screen_.tokens);
    }
    case Mode::Button:
        for (const Rect& r : screen_.targets) {
            if (InclusiveContains(r, p)) {
                // StartGame and Won both replace screen_, and with it the targets being looped
                // over, so return at once. That also makes a click where areas overlap count once.
                if (screen_.button == 9) return StartGame();
                return Won(screen_.points, screen_.tokens);
            }
        }
        ++misses;
        return;
    }
}
