/*
 * Feeds an Engine scripted ticks and checks the action codes, the published target point and the
 * solver's remembered signature. Each table case goes through RunTick, which calls Decide, waits
 * until the solver thread is done and only then reads TargetPoint, so the outcome does not hang on
 * thread timing. The earlier ticks of a case run on the same engine, which is how a remembered
 * board reaches the tick under test. The tests of PickTarget and ReadingsDiffer call those methods
 * directly, with no solver running.
 */
#include <climits>

#include "EngineFixture.h"

namespace {

// A case gives just the leading fields it needs and the rest keep their defaults: {{BoardRecord(3,
// 2)}} is a board with no element found and the settings unchanged.
struct TickInput {
    std::optional<mainType> reading;  // nothing: a screen other than the board
    std::string signature = SignatureWith({});
    bool settingsChanged = false;
};

// One tick as the AutoPlay step sees it: Decide, then, when the answer waits on
// the solver's point, the point once the solver has handed back.
ActionList RunTick(Engine& engine, const TickInput& tick) {
    std::vector<mainType> reading;
    if (tick.reading) reading.push_back(*tick.reading);
    // Only raised here, never lowered: the engine has to clear it, which the table test checks
    // after the last tick.
    if (tick.settingsChanged) engine.SettingsChanged = true;
    const ActionList list = engine.Decide(tick.signature, reading);
    WaitForSolver(engine);
    // An empty list can mean that the point was still being worked out, so after the wait the
    // target decides for both answers: {13} if it is valid, nothing if not. A list with an element
    // code, such as {3}, goes back as Decide gave it.
    if (list.empty() || list == ActionList{PressTargetCode}) {
        return TargetValid(engine.TargetPoint.Load()) ? ActionList{PressTargetCode} : ActionList{};
    }
    return list;
}

// Differs from every solver target the cases expect, so reading it back shows that nothing was
// published in between.
constexpr Point Probe{11, 22};
constexpr Point NoTarget{-1, -1};
// Point 2 of layout 3 and point 5 of the default row, around TestOrigin.
constexpr Point Layout3Point2{TestOrigin.x + 426, TestOrigin.y + 104};
constexpr Point DefaultPoint5{TestOrigin.x + 166, TestOrigin.y + 48};

struct DecideCase {
    const char* name;
    std::vector<TickInput> before;
    bool probe;  // engine.TargetPoint set to Probe before the tick: it survives only if no solver ran
    TickInput tick;
    ActionList expected;
    Point target;
    // Without a value the signature goes unchecked.
    std::optional<std::string> solverSignature;
};

std::vector<DecideCase> Cases() {
    const std::string blank = SignatureWith({});
    return {
        {"ElementThreeBeforeSix",
         {{BoardRecord(3, 2)}},
         false,
         {{}, SignatureWith({3, 6})},
         {3},
         NoTarget,
         std::string()},
        {"ElementChoiceMakesNextTickStartSolver",
         {{BoardRecord(3, 2)}, {BoardRecord(3, 2), SignatureWith({3, 6})}},
         true,
         {BoardRecord(3, 2)},
         {13},
         Layout3Point2,
         blank},
        {"BlueMarkWithoutLayoutBeatsMarkers",
         {},
         false,
         {BoardRecord(0, 0, {{400, 300}}), SignatureWith({10})},
         {10},
         NoTarget,
         std::string()},
        {"BlueMarkIgnoredWithLayout",
         {},
         false,
         {BoardRecord(3, 2), SignatureWith({10})},
         {13},
         Layout3Point2,
         SignatureWith({10})},
        {"FirstMarkerWithoutSolver",
         {},
         false,
         {BoardRecord(2, 1, {{500, 350}, {600, 350}})},
         {13},
         Point{500, 350},
         std::string()},
        // The marker's point replaced the solver's; the board that follows, though it reads as
        // the one the solver last saw, gets a point of its own.
        {"MarkersBetweenTwoLikeBoardsLeaveNoMarkerPointBehind",
         {{BoardRecord(3, 2)}, {BoardRecord(2, 1, {{500, 350}})}},
         false,
         {BoardRecord(3, 2)},
         {13},
         Layout3Point2,
         blank},
        {"Layout3Choice2", {}, false, {BoardRecord(3, 2)}, {13}, Layout3Point2, blank},
        {"Layout5Choice0TakesPoint5", {}, false, {BoardRecord(5, 0)}, {13}, DefaultPoint5, blank},
        {"NoLayoutGivesNoMove", {}, false, {BoardRecord(0, 4)}, {}, NoTarget, blank},
        {"SameBoardStartsNoSolver", {{BoardRecord(3, 2)}}, true, {BoardRecord(3, 2)}, {13}, Probe, blank},
        {"SettingsChangedStartsSolver",
         {{BoardRecord(3, 2)}},
         true,
         {BoardRecord(3, 2), blank, true},
         {13},
         Layout3Point2,
         blank},
        {"OtherScreenWithoutElements", {{BoardRecord(3, 2)}}, false, {}, {}, NoTarget, blank},
        {"ChoiceAboveFiveNamesNoPoint", {}, false, {BoardRecord(3, 7)}, {}, NoTarget, blank},
        {"NegativeChoiceNamesNoPoint", {}, false, {BoardRecord(5, -1)}, {}, NoTarget, blank},
    };
}

class DecideTable : public EngineTest, public ::testing::WithParamInterface<DecideCase> {};

TEST_P(DecideTable, AnswersAndPublishes) {
    const DecideCase& c = GetParam();
    // Hides the fixture's engine, so the case sees only the state its own earlier ticks left.
    Engine engine;
    for (const TickInput& tick : c.before) RunTick(engine, tick);
    // Each RunTick has waited for its solver, so no late result can overwrite the probe before the
    // tick.
    if (c.probe) engine.TargetPoint.Store(Probe);

    EXPECT_EQ(RunTick(engine, c.tick), c.expected);
    EXPECT_EQ(engine.TargetPoint.Load(), c.target);
    if (c.solverSignature) {
        EXPECT_EQ(engine.SolverSignature, *c.solverSignature);
    }
    EXPECT_FALSE(engine.SettingsChanged);
}

INSTANTIATE_TEST_SUITE_P(Engine, DecideTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ConstructionResetsTarget) {
    engine.TargetPoint.Store(Probe);
    Engine engine;
    EXPECT_EQ(engine.TargetPoint.Load(), NoTarget);
}

TEST_F(EngineTest, PickTargetUsesOnlyChoicesOneToFive) {
    Engine engine;
    struct Case {
        std::int32_t layout, choice;
        Point expected;
    };
    // Choices count from 1 and index the record's click points, so choice 1 of layout 4 is its
    // first point. The two extreme values need the range test before any index arithmetic:
    // INT32_MIN - 1 would overflow.
    const Case cases[] = {
        {4, 1, {TestOrigin.x + 364, TestOrigin.y + 110}},
        {4, 5, {TestOrigin.x + 116, TestOrigin.y + 171}},
        {3, 6, NoTarget},
        {3, INT32_MAX, NoTarget},
        {3, INT32_MIN, NoTarget},
        {5, 6, NoTarget},  // a choice is read, so the layout's fifth point does not stand in
        {5, 0, DefaultPoint5},
        {0, 3, NoTarget},
    };
    for (const Case& c : cases) {
        engine.SolverInput = {BoardRecord(c.layout, c.choice)};
        EXPECT_EQ(engine.PickTarget(), c.expected) << c.layout << "/" << c.choice;
    }
    mainType shortRecord = BoardRecord(3, 4);
    // Choice 4 is within one to five, but the record now holds two points: its own size limits the
    // choice too.
    shortRecord.clickPoints.resize(2);
    engine.SolverInput = {shortRecord};
    EXPECT_EQ(engine.PickTarget(), NoTarget);
    engine.SolverInput.clear();
    EXPECT_EQ(engine.PickTarget(), NoTarget);
}

TEST_F(EngineTest, ReadingsDifferComparesOnlyTheNumbers) {
    Engine engine;
    const std::vector<mainType> board{BoardRecord(3, 2)};
    // Same layout and choice as the board above, but with a marker added and the click points
    // removed: neither may count as a difference, or an unchanged board would start the solver
    // again.
    std::vector<mainType> otherPoints{BoardRecord(3, 2, {{1, 1}})};
    otherPoints[0].clickPoints.clear();
    EXPECT_FALSE(engine.ReadingsDiffer(board, board));
    EXPECT_FALSE(engine.ReadingsDiffer(board, otherPoints));
    EXPECT_FALSE(engine.ReadingsDiffer({}, {}));
    EXPECT_TRUE(engine.ReadingsDiffer(board, {}));
    EXPECT_TRUE(engine.ReadingsDiffer(board, {BoardRecord(4, 2)}));
    EXPECT_TRUE(engine.ReadingsDiffer(board, {BoardRecord(3, 1)}));
}

}  // namespace
