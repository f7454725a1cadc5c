#pragma once
#include <X11/Xlib.h>

// Windows of other clients can vanish between any two requests. While a trap
// is alive, X errors on its display are recorded instead of ending the
// process; the caller then answers "not there".
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server to answer every request made so far and tells
    // whether any of them failed.
    bool Failed();

private:
    friend int RecordXError(Display* display, XErrorEvent* event);
    Display* display_;
    ErrorTrap* outer_;
    bool failed_ = false;
    bool synced_ = false;
};

// Installs the process-wide handlers once: errors on a registered display
// never end the process, and a lost server connection is told in plain words.
void RegisterDisplayForErrors(Display* display);
void UnregisterDisplayForErrors(Display* display);
