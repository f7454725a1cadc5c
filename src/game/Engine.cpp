#include "game/Engine.h"

#include <system_error>
#include <thread>

#include "game/ScreenSignature.h"

AtomicPoint TargetPoint{Point{-1, -1}};
std::atomic<bool> SolverBusy{false};
std::string LastSignature;
std::string SolverSignature;
bool SettingsChanged = false;

namespace {

constexpr Point NoPoint{-1, -1};
constexpr std::size_t DecidedElements = 10;  // signature positions 0 to 9 are pressed when found
constexpr std::size_t BlueMarkPosition = 10;
constexpr std::int32_t ClickPointCount = 5;

// The latest solver thread. It is kept joinable and joined before the next one
// starts and when the Engine goes (and, as a last resort, at static
// destruction, which runs before the globals of SolverInput are destroyed), so
// no solver thread can outlive the data it reads. A thread that has cleared
// SolverBusy has only its return left, so these joins do not wait in practice.
struct SolverThreadSlot {
    std::thread thread;
    ~SolverThreadSlot() { Join(); }
    void Join() {
        if (thread.joinable()) thread.join();
    }
};

SolverThreadSlot& LatestSolver() {
    static SolverThreadSlot slot;
    return slot;
}

bool HasX(const std::string& signature, std::size_t position) {
    return position < signature.size() && signature[position] == ElementFound;
}

}  // namespace

std::uint64_t AtomicPoint::Pack(Point p) {
    return (std::uint64_t{static_cast<std::uint32_t>(p.x)} << 32) | static_cast<std::uint32_t>(p.y);
}

// The ordering between threads comes from SolverBusy; this value only has to be whole.
Point AtomicPoint::Load() const {
    const std::uint64_t bits = bits_.load(std::memory_order_relaxed);
    return Point{static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)),
                 static_cast<std::int32_t>(static_cast<std::uint32_t>(bits))};
}

void AtomicPoint::Store(Point p) { bits_.store(Pack(p), std::memory_order_relaxed); }

bool TargetValid(Point p) { return p.x >= 0 && p.y >= 0; }

void ResetDecisionState() {
    LatestSolver().Join();
    CurrentReading.clear();
    SolverInput.clear();
    SolverSnapshot.clear();
    LastSignature.clear();
    SolverSignature.clear();
    SettingsChanged = false;
    TargetPoint.Store(NoPoint);
}

Engine::Engine() { ResetTarget(); }

Engine::~Engine() { LatestSolver().Join(); }

void Engine::ResetTarget() { TargetPoint.Store(NoPoint); }

bool Engine::ReadingsDiffer(const std::vector<mainType>& a, const std::vector<mainType>& b) const {
    if (a.size() != b.size()) return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].layoutNumber != b[i].layoutNumber || a[i].choiceNumber != b[i].choiceNumber) return true;
    }
    return false;
}

ActionList Engine::Decide(const std::string& signature) {
    bool changed = false;
    if (!SolverBusy.load(std::memory_order_acquire)) {
        SolverInput = CurrentReading;
        LastSignature = signature;
    }
    if (SolverSignature != LastSignature) changed = true;
    if (ReadingsDiffer(SolverInput, SolverSnapshot)) changed = true;
    if (SettingsChanged) {
        changed = true;
        SettingsChanged = false;
    }

    for (std::size_t i = 0; i < DecidedElements; ++i) {
        if (HasX(signature, i)) {
            SolverSignature.clear();
            ResetTarget();
            return ActionList{static_cast<std::int32_t>(i)};
        }
    }
    if (!SolverInput.empty()) {
        const mainType& record = SolverInput.front();
        if (record.layoutNumber == 0 && HasX(signature, BlueMarkPosition)) {
            return ActionList{static_cast<std::int32_t>(BlueMarkPosition)};
        }
        if (!record.markerPoints.empty()) {
            // The marker's point replaces the solver's: a board read as the one the solver last
            // saw must start it again, or the marker's point would be pressed there.
            SolverSignature.clear();
            TargetPoint.Store(record.markerPoints.front());
            return ActionList{PressTargetCode};
        }
    }

    if (!SolverBusy.load(std::memory_order_acquire) && changed) StartSolver();

    if (TargetValid(TargetPoint.Load())) return ActionList{PressTargetCode};
    return ActionList{};
}

void Engine::StartSolver() {
    SolverSignature = LastSignature;
    SolverSnapshot = SolverInput;
    ResetTarget();
    SolverThreadSlot& slot = LatestSolver();
    slot.Join();
    SolverBusy.store(true, std::memory_order_relaxed);
    try {
        // Creating the thread orders the writes above before everything the thread does.
        slot.thread = std::thread(&Engine::SolverThread, this);
    } catch (const std::system_error&) {
        SolverBusy.store(false, std::memory_order_release);
    }
}

Point Engine::PickTarget() const {
    if (SolverInput.empty()) return NoPoint;
    const mainType& r = SolverInput.front();
    const auto pointNumber = [&r](std::int32_t n) {
        // A number outside the layout's five points names no point.
        if (n < 1 || n > ClickPointCount || static_cast<std::size_t>(n) > r.clickPoints.size())
            return NoPoint;
        return r.clickPoints[static_cast<std::size_t>(n) - 1];
    };
    if (r.layoutNumber != 0 && r.choiceNumber != 0) return pointNumber(r.choiceNumber);
    if (r.layoutNumber == 5) return pointNumber(ClickPointCount);
    return NoPoint;
}

int Engine::SolverThread(Engine* engine) {
    TargetPoint.Store(engine->PickTarget());
    SolverBusy.store(false, std::memory_order_release);
    return 0;
}
