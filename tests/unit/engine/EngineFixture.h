#pragma once
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/Board.h"
#include "game/BoardReading.h"
#include "game/Engine.h"

// The solver thread runs for real; the test waits for its hand-back.
inline void WaitForSolver(const Engine& engine) {
    while (engine.Busy()) std::this_thread::yield();
}

constexpr Point TestOrigin{300, 200};

inline mainType BoardRecord(std::int32_t layout, std::int32_t choice, std::vector<Point> markers = {}) {
    mainType record;
    record.layoutNumber = layout;
    record.choiceNumber = choice;
    AddClickPoints(record, layout, TestOrigin);
    record.markerPoints = std::move(markers);
    return record;
}

inline std::string SignatureWith(std::initializer_list<int> found) {
    std::string signature(14, '.');
    for (int i : found) signature[static_cast<std::size_t>(i)] = 'X';
    return signature;
}

// An engine and the board reading each tick hands it.
class EngineTest : public ::testing::Test {
protected:
    void WaitForSolver() { ::WaitForSolver(engine); }

    Engine engine;
    std::vector<mainType> CurrentReading;
};
