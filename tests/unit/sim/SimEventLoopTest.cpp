/*
 * Drives a SimEventLoop on virtual time and checks the exact order and instants at which its
 * timers and scheduled actions run. A test sets timers owned by a Recorder, moves the clock with
 * Advance or Sleep, and compares the recorded (id, time) pairs with a list worked out by hand.
 * Advance fires timers as time passes; Sleep moves time and runs scheduled actions but no timers,
 * and PumpMessages then fires what has come due.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/SimEventLoop.h"

namespace {

struct Fire {
    int id;
    std::uint64_t at;
    friend bool operator==(const Fire&, const Fire&) = default;
};

// Records every tick with its virtual time; an optional reaction runs inside the handler.
class Recorder : public TimerOwner {
public:
    explicit Recorder(SimEventLoop& loop) : loop_(loop) {}
    void OnTimer(int id) override {
        // Recorded before the reaction runs, so a reaction that sleeps does not shift the time
        // noted for its own tick.
        fires.push_back({id, loop_.Elapsed()});
        if (react) react(id);
    }
    std::vector<Fire> fires;
    std::function<void(int)> react;

private:
    SimEventLoop& loop_;
};

TEST(SimEventLoop, TimersFireInDueOrderAcrossTheWrap) {
    SimEventLoop loop(0xFFFFFFFFu - 100);
    Recorder r(loop);
    loop.SetTimer(&r, 1, 70);
    loop.SetTimer(&r, 2, 50);
    loop.SetTimer(&r, 3, 140);  // due with timer 1's second tick: set later, fires later
    std::vector<std::uint32_t> ticks;
    r.react = [&](int) { ticks.push_back(loop.TickCount()); };

    loop.Advance(210);

    // Timer 2 comes at 50, 100, 150 and 200, timer 1 at 70, 140 and 210; the end instant of
    // Advance is included.
    const std::vector<Fire> expected{{2, 50},  {1, 70},  {2, 100}, {1, 140},
                                     {3, 140}, {2, 150}, {2, 200}, {1, 210}};
    EXPECT_EQ(r.fires, expected);
    EXPECT_EQ(ticks.front(), 0xFFFFFFFFu - 50);
    EXPECT_EQ(ticks.back(), 109u);  // wrapped
    // Unsigned subtraction undoes the wrap: 109 - (2^32 - 101) is 210 modulo 2^32.
    EXPECT_EQ(loop.TickCount() - (0xFFFFFFFFu - 100), 210u);
    EXPECT_EQ(loop.Elapsed(), 210u);
}

TEST(SimEventLoop, KillAndResetInsideHandlers) {
    SimEventLoop loop;
    Recorder r(loop);
    r.react = [&](int id) {
        if (id == 1) loop.KillTimer(&r, 1);     // a one-shot
        if (id == 2) loop.KillTimer(&r, 3);     // 3 is due at the same instant but never fires
        if (id == 4) loop.SetTimer(&r, 5, 25);  // counted from now
        if (id == 5) loop.SetTimer(&r, 5, 40);  // restarted with a new period
    };
    loop.SetTimer(&r, 1, 10);
    loop.SetTimer(&r, 2, 30);
    loop.SetTimer(&r, 3, 30);
    loop.SetTimer(&r, 4, 100);
    loop.Advance(100);
    // Both are killed at 100, before their next ticks at 120 and 200, which leaves timer 5 alone.
    loop.KillTimer(&r, 2);
    loop.KillTimer(&r, 4);
    loop.Advance(110);

    // Timer 5 is set at 100 for 25 ms and reset to 40 ms at its first tick: 125, 165, 205; 245
    // lies past the end at 210.
    const std::vector<Fire> expected{{1, 10},  {2, 30},  {2, 60},  {2, 90},
                                     {4, 100}, {5, 125}, {5, 165}, {5, 205}};
    EXPECT_EQ(r.fires, expected);
    EXPECT_FALSE(loop.TimerActive(&r, 1));
    EXPECT_FALSE(loop.TimerActive(&r, 3));
    EXPECT_TRUE(loop.TimerActive(&r, 5));
    EXPECT_EQ(loop.TimerPeriod(&r, 5), 40u);
    EXPECT_EQ(loop.TimerPeriod(&r, 1), 0u);
}

TEST(SimEventLoop, SleepDispatchesNothingAndALateTimerFiresOnce) {
    SimEventLoop loop;
    Recorder r(loop);
    loop.SetTimer(&r, 1, 10);
    loop.Sleep(95);
    EXPECT_TRUE(r.fires.empty());
    EXPECT_EQ(loop.Elapsed(), 95u);

    loop.PumpMessages();
    loop.PumpMessages();
    // Nine periods have passed by 95, yet the first pump gives one tick and the second none.
    EXPECT_EQ(r.fires, (std::vector<Fire>{{1, 95}}));

    loop.Advance(10);  // keeps its rhythm: next at 100, then 110 is beyond
    EXPECT_EQ(r.fires, (std::vector<Fire>{{1, 95}, {1, 100}}));
    EXPECT_EQ(loop.PumpCount(), 2u);
}

TEST(SimEventLoop, PumpMessagesDispatchesOnlyDueTimers) {
    SimEventLoop loop;
    Recorder r(loop);
    loop.SetTimer(&r, 1, 20);
    loop.SetTimer(&r, 2, 50);
    loop.SetTimer(&r, 3, 5);
    loop.Sleep(20);
    loop.PumpMessages();
    // Due time decides, not the order of setting: 3 was due at 5, 1 at 20. Both carry the time of
    // the pump.
    EXPECT_EQ(r.fires, (std::vector<Fire>{{3, 20}, {1, 20}}));
}

TEST(SimEventLoop, HandlerThatOutsleepsItsPeriodFiresOncePerPump) {
    SimEventLoop loop;
    Recorder r(loop);
    r.react = [&](int) { loop.Sleep(50); };
    loop.SetTimer(&r, 1, 20);
    loop.Sleep(20);
    loop.PumpMessages();
    EXPECT_EQ(r.fires.size(), 1u);
    loop.Advance(100);  // terminates although every tick overruns the next
    EXPECT_GE(loop.Elapsed(), 120u);
    // The first tick, at 20, slept until 70, so the next one was already overdue when Advance
    // began.
    EXPECT_EQ(r.fires[1].at, 70u);
}

TEST(SimEventLoop, ScheduledActionsRunAtTheirTimeDuringSleepAndBeforeTimers) {
    SimEventLoop loop;
    Recorder r(loop);
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    loop.SetTimer(&r, 1, 30);
    r.react = [&](int) { seen.push_back({"timer", loop.Elapsed()}); };
    loop.Schedule(30, [&] { seen.push_back({"a30", loop.Elapsed()}); });
    loop.Schedule(10, [&] {
        seen.push_back({"a10", loop.Elapsed()});
        loop.Schedule(5, [&] { seen.push_back({"a15", loop.Elapsed()}); });
    });

    loop.Sleep(40);
    // a15 is scheduled from inside a10, 5 ms on from 10, and still runs within the same Sleep.
    const std::vector<std::pair<std::string, std::uint64_t>> slept{{"a10", 10}, {"a15", 15}, {"a30", 30}};
    EXPECT_EQ(seen, slept);
    EXPECT_TRUE(r.fires.empty());

    seen.clear();
    loop.Schedule(20, [&] { seen.push_back({"a60", loop.Elapsed()}); });
    loop.Advance(30);
    // The late tick fires at once, then the timer keeps its 30 ms rhythm (60, 90).
    const std::vector<std::pair<std::string, std::uint64_t>> advanced{
        {"timer", 40}, {"a60", 60}, {"timer", 60}};
    EXPECT_EQ(seen, advanced);
}

TEST(SimEventLoop, WallClockFollowsTheVirtualClock) {
    SimEventLoop loop(0, 1000);
    EXPECT_EQ(loop.Now(), 1000);
    loop.Advance(2500);
    // Now counts whole seconds: 2500 ms add 2 to the start value of 1000.
    EXPECT_EQ(loop.Now(), 1002);
}

}  // namespace
