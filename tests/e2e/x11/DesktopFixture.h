#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include "XClient.h"
#include "platform/x11/X11Desktop.h"

// The desktop under test and the client that makes the test windows, both
// opened once for the whole program. One client connection for all tests keeps
// window ids unique: a new connection could be handed the ids of windows that
// the window manager has not finished forgetting.
class X11DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        static std::string error;
        static std::unique_ptr<X11Desktop> shared = X11Desktop::Open(error);
        ASSERT_NE(shared, nullptr) << error;
        desktop_ = shared.get();
        static XClient client;
        client_ = &client;
        // The window manager may still be starting on a busy machine; the first
        // window it frames tells that it is ready.
        static const bool managerReady = [] {
            TestWindow probe(client, {.wmName = "probe", .shownWithin = std::chrono::seconds(120)});
            return true;
        }();
        ASSERT_TRUE(managerReady);
    }

    X11Desktop& desktop() { return *desktop_; }
    XClient& client() { return *client_; }

    // Position of the window in the front-to-back list, or -1.
    static int IndexOf(const std::vector<WindowId>& windows, WindowId w) {
        auto it = std::find(windows.begin(), windows.end(), w);
        return it == windows.end() ? -1 : static_cast<int>(it - windows.begin());
    }
    // Front-to-back order of the given windows as the desktop lists them.
    bool InFrontToBackOrder(const std::vector<WindowId>& expected) {
        const std::vector<WindowId> all = desktop().TopLevelWindows();
        int last = -1;
        for (WindowId w : expected) {
            const int at = IndexOf(all, w);
            if (at <= last) return false;
            last = at;
        }
        return true;
    }

private:
    X11Desktop* desktop_ = nullptr;
    XClient* client_ = nullptr;
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}
