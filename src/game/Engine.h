#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Board.h"
#include "platform/Geometry.h"

// Ordered action codes: 0 to 12 press that screen element, 13 presses the TargetPoint.
using ActionList = std::vector<std::int32_t>;
constexpr std::int32_t PressTargetCode = 13;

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

// Where to press on the board (window coordinates); valid when both coordinates are 0 or more.
// Written by the user-interface thread and by the solver thread.
extern AtomicPoint TargetPoint;
// Set while a solver thread runs. Cleared with release, read with acquire: whoever sees
// it clear also sees the TargetPoint the thread published and may write SolverInput again.
extern std::atomic<bool> SolverBusy;
extern std::string LastSignature;
extern std::string SolverSignature;
// Set by the options dialog's OK; consumed by the next Decide.
extern bool SettingsChanged;

bool TargetValid(Point p);

// The readings and the decision state back to how the program starts, once no
// solver thread is reading them any more.
void ResetDecisionState();

// Turns this tick's reading into what to do next. One per main window; the state is process-wide.
class Engine {
public:
    Engine();
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ActionList Decide(const std::string& signature);
    void ResetTarget();
    bool ReadingsDiffer(const std::vector<mainType>& a, const std::vector<mainType>& b) const;
    // The solver's computation: the point chosen from SolverInput, or (-1, -1).
    Point PickTarget() const;
    // The solver thread's entry.
    static int SolverThread(Engine* engine);

private:
    void StartSolver();
};
