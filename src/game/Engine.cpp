#include "game/Engine.h"

#include <system_error>
#include <thread>

#include "game/ScreenSignature.h"

namespace {

constexpr Point NoPoint{-1, -1};
// The elements before the blue mark are pressed when found, the first found first.
constexpr std::size_t DecidedElements = Index(ScreenElement::BlueMark);
constexpr std::int32_t ClickPointCount = 5;

bool HasX(const std::string& signature, ScreenElement element) {
    return Index(element) < signature.size() && signature[Index(element)] == ElementFound;
}

}  // namespace

std::uint64_t AtomicPoint::Pack(Point p) {
    // The casts to 32 bits keep a negative y from spreading its sign over x: (-1, -1) packs to 64
    // set bits, which Load turns back into -1 and -1.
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

void Engine::JoinSolver() {
    if (solver_.joinable()) solver_.join();
}

void Engine::Reset() {
    // The thread reads SolverInput, so it must have ended before the lists are cleared.
    JoinSolver();
    SolverBusy.store(false, std::memory_order_relaxed);
    SolverInput.clear();
    SolverSnapshot.clear();
    LastSignature.clear();
    SolverSignature.clear();
    SettingsChanged = false;
    TargetPoint.Store(NoPoint);
}

Engine::Engine() { ResetTarget(); }

Engine::~Engine() { JoinSolver(); }

void Engine::ResetTarget() { TargetPoint.Store(NoPoint); }

bool Engine::ReadingsDiffer(const std::vector<mainType>& a, const std::vector<mainType>& b) const {
    if (a.size() != b.size()) return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only the two numbers are compared; the points play no part.
        if (a[i].layoutNumber != b[i].layoutNumber || a[i].choiceNumber != b[i].choiceNumber) return true;
    }
    return false;
}

ActionList Engine::Decide(const std::string& signature, const std::vector<mainType>& reading) {
    bool changed = false;
    if (!SolverBusy.load(std::memory_order_acquire)) {
        SolverInput = reading;
        LastSignature = signature;
    }
    if (SolverSignature != LastSignature) changed = true;
    if (ReadingsDiffer(SolverInput, SolverSnapshot)) changed = true;
    if (SettingsChanged) {
        changed = true;
        SettingsChanged = false;
    }

    for (std::size_t i = 0; i < DecidedElements; ++i) {
        if (HasX(signature, ElementAt(i))) {
            SolverSignature.clear();
            ResetTarget();
            return ActionList{PressCodeOf(ElementAt(i))};
        }
    }
    if (!SolverInput.empty()) {
        const mainType& record = SolverInput.front();
        if (record.layoutNumber == 0 && HasX(signature, ScreenElement::BlueMark)) {
            return ActionList{PressCodeOf(ScreenElement::BlueMark)};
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
    // Decide saw SolverBusy clear, so the previous thread has already stored its point and cannot
    // overwrite this reset.
    ResetTarget();
    // Assigning to a std::thread that is still joinable ends the program, so the old one is joined
    // first.
    JoinSolver();
    SolverBusy.store(true, std::memory_order_relaxed);
    try {
        // Creating the thread orders the writes above before everything the thread does.
        solver_ = std::thread(&Engine::SolverThread, this);
    } catch (const std::system_error&) {
        // No thread will clear the flag, so it is cleared here; otherwise the engine would stay
        // busy.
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
    // Layout 5 needs no choice number: with choice 0 it takes point 5.
    if (r.layoutNumber == 5) return pointNumber(ClickPointCount);
    return NoPoint;
}

int Engine::SolverThread(Engine* engine) {
    engine->TargetPoint.Store(engine->PickTarget());
    // Must follow the store: the release makes the point visible to whoever sees the flag clear.
    engine->SolverBusy.store(false, std::memory_order_release);
    return 0;
}
