// Pointer input through VirtualPointer in a real wlroots compositor: clicks on an X11 window of
// sway's XWayland land where they were sent, and a connection that breaks or falls silent makes
// the calls answer false at once or at the timeout. Runs inside scripts/with-sway.sh, which gives
// WAYLAND_DISPLAY, SWAYSOCK and DISPLAY.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/wayland/VirtualPointer.h"

// After gtest, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The session's screen (scripts/with-sway.sh --screen 800x600), and where sway is told to put the
// window: floating, its top left corner at (100, 120) of the layout, 300x200 in size.
constexpr std::uint32_t kScreenWidth = 800;
constexpr std::uint32_t kScreenHeight = 600;
constexpr int kWindowX = 100;
constexpr int kWindowY = 120;
constexpr unsigned kWindowWidth = 300;
constexpr unsigned kWindowHeight = 200;
constexpr const char* kWindowClass = "ZenVirtualPointerTest";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Sets an environment variable (or unsets it, with nullopt) until the end of the scope.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Runs swaymsg with one command; true when sway carried it out.
bool SwayMsg(const std::string& command) {
    std::vector<std::string> args = {"swaymsg", command};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "swaymsg", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The next X event into `event`; false when none came before `deadline`.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline) {
    while (XPending(display) == 0) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left < 0) return false;
        pollfd watched{ConnectionNumber(display), POLLIN, 0};
        poll(&watched, 1, static_cast<int>(left) + 1);
    }
    XNextEvent(display, &event);
    return true;
}

struct Geometry {
    int x = 0, y = 0;  // of the layout (XWayland's root window)
    unsigned width = 0, height = 0;
};

Geometry GeometryOf(Display* display, Window window) {
    Geometry g;
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned border = 0, depth = 0;
    XGetGeometry(display, window, &root, &x, &y, &g.width, &g.height, &border, &depth);
    XTranslateCoordinates(display, window, root, 0, 0, &g.x, &g.y, &child);
    return g;
}

// A button event the window got.
struct Click {
    int type = 0;  // ButtonPress or ButtonRelease
    unsigned button = 0;
    int x = 0, y = 0;  // in the window
    int rootX = 0, rootY = 0;
};

// An X11 window on sway's XWayland, floating where sway was told to put it.
class XWindow {
public:
    XWindow() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        const int screen = DefaultScreen(display_);
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, kWindowWidth, kWindowHeight, 0,
                                      BlackPixel(display_, screen), WhitePixel(display_, screen));
        XClassHint hint{const_cast<char*>("zen-virtual-pointer-test"), const_cast<char*>(kWindowClass)};
        XSetClassHint(display_, window_, &hint);
        XStoreName(display_, window_, "VirtualPointer test");
        XSelectInput(display_, window_,
                     ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | EnterWindowMask | PointerMotionMask);
        XMapWindow(display_, window_);
        XFlush(display_);
    }
    ~XWindow() {
        if (display_ == nullptr) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    bool Opened() const { return display_ != nullptr; }

    // Waits until the window lies at `wanted`, up to `deadline`; its last geometry into `seen`.
    bool WaitForGeometry(const Geometry& wanted, Geometry& seen, Clock::time_point deadline) {
        for (;;) {
            seen = GeometryOf(display_, window_);
            if (seen.x == wanted.x && seen.y == wanted.y && seen.width == wanted.width &&
                seen.height == wanted.height) {
                return true;
            }
            XEvent event;
            if (!NextEvent(display_, event, deadline)) return false;
            Note(event);
        }
    }

    // Waits until the window has seen the pointer at (x, y) of its own, up to `deadline`.
    bool WaitForPointerAt(int x, int y, Clock::time_point deadline) {
        XEvent event;
        while (NextEvent(display_, event, deadline)) {
            Note(event);
            if ((event.type == EnterNotify && event.xcrossing.x == x && event.xcrossing.y == y) ||
                (event.type == MotionNotify && event.xmotion.x == x && event.xmotion.y == y)) {
                return true;
            }
        }
        return false;
    }

    // The next button event of the window, up to `deadline`.
    std::optional<Click> NextClick(Clock::time_point deadline) {
        XEvent event;
        while (NextEvent(display_, event, deadline)) {
            if (event.type != ButtonPress && event.type != ButtonRelease) {
                Note(event);
                continue;
            }
            const XButtonEvent& b = event.xbutton;
            return Click{b.type, b.button, b.x, b.y, b.x_root, b.y_root};
        }
        return std::nullopt;
    }

    // What else the window got, for a failure's message.
    const std::string& Others() const { return others_; }

private:
    void Note(const XEvent& event) {
        switch (event.type) {
            case EnterNotify:
                others_ += " enter(" + std::to_string(event.xcrossing.x) + "," + std::to_string(event.xcrossing.y) + ")";
                break;
            case MotionNotify:
                others_ += " motion(" + std::to_string(event.xmotion.x) + "," + std::to_string(event.xmotion.y) + ")";
                break;
            case ConfigureNotify:
                others_ += " configure(" + std::to_string(event.xconfigure.x) + "," +
                           std::to_string(event.xconfigure.y) + " " + std::to_string(event.xconfigure.width) + "x" +
                           std::to_string(event.xconfigure.height) + ")";
                break;
            default:
                others_ += " event" + std::to_string(event.type);
        }
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    std::string others_;
};

// Stands between one Wayland client and the compositor, passing the bytes each way (the
// virtual pointer's requests and their answers carry no file descriptors), until it is told to
// fall silent (Freeze: the connection stays, nothing passes) or to go as a compositor that ends
// does (Cut: the connection ends and no other is let in).
class Relay {
public:
    Relay(const std::string& path, const std::string& compositor) : compositor_(compositor) {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 1) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
            return;
        }
        listening_ = true;
        thread_ = std::thread([this] { Run(); });
    }
    ~Relay() {
        Tell(Mode::Cut);
        if (thread_.joinable()) thread_.join();
        for (int fd : {listener_, wake_[0], wake_[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool Listening() const { return listening_; }
    // Once these return, nothing more passes.
    void Freeze() { Tell(Mode::Frozen); }
    void Cut() {
        Tell(Mode::Cut);
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
    }
    // Why the relay ended by itself, if it did.
    std::string Failure() {
        std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }

private:
    enum class Mode { Relaying, Frozen, Cut };

    void Tell(Mode mode) {
        if (!listening_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        wanted_ = mode;
        if (write(wake_[1], "x", 1) < 0) return;
        seen_.wait(lock, [&] { return ended_ || in_ == mode; });
    }

    // Passes what one side sent to the other; false when the side ended the connection.
    static bool Pass(int from, int to) {
        char buffer[4096];
        const ssize_t got = read(from, buffer, sizeof(buffer));
        if (got <= 0) return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n = send(to, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += n;
        }
        return true;
    }

    void Run() {
        int client = -1, compositor = -1;
        for (;;) {
            Mode mode;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                mode = wanted_;
                in_ = mode;
            }
            seen_.notify_all();
            if (mode == Mode::Cut) break;
            std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}};
            if (mode == Mode::Relaying) {
                if (client < 0) {
                    watched.push_back({listener_, POLLIN, 0});
                } else {
                    watched.push_back({client, POLLIN, 0});
                    watched.push_back({compositor, POLLIN, 0});
                }
            }
            if (poll(watched.data(), watched.size(), -1) < 0) continue;
            if (watched[0].revents != 0) {
                char byte;
                if (read(wake_[0], &byte, 1) < 0) break;
                continue;
            }
            if (client < 0) {
                client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                compositor = Connect(compositor_);
                if (client < 0 || compositor < 0) {
                    Failed(std::string("no connection to ") + compositor_ + ": " + std::strerror(errno));
                    break;
                }
                continue;
            }
            if (watched[1].revents != 0 && !Pass(client, compositor)) {
                Failed("the client ended the connection");
                break;
            }
            if (watched[2].revents != 0 && !Pass(compositor, client)) {
                Failed("the compositor ended the connection");
                break;
            }
        }
        if (client >= 0) close(client);
        if (compositor >= 0) close(compositor);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        seen_.notify_all();
    }

    void Failed(const std::string& why) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = why;
    }

    static int Connect(const std::string& path) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
        if (fd >= 0) close(fd);
        return -1;
    }

    std::string compositor_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    bool listening_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable seen_;
    Mode wanted_ = Mode::Relaying;
    Mode in_ = Mode::Relaying;
    bool ended_ = false;
    std::string failure_;
};

// A folder of its own for the relay's socket, removed at the end.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/zen-vptr-XXXXXX";
        if (mkdtemp(name) != nullptr) path_ = name;
    }
    ~TempDir() {
        if (path_.empty()) return;
        unlink((path_ + "/wayland").c_str());
        rmdir(path_.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::string CompositorSocket() {
    const std::string name = Env("WAYLAND_DISPLAY");
    return !name.empty() && name[0] == '/' ? name : Env("XDG_RUNTIME_DIR") + "/" + name;
}

}  // namespace

TEST(VirtualPointer, ClicksLandWhereSentOnAnXWaylandWindow) {
    ASSERT_FALSE(Env("WAYLAND_DISPLAY").empty()) << "run inside scripts/with-sway.sh";
    ASSERT_FALSE(Env("DISPLAY").empty()) << "sway runs without XWayland";
    // The rule first, so that sway puts the window there as it maps it; its commands in quotes,
    // else the commas would end the rule.
    ASSERT_TRUE(SwayMsg(std::string("for_window [class=\"") + kWindowClass + "\"] \"floating enable, move position " +
                        std::to_string(kWindowX) + " " + std::to_string(kWindowY) + ", resize set " +
                        std::to_string(kWindowWidth) + " " + std::to_string(kWindowHeight) + "\""));
    XWindow window;
    ASSERT_TRUE(window.Opened()) << "no X display at " << Env("DISPLAY");
    Geometry seen;
    ASSERT_TRUE(window.WaitForGeometry({kWindowX, kWindowY, kWindowWidth, kWindowHeight}, seen,
                                       Clock::now() + std::chrono::seconds(10)))
        << "the window lies at (" << seen.x << ", " << seen.y << "), " << seen.width << "x" << seen.height;

    VirtualPointer pointer;
    std::string reason;
    ASSERT_TRUE(pointer.Open(reason)) << reason;
    EXPECT_TRUE(pointer.IsOpen());

    // A left click at (250, 220) of the layout: (150, 100) of the window. The click waits for
    // the window to have the pointer: the device is the seat's only pointer, and XWayland gets a
    // pointer of its own only once it has heard that the seat has one, dropping buttons till then.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    ASSERT_TRUE(pointer.MoveTo(250, 220, kScreenWidth, kScreenHeight)) << pointer.LastError();
    ASSERT_TRUE(window.WaitForPointerAt(150, 100, deadline)) << "the window got:" << window.Others();
    ASSERT_TRUE(pointer.Button(false, true)) << pointer.LastError();
    ASSERT_TRUE(pointer.Button(false, false)) << pointer.LastError();
    std::optional<Click> press = window.NextClick(deadline);
    ASSERT_TRUE(press) << "the window got no press, but:" << window.Others();
    EXPECT_EQ(ButtonPress, press->type);
    EXPECT_EQ(1u, press->button);
    EXPECT_EQ(150, press->x);
    EXPECT_EQ(100, press->y);
    EXPECT_EQ(250, press->rootX);
    EXPECT_EQ(220, press->rootY);
    std::optional<Click> release = window.NextClick(deadline);
    ASSERT_TRUE(release) << "the window got no release";
    EXPECT_EQ(ButtonRelease, release->type);
    EXPECT_EQ(1u, release->button);
    EXPECT_EQ(150, release->x);
    EXPECT_EQ(100, release->y);

    // With the same device, a right click at (130, 300) of the layout: (30, 180) of the window.
    ASSERT_TRUE(pointer.MoveTo(130, 300, kScreenWidth, kScreenHeight)) << pointer.LastError();
    ASSERT_TRUE(window.WaitForPointerAt(30, 180, deadline)) << "the window got:" << window.Others();
    ASSERT_TRUE(pointer.Button(true, true)) << pointer.LastError();
    ASSERT_TRUE(pointer.Button(true, false)) << pointer.LastError();
    press = window.NextClick(deadline);
    ASSERT_TRUE(press) << "the window got no press of the right button";
    EXPECT_EQ(ButtonPress, press->type);
    EXPECT_EQ(3u, press->button);
    EXPECT_EQ(30, press->x);
    EXPECT_EQ(180, press->y);
    release = window.NextClick(deadline);
    ASSERT_TRUE(release) << "the window got no release of the right button";
    EXPECT_EQ(ButtonRelease, release->type);
    EXPECT_EQ(3u, release->button);
    EXPECT_EQ(30, release->x);
    EXPECT_EQ(180, release->y);

    // A point outside the extent is refused, and the pointer stays open.
    EXPECT_FALSE(pointer.MoveTo(kScreenWidth, 10, kScreenWidth, kScreenHeight));
    EXPECT_NE(std::string::npos, pointer.LastError().find("outside the extent")) << pointer.LastError();
    EXPECT_TRUE(pointer.IsOpen());
    pointer.Close();
    EXPECT_FALSE(pointer.IsOpen());
    EXPECT_FALSE(pointer.Button(false, true));
}

TEST(VirtualPointer, OpenWithoutACompositorSaysWhy) {
    {
        EnvOverride display("WAYLAND_DISPLAY", "/nonexistent/wayland-socket");
        VirtualPointer pointer;
        std::string reason;
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(pointer.Open(reason));
        EXPECT_NE(std::string::npos, reason.find("no Wayland compositor answers at /nonexistent/wayland-socket"))
            << reason;
        EXPECT_EQ(reason, pointer.LastError());
        EXPECT_FALSE(pointer.IsOpen());
        EXPECT_FALSE(pointer.MoveTo(10, 10, kScreenWidth, kScreenHeight));
        EXPECT_FALSE(pointer.Button(false, true));
        EXPECT_EQ("the virtual pointer is not open", pointer.LastError());
        EXPECT_LT(Clock::now() - start, milliseconds(500));
    }
    {
        EnvOverride display("WAYLAND_DISPLAY", std::nullopt);
        VirtualPointer pointer;
        std::string reason;
        EXPECT_FALSE(pointer.Open(reason));
        EXPECT_NE(std::string::npos, reason.find("WAYLAND_DISPLAY is not set")) << reason;
    }
}

TEST(VirtualPointer, CallsAnswerFalseAtOnceWhenTheConnectionIsGone) {
    ASSERT_FALSE(Env("WAYLAND_DISPLAY").empty()) << "run inside scripts/with-sway.sh";
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    Relay relay(dir.Path() + "/wayland", CompositorSocket());
    ASSERT_TRUE(relay.Listening());
    EnvOverride display("WAYLAND_DISPLAY", dir.Path() + "/wayland");

    VirtualPointer pointer;  // with its usual timeout of 2 s
    std::string reason;
    ASSERT_TRUE(pointer.Open(reason)) << reason << "; the relay: " << relay.Failure();
    ASSERT_TRUE(pointer.MoveTo(10, 10, kScreenWidth, kScreenHeight)) << pointer.LastError();

    relay.Cut();
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(pointer.MoveTo(20, 20, kScreenWidth, kScreenHeight));
    EXPECT_LT(Clock::now() - start, milliseconds(500));
    EXPECT_FALSE(pointer.IsOpen());
    EXPECT_NE(std::string::npos, pointer.LastError().find("the compositor closed the connection"))
        << pointer.LastError();
    EXPECT_FALSE(pointer.Button(false, true));
    EXPECT_NE(std::string::npos, pointer.LastError().find("the virtual pointer was closed: the move to (20, 20)"))
        << pointer.LastError();
    // Open again, with nothing there any more.
    EXPECT_FALSE(pointer.Open(reason));
    EXPECT_NE(std::string::npos, reason.find("no Wayland compositor answers")) << reason;
}

TEST(VirtualPointer, ACompositorThatFallsSilentIsGivenUpAtTheTimeout) {
    ASSERT_FALSE(Env("WAYLAND_DISPLAY").empty()) << "run inside scripts/with-sway.sh";
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    Relay relay(dir.Path() + "/wayland", CompositorSocket());
    ASSERT_TRUE(relay.Listening());
    EnvOverride display("WAYLAND_DISPLAY", dir.Path() + "/wayland");

    VirtualPointer pointer(milliseconds(300));
    std::string reason;
    ASSERT_TRUE(pointer.Open(reason)) << reason << "; the relay: " << relay.Failure();
    ASSERT_TRUE(pointer.MoveTo(10, 10, kScreenWidth, kScreenHeight)) << pointer.LastError();

    relay.Freeze();
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(pointer.MoveTo(20, 20, kScreenWidth, kScreenHeight));
    const auto took = Clock::now() - start;
    EXPECT_GE(took, milliseconds(300));
    EXPECT_LT(took, milliseconds(1500));
    EXPECT_FALSE(pointer.IsOpen());
    EXPECT_NE(std::string::npos, pointer.LastError().find("the compositor did not answer within 300 ms"))
        << pointer.LastError();
}
