#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "game/Board.h"
#include "game/ScreenSignature.h"
#include "platform/Geometry.h"

// Ordered action codes: 0 to 12 press that screen element, 13 presses the TargetPoint.
using ActionList = std::vector<std::int32_t>;
constexpr std::int32_t PressTargetCode = 13;
// The code that presses a screen element: its number.
constexpr std::int32_t PressCodeOf(ScreenElement element) { return static_cast<std::int32_t>(element); }

// A point held as one 64-bit atomic value, so that both coordinates are always
// read and written together across threads.
class AtomicPoint {
public:
    explicit AtomicPoint(Point p) : bits_(Pack(p)) {}
    Point Load() const;
    void Store(Point p);

private:
    static std::uint64_t Pack(Point p);
    std::atomic<std::uint64_t> bits_;
};

bool TargetValid(Point p);

// Turns each tick's reading into what to do next. One per reading: it owns its decision state
// and its solver thread, which ends with it.
class Engine {
public:
    Engine();
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // `reading` is the board as this tick read it (no record off the board screen).
    ActionList Decide(const std::string& signature, const std::vector<mainType>& reading);
    void ResetTarget();
    // The decision state back to how a reading starts, once the solver thread has ended.
    void Reset();
    bool Busy() const { return SolverBusy.load(std::memory_order_acquire); }
    bool ReadingsDiffer(const std::vector<mainType>& a, const std::vector<mainType>& b) const;
    // The solver's computation: the point chosen from SolverInput, or (-1, -1).
    Point PickTarget() const;
    // The solver thread's entry.
    static int SolverThread(Engine* engine);

    // Where to press on the board (window coordinates); valid when both coordinates are 0 or
    // more. Written by the user-interface thread and by the solver thread.
    AtomicPoint TargetPoint{Point{-1, -1}};
    // Set while the solver thread runs. Cleared with release, read with acquire: whoever sees
    // it clear also sees the TargetPoint the thread published and may write SolverInput again.
    std::atomic<bool> SolverBusy{false};
    // Copy of the reading taken by each decision while the solver is idle; the solver thread
    // reads it while SolverBusy is set.
    std::vector<mainType> SolverInput;
    // SolverInput as it was when the solver was last started.
    std::vector<mainType> SolverSnapshot;
    std::string LastSignature;
    std::string SolverSignature;
    // Set by the options dialog's OK; consumed by the next Decide.
    bool SettingsChanged = false;

private:
    void StartSolver();
    void JoinSolver();

    // The latest solver thread, kept joinable and joined before the next one starts and when
    // the engine goes, so that no solver thread outlives the data it reads. A thread that has
    // cleared SolverBusy has only its return left, so these joins do not wait in practice.
    std::thread solver_;
};
