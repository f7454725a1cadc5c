/*
 * Supplies clock, sleep and repeating timers from the standard library and Qt. Each pair of owner
 * and id has one QTimer, made when first set and kept in the map; killing stops it and setting it
 * again restarts the same object.
 */
#include "platform/qt/QtEventLoop.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include <QCoreApplication>
#include <QTimer>

QtEventLoop::QtEventLoop() = default;

// Defined here because destroying the map needs the complete QTimer type.
QtEventLoop::~QtEventLoop() = default;

std::uint32_t QtEventLoop::TickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Keeps the low 32 bits, so the count wraps after about 49.7 days.
    return static_cast<std::uint32_t>(ms.count());
}

void QtEventLoop::Sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::time_t QtEventLoop::Now() { return std::time(nullptr); }

void QtEventLoop::SetTimer(TimerOwner* owner, int id, std::uint32_t periodMs) {
    if (!owner) return;
    std::unique_ptr<QTimer>& timer = timers_[{owner, id}];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [owner, id] { owner->OnTimer(id); });
    }
    // QTimer takes an int, hence the upper bound.
    const auto period = std::clamp<std::uint32_t>(periodMs, 1, std::numeric_limits<int>::max());
    // start() on a running timer restarts it with the new period.
    timer->start(static_cast<int>(period));
}

void QtEventLoop::KillTimer(TimerOwner* owner, int id) {
    const auto it = timers_.find({owner, id});
    if (it != timers_.end()) it->second->stop();
}

void QtEventLoop::PumpMessages() { QCoreApplication::processEvents(); }
