// Start-up checks of the X11 backend: each refusal is told to the user in plain words.
#include <cstdlib>
#include <string>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Session.h"

namespace {
// $DISPLAY comes from outside; only a short, printable form of it goes into a message.
std::string Printable(const char* text) {
    std::string out;
    // Works byte by byte: one accented letter in UTF-8 becomes two question marks, and anything
    // past 64 bytes is dropped.
    for (const char* p = text; *p && out.size() < 64; ++p) out += (*p >= 0x20 && *p < 0x7f) ? *p : '?';
    return out;
}

// Why this display's pixels cannot be read as 0x00RRGGBB, or empty when they can.
std::string PixelFormatProblem(const X11Session& x) {
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(x.visual);
    int count = 0;
    // No match gives null, which makes both tests below false and so ends in a refusal.
    XVisualInfo* info = XGetVisualInfo(x.display, VisualIDMask, &wanted, &count);
    const bool trueColour = info && count > 0 && info->c_class == TrueColor;
    const bool usualMasks = info && count > 0 && info->red_mask == 0xff0000 && info->green_mask == 0xff00 &&
                            info->blue_mask == 0xff;
    if (info) XFree(info);

    // Depth counts the meaningful bits, not the storage: a depth of 24 may be packed in 24 or 32
    // bits per pixel, and only the format list tells which. It stays 0, and is refused, when the
    // list has no entry for this depth.
    int bitsPerPixel = 0;
    int formats = 0;
    if (XPixmapFormatValues* f = XListPixmapFormats(x.display, &formats)) {
        for (int i = 0; i < formats; ++i)
            if (f[i].depth == x.depth) bitsPerPixel = f[i].bits_per_pixel;
        XFree(f);
    }
    const bool usualDepth = x.depth == 24 || x.depth == 32;
    if (trueColour && usualDepth && usualMasks && bitsPerPixel == 32) return {};
    // A 16-bit TrueColor screen reads "16-bit true colour"; a 24-bit one with red and blue swapped
    // adds the unusual layout, since its depth alone would look acceptable.
    std::string what = std::to_string(x.depth) + "-bit " + (trueColour ? "true colour" : "indexed colour");
    if (trueColour && usualDepth) what += " with an unusual pixel layout";
    return "Zentaro needs a true-colour X display of 24 or 32 bits per pixel, but this one has " + what +
           ". Please run the desktop in 24-bit colour.";
}

// XWayland names its outputs XWAYLAND0, XWAYLAND1...: the one sign it always gives.
bool IsXWayland(const X11Session& x) {
    int event = 0, error = 0;
    // Without RandR there are no output names to go by, so the answer is no.
    if (!XRRQueryExtension(x.display, &event, &error)) return false;
    ErrorTrap trap(x.display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(x.display, x.root);
    if (!resources) return false;
    bool found = false;
    for (int i = 0; i < resources->noutput && !found; ++i) {
        if (XRROutputInfo* output = XRRGetOutputInfo(x.display, resources, resources->outputs[i])) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test: "XWAYLAND0" passes, "DP-1" does not.
            found =
                output->name &&
                std::string(output->name, static_cast<std::size_t>(output->nameLen)).rfind("XWAYLAND", 0) ==
                    0;
            XRRFreeOutputInfo(output);
        }
    }
    XRRFreeScreenResources(resources);
    // Both guarded requests wait for replies, so their errors are already in and no extra round
    // trip is needed.
    return found && !trap.FailedWithReplies();
}

// Tries a single pixel of the root window, as the server's refusal shows up only as an error on
// the request; the trap turns that error into a plain no.
bool RootReadable(const X11Session& x) {
    ErrorTrap trap(x.display);
    XImage* image = XGetImage(x.display, x.root, 0, 0, 1, 1, AllPlanes, ZPixmap);
    const bool failed = trap.Failed();
    if (image) XDestroyImage(image);
    return image && !failed;
}
}  // namespace

std::unique_ptr<X11Desktop> X11Desktop::Open(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "Zentaro needs an X11 desktop, but no X server could be reached (DISPLAY is not set).";
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "Zentaro needs an X11 desktop, but no X server could be reached (DISPLAY is \"" +
                Printable(name) + "\").";
        return nullptr;
    }
    // From here the session owns the connection, so each early return below also closes it. Its
    // constructor registers the display too, which puts the error handler in place before the
    // checks that rely on traps.
    auto session = std::make_unique<X11Session>(display);

    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &errorBase, &major, &minor)) {
        error =
            "Zentaro moves the mouse through the X server's XTEST extension, but this X server does not "
            "offer it.";
        return nullptr;
    }
    if (std::string problem = PixelFormatProblem(*session); !problem.empty()) {
        error = problem;
        return nullptr;
    }
    // Under XWayland the screen cannot be read as a whole, but every X11 window's own pixels can.
    const bool screenReadable = RootReadable(*session);
    // An unreadable root is accepted only under XWayland, where capture falls back to single
    // windows; the output names are queried only when the root could not be read.
    if (!screenReadable && !IsXWayland(*session)) {
        error =
            "Zentaro cannot read the screen: this desktop does not let programs copy what is shown on it. "
            "Please log in to an X11 session.";
        return nullptr;
    }
    error.clear();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(session), screenReadable));
}
