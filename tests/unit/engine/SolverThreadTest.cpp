#include <climits>
#include <memory>

#include "EngineFixture.h"

namespace {

TEST_F(EngineTest, TargetPointKeepsBothCoordinatesTogether) {
    for (const Point p : {Point{-1, -1}, Point{0, 0}, Point{INT32_MIN, INT32_MAX}, Point{1920, -5}}) {
        engine.TargetPoint.Store(p);
        EXPECT_EQ(engine.TargetPoint.Load(), p);
    }
}

// While SolverBusy is set the thread owns SolverInput: Decide neither copies a
// new reading into it nor starts another solver; the first Decide after the
// hand-back picks the reading up.
TEST_F(EngineTest, BusySolverFreezesItsInput) {
    CurrentReading = {BoardRecord(3, 2)};
    engine.Decide(SignatureWith({}), CurrentReading);
    WaitForSolver();

    engine.SolverBusy.store(true, std::memory_order_release);
    CurrentReading = {BoardRecord(4, 1)};
    const ActionList whileBusy = engine.Decide(SignatureWith({4}), CurrentReading);
    EXPECT_EQ(whileBusy, ActionList{4});
    ASSERT_EQ(engine.SolverInput.size(), 1u);
    EXPECT_EQ(engine.SolverInput[0].layoutNumber, 3);
    EXPECT_EQ(engine.LastSignature, SignatureWith({}));

    EXPECT_TRUE(engine.Decide(SignatureWith({}), CurrentReading).empty());  // busy: nothing new starts, no target yet
    EXPECT_EQ(engine.SolverSnapshot[0].layoutNumber, 3);
    EXPECT_TRUE(engine.SolverSignature.empty());

    engine.SolverBusy.store(false, std::memory_order_release);
    engine.Decide(SignatureWith({}), CurrentReading);
    WaitForSolver();
    EXPECT_EQ(engine.SolverInput[0].layoutNumber, 4);
    EXPECT_EQ(engine.TargetPoint.Load(), (Point{TestOrigin.x + 364, TestOrigin.y + 110}));
}

// The solver thread writes into its engine: an engine dropped right after starting one waits
// for it (a thread left running would end the process, or write into freed memory).
TEST_F(EngineTest, EngineGoesOnlyAfterItsSolver) {
    for (int i = 0; i < 50; ++i) {
        auto gone = std::make_unique<Engine>();
        gone->Decide(SignatureWith({}), {BoardRecord(3, 2)});
        EXPECT_TRUE(gone->Busy() || gone->TargetPoint.Load() == (Point{TestOrigin.x + 426, TestOrigin.y + 104}));
        gone.reset();
    }
}

// Readings that change on every tick while solvers come and go, sometimes waited
// for and sometimes not: every target seen, even while a solver is publishing,
// is whole, and the last one belongs to the last reading handed over.
TEST_F(EngineTest, AlternatingBoardsPublishWholeTargets) {
    const mainType boards[] = {BoardRecord(3, 2), BoardRecord(4, 3)};
    const Point points[] = {{TestOrigin.x + 426, TestOrigin.y + 104},
                            {TestOrigin.x + 447, TestOrigin.y + 249}};
    for (int i = 0; i < 400; ++i) {
        CurrentReading = {boards[i % 2]};
        engine.Decide(SignatureWith({}), CurrentReading);
        if (i % 3 == 0) WaitForSolver();
        const Point seen = engine.TargetPoint.Load();
        const bool whole = seen == Point{-1, -1} || seen == points[0] || seen == points[1];
        EXPECT_TRUE(whole) << seen.x << "," << seen.y;
    }
    WaitForSolver();
    engine.Decide(SignatureWith({}), CurrentReading);
    WaitForSolver();
    EXPECT_EQ(engine.TargetPoint.Load(), points[engine.SolverInput[0].layoutNumber == 3 ? 0 : 1]);
}

}  // namespace
