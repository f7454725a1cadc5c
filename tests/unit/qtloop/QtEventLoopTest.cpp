/*
 * Runs real Qt timers through QtEventLoop and counts the ticks that reach their owners. A test
 * sets timers, lets Qt deliver events until enough ticks are in, then kills or resets a timer and
 * watches that its count stands still while another timer goes on.
 */
#include <functional>
#include <map>

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include "platform/qt/QtEventLoop.h"

namespace {

class Counter : public TimerOwner {
public:
    void OnTimer(int id) override {
        // Counted before react runs, so a reaction that kills the timer still leaves its tick in
        // the count.
        ++ticks[id];
        if (react) react(id);
    }
    std::map<int, int> ticks;
    std::function<void(int)> react;
};

class QtEventLoopTest : public ::testing::Test {
protected:
    // Qt needs an application object before it can deliver events. It keeps references to argc and
    // argv, so they are static and live as long as it does.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "zen_qtloop_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    // Lets Qt deliver events until `done` holds or the round limit is reached.
    static bool RunUntil(const std::function<bool()>& done, int rounds = 20000) {
        for (int i = 0; i < rounds && !done(); ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return done();
    }

    QtEventLoop loop;
};

TEST_F(QtEventLoopTest, TimersAreDeliveredByIdUntilKilled) {
    Counter a;
    Counter b;
    loop.SetTimer(&a, 7, 1);
    loop.SetTimer(&b, 7, 1);
    loop.SetTimer(&a, 9, 2);
    ASSERT_TRUE(RunUntil([&] { return a.ticks[7] >= 3 && b.ticks[7] >= 3 && a.ticks[9] >= 3; }));

    loop.KillTimer(&a, 7);
    const int killedAt = a.ticks[7];
    const int otherAt = a.ticks[9];
    // Timer 9 serves as the clock: five more of its ticks give a timer 7 that was not really
    // stopped time to show itself.
    ASSERT_TRUE(RunUntil([&] { return a.ticks[9] >= otherAt + 5; }));
    EXPECT_EQ(a.ticks[7], killedAt);
    EXPECT_EQ(a.ticks.size(), 2u);  // nothing under any other id
}

TEST_F(QtEventLoopTest, SettingAnIdAgainReplacesTheTimer) {
    Counter a;
    Counter witness;
    loop.SetTimer(&a, 1, 1);
    loop.SetTimer(&a, 1, 2);  // one timer, not two: one kill stops it
    loop.SetTimer(&witness, 1, 1);
    ASSERT_TRUE(RunUntil([&] { return a.ticks[1] >= 2; }));
    loop.KillTimer(&a, 1);
    const int killedAt = a.ticks[1];
    const int witnessAt = witness.ticks[1];
    ASSERT_TRUE(RunUntil([&] { return witness.ticks[1] >= witnessAt + 5; }));
    EXPECT_EQ(a.ticks[1], killedAt);
}

TEST_F(QtEventLoopTest, HandlerMayKillAndSetTimers) {
    Counter a;
    a.react = [&](int id) {
        if (id == 1) {
            loop.KillTimer(&a, 1);
            loop.SetTimer(&a, 2, 1);
        }
    };
    loop.SetTimer(&a, 1, 1);
    ASSERT_TRUE(RunUntil([&] { return a.ticks[2] >= 5; }));
    EXPECT_EQ(a.ticks[1], 1);
    loop.KillTimer(&a, 2);
}

TEST_F(QtEventLoopTest, PumpMessagesDeliversDueTimers) {
    Counter a;
    loop.SetTimer(&a, 3, 1);
    // The bound makes the test fail, not run on for ever, if no tick comes.
    for (int i = 0; i < 10'000'000 && a.ticks[3] == 0; ++i) loop.PumpMessages();
    EXPECT_GE(a.ticks[3], 1);
    loop.KillTimer(&a, 3);
}

}  // namespace
