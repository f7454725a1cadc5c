/*
 * Hands each X error to the innermost live trap on the same display that was set no later than the
 * failing request. An error that no trap claims is logged if the display is registered, and
 * otherwise goes to the handler installed before. The traps form a chain headed in gHandling,
 * which has no lock.
 */
#include "platform/x11/X11ErrorTrap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/x11/X11Desktop.h"

namespace {
// Xlib has one error handler for the whole process, so what it consults is process-wide too.
struct ErrorHandling {
    ErrorTrap* innermost = nullptr;  // the traps alive, innermost first through their outer_
    XErrorHandler previous = nullptr;
    bool installed = false;
    std::vector<Display*> ourDisplays;
};
ErrorHandling gHandling;

int ServerGone(Display*) { EndForLostServer(); }
}  // namespace

void EndForLostServer() {
    std::fputs(
        "Zentaro lost its connection to the X server (the desktop session ended or the display "
        "was closed) and has to stop.\n",
        stderr);
    // Destructors would talk to the dead connection again.
    std::_Exit(1);
}

// With an outer trap set at serial 100 and an inner one at 120, a late error of request 110 passes
// the inner and marks the outer.
int RecordXError(Display* display, XErrorEvent* event) {
    for (ErrorTrap* trap = gHandling.innermost; trap; trap = trap->outer_) {
        if (trap->display_ == display && event->serial >= trap->firstSerial_) {
            trap->failed_ = true;
            return 0;
        }
    }
    if (std::find(gHandling.ourDisplays.begin(), gHandling.ourDisplays.end(), display) !=
        gHandling.ourDisplays.end()) {
        std::fprintf(stderr, "zentaro: X error %d on request %d.%d ignored\n", event->error_code,
                     event->request_code, event->minor_code);
        return 0;
    }
    return gHandling.previous ? gHandling.previous(display, event) : 0;
}

ErrorTrap::ErrorTrap(Display* display)
    : display_(display), firstSerial_(NextRequest(display)), outer_(gHandling.innermost) {
    gHandling.innermost = this;
}

// Unlinks without searching the chain, so traps must end in reverse order of creation.
ErrorTrap::~ErrorTrap() { gHandling.innermost = outer_; }

bool ErrorTrap::Failed() {
    XSync(display_, False);
    return failed_;
}

void RegisterDisplayForErrors(Display* display) {
    // A second installation would make RecordXError its own `previous`, recursing without end on
    // an unregistered display's error.
    if (!gHandling.installed) {
        gHandling.previous = XSetErrorHandler(RecordXError);
        XSetIOErrorHandler(ServerGone);
        gHandling.installed = true;
    }
    gHandling.ourDisplays.push_back(display);
}

void UnregisterDisplayForErrors(Display* display) { std::erase(gHandling.ourDisplays, display); }
