#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include "XClient.h"
#include "platform/x11/X11Desktop.h"

// The desktop under test, opened once for the whole program, and a fresh
// client per test whose windows go away with it.
class X11DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        static std::string error;
        static std::unique_ptr<X11Desktop> shared = X11Desktop::Open(error);
        ASSERT_NE(shared, nullptr) << error;
        desktop_ = shared.get();
        client_ = std::make_unique<XClient>();
    }
    void TearDown() override { client_.reset(); }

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
    std::unique_ptr<XClient> client_;
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }
