#pragma once
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"

// What one tick of the cycle read and decided, for the trace.
struct TickRecord {
    int timerId = 0;
    std::optional<std::string> signature;
    std::optional<std::vector<std::int32_t>> actions;
    // The device scale the game window is read at: 1 where its pixels are the layout's own.
    double scale = 1.0;
};

struct GameRead {
    bool counted = false;  // counted as a game (not the Play button in the window's left third)
    std::int32_t score = 0;
    std::int32_t tokens = 0;
    std::int32_t games = 0;
    std::int32_t hiScore = 0;
};

// The --trace file: one JSON object per line, appended and flushed line by line
// so that a reader sees every tick as it happens.
class TraceLog {
public:
    // Opens `path` for appending; check IsOpen.
    explicit TraceLog(const std::string& path);
    bool IsOpen() const { return out_.is_open() && out_.good(); }

    void Tick(std::uint32_t tickCount, const TickRecord& record, const std::string& status);
    void Click(std::uint32_t tickCount, Point screen, MouseButton button);
    // An end-of-game screen read for the statistics: what was read, and the totals after it.
    void Game(std::uint32_t tickCount, const GameRead& read);

private:
    void Line(const std::string& json);
    std::ofstream out_;
};

std::string TickJson(std::uint32_t tickCount, const TickRecord& record, const std::string& status);
std::string ClickJson(std::uint32_t tickCount, Point screen, MouseButton button);
std::string GameJson(std::uint32_t tickCount, const GameRead& read);
