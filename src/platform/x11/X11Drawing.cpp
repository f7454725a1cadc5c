#include "platform/x11/X11Drawing.h"

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Session.h"

DrawingWatch::DrawingWatch(X11Session& session) : x_(session) {
    // `major` is reused: the last call leaves the XFIXES version in it, so the closing test is
    // about XFIXES, whose regions came with version 2.
    int errorBase = 0, major = 0, minor = 0;
    // Both versions must be asked before the extensions take any other request.
    if (!XDamageQueryExtension(x_.display, &eventBase_, &errorBase) ||
        !XDamageQueryVersion(x_.display, &major, &minor) ||
        !XFixesQueryExtension(x_.display, &major, &errorBase) ||
        !XFixesQueryVersion(x_.display, &major, &minor) || major < 2)
        return;
    ErrorTrap trap(x_.display);
    // Only the first drawing after each question sends an event, which is thrown away.
    damage_ = XDamageCreate(x_.display, x_.root, XDamageReportNonEmpty);
    parts_ = XFixesCreateRegion(x_.display, nullptr, 0);
    if (trap.Failed()) {
        damage_ = 0;
        parts_ = 0;
    }
}

DrawingWatch::~DrawingWatch() {
    if (!damage_) return;
    ErrorTrap trap(x_.display);
    XDamageDestroy(x_.display, damage_);
    XFixesDestroyRegion(x_.display, parts_);
    for (const auto& [key, asker] : askers_) XFixesDestroyRegion(x_.display, asker.pending);
    // A window's damage went with the window, if it is gone: the trap takes the error.
    for (const auto& [key, asker] : windowAskers_) {
        if (asker.damage) XDamageDestroy(x_.display, asker.damage);
    }
    trap.Failed();
}

void DrawingWatch::DrainDamageEvents() {
    XEvent event;
    while (XCheckTypedEvent(x_.display, eventBase_ + XDamageNotify, &event)) {
    }
}

void DrawingWatch::DropWindowDamage(WindowAsker& asker) {
    if (asker.damage) {
        ErrorTrap trap(x_.display);
        XDamageDestroy(x_.display, asker.damage);
        trap.Failed();
    }
    asker = {};
}

ScreenChange DrawingWatch::WindowChangeSinceLastAsked(Window window, const void* asker) {
    if (!damage_) return ScreenChange::Unknown;
    WindowAsker& me = windowAskers_[asker];
    if (me.window != window || !me.damage) {
        DropWindowDamage(me);
        ErrorTrap trap(x_.display);
        const Damage damage = XDamageCreate(x_.display, window, XDamageReportNonEmpty);
        if (!trap.FailedWithReplies()) me = {window, damage};
        // Nothing was watched before: all of it is news.
        return ScreenChange::Drawn;
    }
    int count = 0;
    XRectangle bounds{};
    XRectangle* rects = nullptr;
    bool failed = false;
    {
        ErrorTrap trap(x_.display);
        XDamageSubtract(x_.display, me.damage, None, parts_);
        rects = XFixesFetchRegionAndBounds(x_.display, parts_, &count, &bounds);
        failed = trap.FailedWithReplies();
    }
    if (rects) XFree(rects);
    DrainDamageEvents();
    // A window gone takes its damage with it: the next question starts anew.
    if (failed) {
        me = {};
        return ScreenChange::Drawn;
    }
    return count > 0 ? ScreenChange::Drawn : ScreenChange::Untouched;
}

void DrawingWatch::ForgetAsker(const void* asker) {
    if (const auto window = windowAskers_.find(asker); window != windowAskers_.end()) {
        DropWindowDamage(window->second);
        windowAskers_.erase(window);
    }
    const auto found = askers_.find(asker);
    if (found == askers_.end()) return;
    ErrorTrap trap(x_.display);
    XFixesDestroyRegion(x_.display, found->second.pending);
    trap.Failed();
    askers_.erase(found);
}

ScreenChange DrawingWatch::ChangeSinceLastAsked(const Rect& area, const void* asker) {
    if (!damage_) return ScreenChange::Unknown;
    int count = 0;
    XRectangle bounds{};
    XRectangle* rects = nullptr;
    bool failed = false;
    Asker& me = askers_[asker];
    {
        ErrorTrap trap(x_.display);
        if (!me.pending) me.pending = XFixesCreateRegion(x_.display, nullptr, 0);
        // Everything drawn since the last question into `parts_`, and the damage emptied; then
        // into what every asker has yet to be told.
        XDamageSubtract(x_.display, damage_, None, parts_);
        for (auto& [key, other] : askers_) {
            if (other.pending) XFixesUnionRegion(x_.display, other.pending, other.pending, parts_);
        }
        rects = XFixesFetchRegionAndBounds(x_.display, me.pending, &count, &bounds);
        XFixesSetRegion(x_.display, me.pending, nullptr, 0);
        failed = trap.FailedWithReplies();
    }
    bool drawn = false;
    for (int i = 0; i < count && !drawn; ++i) {
        const Rect r{rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height};
        drawn = !ExclusiveEmpty(Intersection(r, area));
    }
    if (rects) XFree(rects);
    DrainDamageEvents();
    const bool sameArea = me.lastArea && *me.lastArea == area;
    me.lastArea = area;
    if (failed) me.lastArea.reset();
    return failed || drawn || !sameArea ? ScreenChange::Drawn : ScreenChange::Untouched;
}
