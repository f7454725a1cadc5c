#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fixtures/GameScreens.h"
#include "platform/sim/SimDesktop.h"

// The practice game's rules (practice/game.js) in a browser-like window of the simulated
// desktop, its screens composed from our pictures at the places practice/layout.js gives:
// games of a few board rounds (markers to collect, the stone the red card names, the blue
// mark) with the other screens between them and the end-of-game screen with its Play button
// last. A click anywhere but where the screen asks for one is a miss, counted as the page
// counts it. One seed gives the same games.
class PracticeGame {
public:
    PracticeGame(SimDesktop& desktop, std::uint32_t seed, Point topLeft);

    WindowId window = NoWindow;
    int ended = 0;   // end-of-game screens shown
    int best = 0;    // the highest score they showed
    int misses = 0;  // clicks where none was asked for
    int clicks = 0;

private:
    enum class Mode { Markers, Stone, Button };
    struct Screen {
        GameScreenSpec spec;
        Mode mode = Mode::Button;
        std::vector<Rect> targets;  // window coordinates, inclusive: where a Button screen is pressed
        Point goal{};               // the stone to click (Stone)
        int button = -1;            // the element pressed (Button)
        int points = 0;             // the score and tokens won by finishing the screen
        int tokens = 0;
    };

    void StartGame();
    void NextScreen();
    void Show();
    void OnClick(Point windowPoint);
    void Won(int points, int tokens);

    Screen Board(const std::string& round);
    Screen BetweenRounds(const std::string& step);
    Screen Intro(ScreenKind kind);
    Screen EndOfGame();
    Point Origin(ScreenKind kind) const;
    int Random(int low, int high);  // low to high, both included
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(Random(0, static_cast<int>(from.size()) - 1))];
    }

    SimDesktop& desktop_;
    std::mt19937 random_;
    std::vector<Screen> queue_;
    Screen screen_;
    int score_ = 0;
    int tokens_ = 0;
};
