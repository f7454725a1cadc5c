#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/EventLoop.h"

// A virtual clock. Nothing moves until a test (or a Sleep) advances it.
// Timers repeat at their period and fire in due order; ties in the order they
// were set. Sleep advances the clock without dispatching timers; PumpMessages
// dispatches the timers that are due; Advance moves the clock step by step,
// dispatching every timer as it comes due. Scheduled actions (the outside world:
// a user moving the mouse, a window closing) run whenever the clock passes
// their time, during Sleep too; at the same instant they run before timers.
// A timer that fell behind (its owner slept through one or more periods) fires
// once and then keeps its rhythm, like a real window timer. A period of 0 counts as 1 ms.
class SimEventLoop : public EventLoop {
public:
    explicit SimEventLoop(std::uint32_t startTick = 0, std::time_t startTime = 1'700'000'000);

    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
    std::time_t Now() override;
    void SetTimer(TimerOwner* owner, int id, std::uint32_t periodMs) override;
    void KillTimer(TimerOwner* owner, int id) override;
    void PumpMessages() override;

    // Moves the clock forward by ms, firing due timers and actions in time order.
    void Advance(std::uint64_t ms);
    // Runs `action` once when the clock reaches now + delayMs (a delay of 0: at the
    // next Sleep, Advance or PumpMessages).
    void Schedule(std::uint64_t delayMs, std::function<void()> action);
    // The user sets the wall clock `seconds` forward (or back, when negative); tick
    // counts and timers go on unchanged, as they do when a system clock is set.
    void MoveWallClock(std::int64_t seconds) { startTime_ += static_cast<std::time_t>(seconds); }
    // Virtual milliseconds since construction (does not wrap).
    std::uint64_t Elapsed() const { return elapsed_; }
    bool TimerActive(TimerOwner* owner, int id) const;
    // 0 when the timer is not set.
    std::uint32_t TimerPeriod(TimerOwner* owner, int id) const;
    // How many times PumpMessages has been called (tests of "nothing dispatched").
    std::uint64_t PumpCount() const { return pumps_; }
    // How many timer ticks have been delivered so far.
    std::uint64_t TimerFireCount() const { return fires_; }

private:
    using TimerKey = std::pair<TimerOwner*, int>;
    struct Timer {
        std::uint32_t period;
        std::uint64_t due;
        std::uint64_t order;
    };
    struct Action {
        std::uint64_t due;
        std::uint64_t order;
        std::function<void()> run;
    };
    // Moves the clock to target, running actions (and timers when asked) as their time comes.
    void MoveClockTo(std::uint64_t target, bool dispatchTimers);
    // Runs every action due by now, earliest first.
    void RunActionsDue();
    // Fires the earliest timer due by `limit`; false when there is none.
    bool FireOneDueTimer(std::uint64_t limit);
    const Action* EarliestAction() const;
    const std::pair<const TimerKey, Timer>* EarliestTimer() const;

    std::uint32_t startTick_;
    std::time_t startTime_;
    std::uint64_t elapsed_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t pumps_ = 0;
    std::uint64_t fires_ = 0;
    std::map<TimerKey, Timer> timers_;
    std::vector<Action> actions_;
};
