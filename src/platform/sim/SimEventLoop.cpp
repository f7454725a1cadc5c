/*
 * Simulates time with a single counter, `elapsed_`, from which both the tick count and the wall
 * clock are derived. Sleep and Advance share one loop that jumps from one due item to the next,
 * while PumpMessages works at the current time. Timers and actions wait in unsorted containers, so
 * the earliest is found by a scan each time. Callbacks run inside these loops and may call back
 * into the loop object.
 */
#include "platform/sim/SimEventLoop.h"

#include <algorithm>
#include <limits>

SimEventLoop::SimEventLoop(std::uint32_t startTick, std::time_t startTime)
    : startTick_(startTick), startTime_(startTime) {}

// Wraps at 32 bits: a start of 0xFFFFFFF0 reads 0x10 after 32 ms.
std::uint32_t SimEventLoop::TickCount() { return startTick_ + static_cast<std::uint32_t>(elapsed_); }

void SimEventLoop::Sleep(std::uint32_t ms) { MoveClockTo(elapsed_ + ms, false); }

std::time_t SimEventLoop::Now() { return startTime_ + static_cast<std::time_t>(elapsed_ / 1000); }

void SimEventLoop::SetTimer(TimerOwner* owner, int id, std::uint32_t periodMs) {
    if (!owner) return;
    // A zero period would make the clock stand still while the timer fires forever.
    const std::uint32_t period = std::max<std::uint32_t>(periodMs, 1);
    // Setting a timer again replaces it: the period restarts from now and it goes behind others
    // due at the same time.
    timers_[{owner, id}] = Timer{period, elapsed_ + period, nextOrder_++};
}

void SimEventLoop::KillTimer(TimerOwner* owner, int id) { timers_.erase({owner, id}); }

void SimEventLoop::PumpMessages() {
    ++pumps_;
    // Actions may sleep, so the limit for timers is read only after they have run.
    RunActionsDue();
    // Each timer is rescheduled past `now` before its handler runs, so every
    // timer fires at most once per pump even when handlers sleep.
    const std::uint64_t now = elapsed_;
    while (FireOneDueTimer(now)) {
    }
}

void SimEventLoop::Advance(std::uint64_t ms) { MoveClockTo(elapsed_ + ms, true); }

void SimEventLoop::Schedule(std::uint64_t delayMs, std::function<void()> action) {
    actions_.push_back(Action{elapsed_ + delayMs, nextOrder_++, std::move(action)});
}

bool SimEventLoop::TimerActive(TimerOwner* owner, int id) const { return timers_.count({owner, id}) != 0; }

std::uint32_t SimEventLoop::TimerPeriod(TimerOwner* owner, int id) const {
    const auto it = timers_.find({owner, id});
    return it == timers_.end() ? 0 : it->second.period;
}

void SimEventLoop::MoveClockTo(std::uint64_t target, bool dispatchTimers) {
    constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
    for (;;) {
        // Looked up afresh each turn, because the last callback may have added or removed entries.
        const Action* action = EarliestAction();
        const auto* timer = dispatchTimers ? EarliestTimer() : nullptr;
        std::uint64_t next = none;
        if (action && action->due <= target) next = action->due;
        if (timer && timer->second.due <= target) next = std::min(next, timer->second.due);
        if (next == none) break;
        // A timer that Sleep passed over is due in the past; the clock must not go back to it.
        elapsed_ = std::max(elapsed_, next);
        if (action && action->due <= elapsed_) {
            RunActionsDue();
        } else {
            FireOneDueTimer(elapsed_);
        }
    }
    // A callback that slept may already have taken the clock beyond target.
    elapsed_ = std::max(elapsed_, target);
}

void SimEventLoop::RunActionsDue() {
    for (;;) {
        const Action* earliest = EarliestAction();
        if (!earliest || earliest->due > elapsed_) return;
        const auto it = actions_.begin() + (earliest - actions_.data());
        // Taken out and erased before the call, since the action may schedule another and
        // reallocate the vector.
        std::function<void()> run = std::move(it->run);
        actions_.erase(it);
        if (run) run();
    }
}

bool SimEventLoop::FireOneDueTimer(std::uint64_t limit) {
    const auto* earliest = EarliestTimer();
    if (!earliest || earliest->second.due > limit) return false;
    const TimerKey key = earliest->first;
    Timer& timer = timers_.at(key);
    // Missed periods collapse into this one tick; the next one keeps the rhythm.
    const std::uint64_t late = elapsed_ - timer.due;
    // With period 100, due 100 and the clock at 350, late is 250, so due moves by 3 periods to
    // 400. Exactly on time, it moves by one.
    timer.due += timer.period * (late / timer.period + 1);
    ++fires_;
    // The handler may kill or reset this timer or any other; nothing here is used after it.
    key.first->OnTimer(key.second);
    return true;
}

const SimEventLoop::Action* SimEventLoop::EarliestAction() const {
    const Action* best = nullptr;
    for (const Action& a : actions_) {
        if (!best || a.due < best->due || (a.due == best->due && a.order < best->order)) best = &a;
    }
    return best;
}

const std::pair<const SimEventLoop::TimerKey, SimEventLoop::Timer>* SimEventLoop::EarliestTimer() const {
    const std::pair<const TimerKey, Timer>* best = nullptr;
    for (const auto& entry : timers_) {
        const Timer& t = entry.second;
        if (!best || t.due < best->second.due || (t.due == best->second.due && t.order < best->second.order))
            best = &entry;
    }
    return best;
}
