#pragma once
#include <X11/Xlib.h>

// Windows of other clients can vanish between any two requests. While a trap
// is alive, X errors of the requests made since it was set are recorded
// instead of ending the process; the caller then answers "not there". Errors
// of earlier requests are told apart by their serial number, so setting a trap
// costs no round trip.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request made so far (XSync) and
    // tells whether any guarded one failed. Needed after requests without a reply.
    bool Failed();
    // The same without the round trip, for when every guarded request waited
    // for its reply (its error, if any, has arrived with it).
    bool FailedWithReplies() const { return failed_; }

private:
    friend int RecordXError(Display* display, XErrorEvent* event);
    Display* display_;
    unsigned long firstSerial_;
    ErrorTrap* outer_;
    bool failed_ = false;
};

// Installs the process-wide handlers once: errors on a registered display
// never end the process, and a lost server connection is told in plain words.
void RegisterDisplayForErrors(Display* display);
void UnregisterDisplayForErrors(Display* display);
