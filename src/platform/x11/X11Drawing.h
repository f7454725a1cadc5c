#pragma once
#include <map>
#include <optional>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include "platform/Desktop.h"
#include "platform/Geometry.h"

struct X11Session;

// What the X server has drawn on the screen, from its DAMAGE extension: one damage
// object on the root window collects every drawing on the screen (into any window,
// frames included); each question takes what it collected since the one before, and
// keeps it for every asker until that asker asks.
class DrawingWatch {
public:
    explicit DrawingWatch(X11Session& session);
    ~DrawingWatch();
    DrawingWatch(const DrawingWatch&) = delete;
    DrawingWatch& operator=(const DrawingWatch&) = delete;

    // False where the server lacks DAMAGE or XFIXES: every answer is then Unknown.
    bool Active() const { return damage_ != 0; }
    // Desktop::ChangeSinceLastAsked: one round trip.
    ScreenChange ChangeSinceLastAsked(const Rect& area, const void* asker);
    // Desktop::WindowChangeSinceLastAsked: a damage object of the asker's own on the window, made
    // at its first question about it (which answers Drawn); one round trip after that.
    ScreenChange WindowChangeSinceLastAsked(Window window, const void* asker);
    void ForgetAsker(const void* asker);

private:
    X11Session& x_;
    int eventBase_ = 0;
    Damage damage_ = 0;
    XserverRegion parts_ = 0;
    // What each asker has not been told yet, and the rectangle it asked about last.
    struct Asker {
        XserverRegion pending = 0;
        std::optional<Rect> lastArea;
    };
    std::map<const void*, Asker> askers_;
    struct WindowAsker {
        Window window = 0;
        Damage damage = 0;
    };
    std::map<const void*, WindowAsker> windowAskers_;
    void DropWindowDamage(WindowAsker& asker);
    void DrainDamageEvents();
};
