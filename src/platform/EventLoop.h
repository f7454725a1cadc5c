#pragma once
#include <cstdint>
#include <ctime>

// Receives the timers it set, by id.
class TimerOwner {
public:
    virtual ~TimerOwner() = default;
    virtual void OnTimer(int id) = 0;
};

// Time and the message pump. Timers repeat at their period until killed;
// setting an id that is already set restarts it with the new period.
class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Milliseconds, wrapping at 2^32 like any such counter.
    virtual std::uint32_t TickCount() = 0;
    // Blocks without dispatching anything.
    virtual void Sleep(std::uint32_t ms) = 0;
    // Seconds since the epoch of the wall clock.
    virtual std::time_t Now() = 0;

    virtual void SetTimer(TimerOwner* owner, int id, std::uint32_t periodMs) = 0;
    virtual void KillTimer(TimerOwner* owner, int id) = 0;
    // Dispatches what is pending (due timers, input, paint) and returns.
    virtual void PumpMessages() = 0;
};
