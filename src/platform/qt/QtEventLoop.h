#pragma once
#include <map>
#include <memory>
#include <utility>

#include "platform/EventLoop.h"

class QTimer;

// The real event loop on Qt. Timers live on the thread that sets them (the
// user-interface thread) and are delivered there by Qt's event dispatcher.
// A period of 0 counts as 1 ms, so a timer never spins the loop.
class QtEventLoop : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;
    QtEventLoop(const QtEventLoop&) = delete;
    QtEventLoop& operator=(const QtEventLoop&) = delete;

    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
    std::time_t Now() override;
    void SetTimer(TimerOwner* owner, int id, std::uint32_t periodMs) override;
    void KillTimer(TimerOwner* owner, int id) override;
    void PumpMessages() override;

private:
    // A killed timer is only stopped, never deleted: its handler may be the
    // one killing it, in the middle of Qt delivering its timeout.
    std::map<std::pair<TimerOwner*, int>, std::unique_ptr<QTimer>> timers_;
};
