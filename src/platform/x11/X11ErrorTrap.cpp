/*
 * Routes Xlib's process-wide error callbacks to the code that made the failing request. Live traps
 * form a stack linked through `outer_`, with `gInnermost` on top; an error no trap claims is
 * logged for our own displays and handed to the earlier handler for others.
 */
#include "platform/x11/X11ErrorTrap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/x11/X11Desktop.h"

namespace {
ErrorTrap* gInnermost = nullptr;
XErrorHandler gPreviousHandler = nullptr;
bool gInstalled = false;
std::vector<Display*> gOurDisplays;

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

int RecordXError(Display* display, XErrorEvent* event) {
    for (ErrorTrap* trap = gInnermost; trap; trap = trap->outer_) {
        // With an outer trap set at request 100 and an inner one at 120, an error on request 110
        // passes over the inner trap and marks the outer.
        if (trap->display_ == display && event->serial >= trap->firstSerial_) {
            trap->failed_ = true;
            return 0;
        }
    }
    if (std::find(gOurDisplays.begin(), gOurDisplays.end(), display) != gOurDisplays.end()) {
        std::fprintf(stderr, "zentaro: X error %d on request %d.%d ignored\n", event->error_code,
                     event->request_code, event->minor_code);
        return 0;
    }
    return gPreviousHandler ? gPreviousHandler(display, event) : 0;
}

ErrorTrap::ErrorTrap(Display* display)
    : display_(display), firstSerial_(NextRequest(display)), outer_(gInnermost) {
    gInnermost = this;
}

// Traps must end in the reverse order of their making, as scoped locals do, or `gInnermost` would
// point at a dead one.
ErrorTrap::~ErrorTrap() { gInnermost = outer_; }

bool ErrorTrap::Failed() {
    XSync(display_, False);
    return failed_;
}

void RegisterDisplayForErrors(Display* display) {
    // Installing twice would return RecordXError as its own predecessor, and the fallback call
    // would then recurse without end.
    if (!gInstalled) {
        gPreviousHandler = XSetErrorHandler(RecordXError);
        XSetIOErrorHandler(ServerGone);
        gInstalled = true;
    }
    gOurDisplays.push_back(display);
}

void UnregisterDisplayForErrors(Display* display) { std::erase(gOurDisplays, display); }
