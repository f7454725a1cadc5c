#pragma once
#include <utility>

#include "game/Engine.h"
#include "game/GameScreen.h"
#include "game/LookInUse.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"

// One reading of one game: the screen model (what the window shows, read with one look) and the
// engine (what is decided, with its solver thread, which ends with it). A reading shares nothing
// with another: any number of them can run side by side, each over a desktop of its own or the
// same one.
struct GameReading {
    // Reads with the look given, the built-in look with none.
    GameReading(Desktop& desktop, EventLoop& loop, SharedLook look = nullptr)
        : screen(desktop, loop, std::move(look)) {}
    GameReading(const GameReading&) = delete;
    GameReading& operator=(const GameReading&) = delete;

    Engine engine;
    GameScreen screen;
};
