#pragma once
#include <vector>

#include "fixtures/GameScreens.h"
#include "game/Board.h"
#include "game/GameScreen.h"
#include "game/ScreenState.h"
#include "unit/discovery/SimSession.h"

// A GameScreen of its own on the simulated desktop.
class ScreenSession : public SimSession {
protected:
    WindowId Show(const GameScreenSpec& spec) {
        window = AddGameWindow(desktop, ComposeGameScreen(spec));
        return window;
    }
    void Replace(const GameScreenSpec& spec) { ShowGameScreen(desktop, window, ComposeGameScreen(spec)); }

    // Builds signatures until the game is found (the locator sweeps the window in
    // at most six calls); answers the last one. screen.sight.tolerance is 0 after each.
    ScreenSignature BuildUntilFound() {
        ScreenSignature signature;
        for (int i = 0; i < 6; ++i) {
            signature = Build();
            if (screen.IsLocated()) break;
        }
        return signature;
    }
    ScreenSignature Build() {
        const ScreenSignature signature = screen.BuildSignature();
        EXPECT_EQ(screen.sight.tolerance, 0);
        EXPECT_EQ(signature.size(), ScreenElementCount);
        return signature;
    }

    GameScreen screen{desktop, loop};
    WindowId window = NoWindow;
};

inline GameScreenSpec ScreenOf(ScreenKind kind, Point origin = {300, 300}) {
    GameScreenSpec spec;
    spec.kind = kind;
    spec.origin = origin;
    return spec;
}

// A signature with 'X' at the given positions.
inline ScreenSignature SignatureWith(const std::vector<std::size_t>& found) {
    ScreenSignature s = BlankSignature;
    for (std::size_t i : found) s[i] = 'X';
    return s;
}
