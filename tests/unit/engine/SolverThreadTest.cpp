#include <climits>

#include "EngineFixture.h"

namespace {

TEST_F(EngineTest, TargetPointKeepsBothCoordinatesTogether) {
    for (const Point p : {Point{-1, -1}, Point{0, 0}, Point{INT32_MIN, INT32_MAX}, Point{1920, -5}}) {
        TargetPoint.Store(p);
        EXPECT_EQ(TargetPoint.Load(), p);
    }
}

// While SolverBusy is set the thread owns SolverInput: Decide neither copies a
// new reading into it nor starts another solver; the first Decide after the
// hand-back picks the reading up.
TEST_F(EngineTest, BusySolverFreezesItsInput) {
    Engine engine;
    CurrentReading = {BoardRecord(3, 2)};
    engine.Decide(SignatureWith({}));
    WaitForSolver();

    SolverBusy.store(true, std::memory_order_release);
    CurrentReading = {BoardRecord(4, 1)};
    const ActionList whileBusy = engine.Decide(SignatureWith({4}));
    EXPECT_EQ(whileBusy, ActionList{4});
    ASSERT_EQ(SolverInput.size(), 1u);
    EXPECT_EQ(SolverInput[0].layoutNumber, 3);
    EXPECT_EQ(LastSignature, SignatureWith({}));

    EXPECT_TRUE(engine.Decide(SignatureWith({})).empty());  // busy: nothing new starts, no target yet
    EXPECT_EQ(SolverSnapshot[0].layoutNumber, 3);
    EXPECT_TRUE(SolverSignature.empty());

    SolverBusy.store(false, std::memory_order_release);
    engine.Decide(SignatureWith({}));
    WaitForSolver();
    EXPECT_EQ(SolverInput[0].layoutNumber, 4);
    EXPECT_EQ(TargetPoint.Load(), (Point{TestOrigin.x + 364, TestOrigin.y + 110}));
}

TEST_F(EngineTest, EngineGoesOnlyAfterItsSolver) {
    {
        Engine engine;
        CurrentReading = {BoardRecord(3, 2)};
        engine.Decide(SignatureWith({}));
    }
    EXPECT_FALSE(SolverBusy.load(std::memory_order_acquire));
    EXPECT_EQ(TargetPoint.Load(), (Point{TestOrigin.x + 426, TestOrigin.y + 104}));
}

// Readings that change on every tick while solvers come and go, sometimes waited
// for and sometimes not: every target seen, even while a solver is publishing,
// is whole, and the last one belongs to the last reading handed over.
TEST_F(EngineTest, AlternatingBoardsPublishWholeTargets) {
    Engine engine;
    const mainType boards[] = {BoardRecord(3, 2), BoardRecord(4, 3)};
    const Point points[] = {{TestOrigin.x + 426, TestOrigin.y + 104},
                            {TestOrigin.x + 447, TestOrigin.y + 249}};
    for (int i = 0; i < 400; ++i) {
        CurrentReading = {boards[i % 2]};
        engine.Decide(SignatureWith({}));
        if (i % 3 == 0) WaitForSolver();
        const Point seen = TargetPoint.Load();
        const bool whole = seen == Point{-1, -1} || seen == points[0] || seen == points[1];
        EXPECT_TRUE(whole) << seen.x << "," << seen.y;
    }
    WaitForSolver();
    engine.Decide(SignatureWith({}));
    WaitForSolver();
    EXPECT_EQ(TargetPoint.Load(), points[SolverInput[0].layoutNumber == 3 ? 0 : 1]);
}

}  // namespace
