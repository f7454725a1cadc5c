// A window's own pixels, for desktops whose screen cannot be read as a whole (XWayland): there
// every X11 window keeps its pixels, whatever covers it and wherever it stands.
#include <algorithm>
#include <new>
#include <stdexcept>

#include <X11/Xutil.h>

#include "platform/BitmapFill.h"
#include "platform/x11/X11Capture.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"

namespace {
// The client rectangle (client coordinates) of `part` of the outer rectangle, or false when
// they do not meet. `inset` is where the client starts in the outer rectangle.
bool ClientPart(const Rect& part, Point inset, Size client, Rect& inClient) {
    inClient =
        Intersection({part.left - inset.x, part.top - inset.y, part.right - inset.x, part.bottom - inset.y},
                     {0, 0, client.width, client.height});
    return !ExclusiveEmpty(inClient);
}
}  // namespace

bool X11Desktop::CaptureWindowInto(Bitmap& out, WindowId w, std::int32_t x, std::int32_t y,
                                   std::int32_t width, std::int32_t height) {
    if (screenReadable_) return Desktop::CaptureWindowInto(out, w, x, y, width, height);
    if (!PlausibleWindow(w) || w == x_->root || width <= 0 || height <= 0) {
        out = Bitmap();
        return false;
    }
    const auto window = static_cast<Window>(w);
    ErrorTrap trap(x_->display);
    Rect client;
    int border = 0;
    if (!ClientGeometry(*x_, window, client, border)) {
        out = Bitmap();
        return false;
    }
    const FrameExtents frame = FrameExtentsOf(*x_, window);
    const Point inset{static_cast<std::int32_t>(frame.left) + border,
                      static_cast<std::int32_t>(frame.top) + border};
    try {
        out.SetSize(width, height);
    } catch (const std::bad_alloc&) {
        out = Bitmap();
        return false;
    } catch (const std::length_error&) {
        out = Bitmap();
        return false;
    }
    out.bitsPerPixel = 32;
    FillRect(out, {0, 0, width, height}, 0);
    Rect part;
    if (!ClientPart({x, y, x + width, y + height}, inset, ExclusiveSize(client), part)) return true;
    XImage* image =
        XGetImage(x_->display, window, part.left, part.top, static_cast<unsigned>(ExclusiveWidth(part)),
                  static_cast<unsigned>(ExclusiveHeight(part)), AllPlanes, ZPixmap);
    // A window gone, or one of a depth whose pixels are not 32 bits, shows nothing.
    const bool usable = image && !trap.FailedWithReplies() && image->bits_per_pixel == 32;
    if (usable) CopyImage(out, *image, part.left + inset.x - x, part.top + inset.y - y);
    if (image) XDestroyImage(image);
    if (!usable) out = Bitmap();
    return usable;
}
