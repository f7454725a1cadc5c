/*
 * Asks the desktop portal over the session bus for a screen cast and, where wanted and offered,
 * for control of the pointer. Start runs the portal's steps in their fixed order: create a
 * session, select devices and sources, start it, then open the PipeWire remote that
 * TakePipeWireRemote hands on. Most of these steps answer later by a signal, which CallForResponse
 * waits for. Signals are handled only while the bus is processed, so after Start the owner must
 * keep calling Poll, with Wait to sleep in between. Handlers, Poll and the waiting calls share
 * endReason_, where the first end seen stays until Close.
 */
#include "platform/wayland/PortalSession.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include <systemd/sd-bus.h>

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kScreenCast[] = "org.freedesktop.portal.ScreenCast";
constexpr char kRemoteDesktop[] = "org.freedesktop.portal.RemoteDesktop";
constexpr char kSession[] = "org.freedesktop.portal.Session";
constexpr std::uint32_t kMonitor = 1;
// A bit in a mask: sent as the devices wanted, and tested with & in the devices offered and in
// those granted.
constexpr std::uint32_t kPointer = 2;
constexpr std::uint32_t kCursorHidden = 1;
constexpr std::uint32_t kPersistUntilRevoked = 2;
// RemoteDesktop persists its sessions from this version on.
constexpr std::uint32_t kRemoteDesktopPersists = 2;
constexpr std::int32_t kButtonLeft = 0x110;  // evdev's BTN_LEFT
constexpr std::int32_t kButtonRight = 0x111;
// The portal answers once the player has chosen; with no chooser that is at once, but a
// desktop that asks waits for them, as long as they take to read its question.
constexpr auto kAnswerTimeout = std::chrono::minutes(5);
// While it waits, the caller's own windows are kept alive this often.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);
// A click or a close the portal does not answer at once is not waited for long.
constexpr std::uint64_t kQuickCallUsec = 2'000'000;

constexpr char kPortalStopped[] = "the desktop portal stopped";
constexpr char kPortalEndedCast[] = "the desktop portal ended the cast";
constexpr char kBusClosed[] = "the session bus closed";

// Owns one reference to a message and drops it when it goes out of scope, so early returns need no
// clean-up. A copy would drop the same reference twice, hence none is allowed; a null message is
// fine to drop.
struct Message {
    sd_bus_message* m = nullptr;
    Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    ~Message() { sd_bus_message_unref(m); }
};

struct Error {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    Error() = default;
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    ~Error() { sd_bus_error_free(&e); }
    // The bus's own error says more than the number, so it comes first when set. Otherwise r is a
    // negative errno, as sd-bus returns it.
    std::string Text(int r) const {
        if (sd_bus_error_is_set(&e)) return std::string(e.name) + ": " + (e.message ? e.message : "");
        return std::strerror(-r);
    }
};

// One entry of a method's a{sv} options.
struct Option {
    const char* key;
    char type;  // 's', 'u' or 'b'
    // Used for 's' only; the two other types use number, where for 'b' anything but 0 is true.
    std::string text = {};
    std::uint32_t number = 0;
};

// Writes an array of entries, each a key and a variant holding the value. No options still gives
// an empty array, which methods with an options argument require. The first error is returned and
// leaves the message half built, so it must not be sent.
int AppendOptions(sd_bus_message* m, const std::vector<Option>& options) {
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    for (const Option& o : options) {
        if (r < 0) return r;
        const char type[2] = {o.type, 0};
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append(m, "s", o.key);
        if (r >= 0) r = sd_bus_message_open_container(m, 'v', type);
        if (r >= 0) {
            if (o.type == 's') {
                r = sd_bus_message_append(m, "s", o.text.c_str());
            } else if (o.type == 'b') {
                // sd-bus reads a 'b' from the argument list as an int, so a bool in the message is
                // passed as one.
                r = sd_bus_message_append(m, "b", static_cast<int>(o.number != 0));
            } else {
                r = sd_bus_message_append(m, "u", o.number);
            }
        }
        if (r >= 0) r = sd_bus_message_close_container(m);
        if (r >= 0) r = sd_bus_message_close_container(m);
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

// Walks the a{sv} at the message's read position: `read` takes the variant of an entry it
// wants (returning > 0), or returns 0 to have it skipped.
int ReadOptions(sd_bus_message* m, const std::function<int(const char* key, sd_bus_message* m)>& read) {
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        r = sd_bus_message_read(m, "s", &key);
        if (r < 0) return r;
        r = read(key, m);
        if (r == 0) r = sd_bus_message_skip(m, "v");
        if (r < 0) return r;
        r = sd_bus_message_exit_container(m);
        if (r < 0) return r;
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// A value of one basic type held in a variant; 0 (skip it) when the variant holds another.
template <class T>
int ReadVariant(sd_bus_message* m, char type, T& out) {
    const char contents[2] = {type, 0};
    int r = sd_bus_message_enter_container(m, 'v', contents);
    if (r <= 0) return r;
    r = sd_bus_message_read_basic(m, type, &out);
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r < 0 ? r : 1;
}

// A string or object path held in a variant.
int ReadText(sd_bus_message* m, std::string& out) {
    char type = 0;
    const char* contents = nullptr;
    // At a variant, peeking gives the signature of what it holds without moving on, so for any
    // other type the 0 below lets ReadOptions skip the value untouched.
    int r = sd_bus_message_peek_type(m, &type, &contents);
    if (r < 0) return r;
    if (!contents || (std::strcmp(contents, "s") != 0 && std::strcmp(contents, "o") != 0)) return 0;
    const char* text = nullptr;
    r = ReadVariant(m, contents[0], text);
    // Copied, since the text belongs to the message.
    if (r > 0) out = text ? text : "";
    return r;
}

// The node, size and position of the first stream of Start's "streams", a(ua{sv}).
int ReadFirstStream(sd_bus_message* m, std::uint32_t& node, Size& size, std::optional<Point>& position,
                    bool& found) {
    int r = sd_bus_message_enter_container(m, 'v', "a(ua{sv})");
    if (r == 0) return 0;
    if (r >= 0) r = sd_bus_message_enter_container(m, 'a', "(ua{sv})");
    if (r < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'r', "ua{sv}")) > 0) {
        std::uint32_t id = 0;
        Size streamSize;
        std::optional<Point> streamPosition;
        r = sd_bus_message_read(m, "u", &id);
        if (r >= 0) {
            r = ReadOptions(m, [&](const char* key, sd_bus_message* v) {
                // Size and position are both pairs of integers, so they are read alike. Either may
                // be absent: the position then stays unset and the size keeps its default.
                const bool isSize = std::strcmp(key, "size") == 0;
                if (!isSize && std::strcmp(key, "position") != 0) return 0;
                int s = sd_bus_message_enter_container(v, 'v', "(ii)");
                if (s <= 0) return s;
                std::int32_t x = 0, y = 0;
                s = sd_bus_message_read(v, "(ii)", &x, &y);
                if (s >= 0) s = sd_bus_message_exit_container(v);
                if (s < 0) return s;
                if (isSize) {
                    streamSize = {x, y};
                } else {
                    streamPosition = Point{x, y};
                }
                return 1;
            });
        }
        if (r >= 0) r = sd_bus_message_exit_container(m);
        if (r < 0) return r;
        // Later streams are still read through, because the array can only be left at its end, but
        // they are not kept: with nodes 42 and 57 the answer is 42. An empty array is no error
        // here; found stays false and the caller decides.
        if (!found) {
            node = id;
            size = streamSize;
            position = streamPosition;
        }
        found = true;
    }
    if (r >= 0) r = sd_bus_message_exit_container(m);
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r < 0 ? r : 1;
}

// Our unique name as the portal writes it into the paths it makes for us: without the ':',
// each '.' a '_'.
bool SenderPart(sd_bus* bus, std::string& out) {
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0 || !unique || unique[0] != ':') return false;
    out = unique + 1;
    std::replace(out.begin(), out.end(), '.', '_');
    return true;
}

// The portal's methods answer through a Request object's Response signal, (u code, a{sv} results).
struct Response {
    bool came = false;
    std::uint32_t code = 0;
    Message results;  // read up to the results
};

int OnResponse(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* response = static_cast<Response*>(data);
    // Only the first answer counts; a second would overwrite the reference held in results and
    // lose it.
    if (response->came) return 0;
    // An answer that cannot be read is reported as a failed one, so the wait still ends.
    if (sd_bus_message_read(m, "u", &response->code) < 0) response->code = 2;
    // The bus drops its message after this handler, so a reference is kept. The read position
    // stays behind the code, which is where ReadOptions later starts.
    response->results.m = sd_bus_message_ref(m);
    response->came = true;
    return 0;
}

// Calls a portal method whose answer comes as a Response, and waits for it, or for the end of
// the session that `ended` tells of. `calls` counts the calls on this bus connection: the
// tokens of its requests differ by it.
bool CallForResponse(sd_bus* bus, std::uint32_t& calls, const char* interface, const char* method,
                     const std::string& session, const char* extraString, std::vector<Option> options,
                     const std::string& ended, const std::function<void()>& whileWaiting, Response& response,
                     std::string& reason) {
    std::string sender;
    if (!SenderPart(bus, sender)) {
        reason = "no name on the session bus";
        return false;
    }
    // The token decides the path of the Request object, so it is known before the call is made.
    // With process 4242, name ':1.42' and the third call, the path ends in
    // /request/1_42/zentaro4242_3.
    std::string token = "zentaro" + std::to_string(getpid()) + "_" + std::to_string(++calls);
    std::string path = std::string(kPortalPath) + "/request/" + sender + "/" + token;

    // Listening first: the answer may come before the call returns.
    sd_bus_slot* slot = nullptr;
    int r = sd_bus_match_signal(bus, &slot, nullptr, path.c_str(), "org.freedesktop.portal.Request",
                                "Response", OnResponse, &response);
    if (r < 0) {
        reason = std::string("cannot listen for the portal's answer: ") + std::strerror(-r);
        return false;
    }
    // The handler writes into the caller's Response, so the listening must stop on every way out
    // of this function, before that Response goes.
    struct SlotGuard {
        sd_bus_slot* s;
        ~SlotGuard() { sd_bus_slot_unref(s); }
    } guard{slot};

    Message call;
    r = sd_bus_message_new_method_call(bus, &call.m, kPortal, kPortalPath, interface, method);
    // The arguments must follow the method's signature: session, text, options. CreateSession has
    // no session yet and passes none.
    if (r >= 0 && !session.empty()) r = sd_bus_message_append(call.m, "o", session.c_str());
    // Tested as a pointer, so an empty text is still sent; null leaves the argument out.
    if (r >= 0 && extraString) r = sd_bus_message_append(call.m, "s", extraString);
    options.push_back({"handle_token", 's', token});
    if (r >= 0) r = AppendOptions(call.m, options);
    Error error;
    Message reply;
    // This reply only confirms the request and is not read further. Signals that arrive during the
    // call are queued, so OnResponse runs in the loop below, even if the answer came first.
    if (r >= 0) r = sd_bus_call(bus, call.m, 0, &error.e, &reply.m);
    if (r < 0) {
        reason = std::string("the portal's ") + method + " failed: " + error.Text(r);
        return false;
    }

    auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!response.came) {
        // Handles at most one message a round. This is where OnResponse runs, and also the
        // handlers that fill in the session's end.
        r = sd_bus_process(bus, nullptr);
        if (r < 0) {
            reason = std::string("the session bus failed: ") + std::strerror(-r);
            return false;
        }
        // A reference to the session's end reason, so a change made by a handler in the line above
        // is seen here. Without this test a portal that stopped would be waited for until the
        // deadline.
        if (!ended.empty()) {
            reason = std::string("the portal did not answer ") + method + ": " + ended;
            return false;
        }
        // Something was handled, so more may be queued; the wait comes only once the queue is
        // empty.
        if (r > 0) continue;
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            reason = std::string("the portal did not answer ") + method;
            return false;
        }
        // Sleeps for the shorter of the slice and the time left: 50 ms normally, 20 ms when 20 ms
        // remain. The result is not needed, as the loop tests everything again.
        sd_bus_wait(bus, std::chrono::duration_cast<std::chrono::microseconds>(
                             std::min<std::chrono::steady_clock::duration>(left, kWaitSlice))
                             .count());
        if (whileWaiting) whileWaiting();
    }
    if (response.code != 0) {
        reason = std::string("the portal's ") + method +
                 (response.code == 1 ? " was cancelled" : " ended with an error") + " (response " +
                 std::to_string(response.code) + ")";
        return false;
    }
    return true;
}

// A method of the portal that answers at once, with a bounded wait; a portal gone is not
// started again for it.
template <class... Args>
int QuickCall(sd_bus* bus, const char* path, const char* interface, const char* method, const char* types,
              Args... args) {
    Message call;
    int r = sd_bus_message_new_method_call(bus, &call.m, kPortal, path, interface, method);
    // Without this the bus would start a portal just to tell it about a session it does not know.
    if (r >= 0) r = sd_bus_message_set_auto_start(call.m, 0);
    // The arguments are passed on unchecked, so their number and C types must match the type
    // string exactly. An empty a{sv} is written as a single 0, its count of entries.
    if (r >= 0 && types) r = sd_bus_message_append(call.m, types, args...);
    if (r >= 0) r = sd_bus_call(bus, call.m, kQuickCallUsec, nullptr, nullptr);
    return r;
}

}  // namespace

// The bus's handlers of the session's end.
struct PortalWatch {
    static int OnClosed(sd_bus_message*, void* data, sd_bus_error*) {
        static_cast<PortalSession*>(data)->End(kPortalEndedCast);
        return 0;
    }
    static int OnOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*) {
        // The signal gives the name, its old owner and its new one, with an empty text for no
        // owner. A portal that stops has an old owner; one that is started by our first call has
        // none, and so does not end the session.
        const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
        if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
        // The portal we talk to is gone, whether or not another one came.
        if (name && std::strcmp(name, kPortal) == 0 && oldOwner && oldOwner[0]) {
            static_cast<PortalSession*>(data)->End(kPortalStopped);
        }
        return 0;
    }
};

PortalSession::PortalSession() = default;

PortalSession::~PortalSession() { Close(); }

bool PortalSession::Start(const std::string& restoreToken, CastInput input, std::string& reason) {
    std::string token = restoreToken;  // it may be our own, which a new start replaces
    Close();
    // Steps that fail return at once and leave what they made; the Close below releases it. The
    // reason is the caller's string and outlasts that Close.
    if (StartOrFail(token, input, reason)) {
        started_ = true;
        return true;
    }
    Close();
    return false;
}

bool PortalSession::StartOrFail(const std::string& restoreToken, CastInput input, std::string& reason) {
    // Opens a connection of this session's own. Its unique name goes into the portal's paths, and
    // closing it does not disturb other users of the bus.
    int r = sd_bus_open_user(&bus_);
    if (r < 0) {
        reason = std::string("no session bus: ") + std::strerror(-r);
        return false;
    }
    // The portal going away ends every session it made.
    r = sd_bus_add_match(bus_, &ownerWatch_,
                         "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                         "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                         "arg0='org.freedesktop.portal.Desktop'",
                         PortalWatch::OnOwnerChanged, this);
    if (r < 0) {
        reason = std::string("cannot watch the desktop portal: ") + std::strerror(-r);
        return false;
    }

    std::uint32_t remoteDesktopVersion = 0;
    if (input == CastInput::PointerWhenOffered) {
        // A portal without RemoteDesktop has no such property; then the screen alone is cast.
        std::uint32_t devices = 0;
        if (sd_bus_get_property_trivial(bus_, kPortal, kPortalPath, kRemoteDesktop, "AvailableDeviceTypes",
                                        nullptr, 'u', &devices) >= 0 &&
            (devices & kPointer)) {
            // From here on the session is made and started through RemoteDesktop, and the
            // persistence options go with the devices.
            remoteDesktop_ = true;
            if (sd_bus_get_property_trivial(bus_, kPortal, kPortalPath, kRemoteDesktop, "version", nullptr,
                                            'u', &remoteDesktopVersion) < 0) {
                // An unreadable version counts as the oldest, which means no persistence is asked
                // for.
                remoteDesktopVersion = 1;
            }
        }
    }
    // CreateSession and Start must go to the same interface. SelectSources and OpenPipeWireRemote
    // belong to ScreenCast and take either kind of session.
    const char* kind = remoteDesktop_ ? kRemoteDesktop : kScreenCast;

    {
        std::string sender;
        if (!SenderPart(bus_, sender)) {
            reason = "no name on the session bus";
            return false;
        }
        // The portal builds the session's path from this token as it does for requests: process
        // 4242 under the name ':1.42' gives a path ending in /session/1_42/zentaro4242.
        std::string handleToken = "zentaro" + std::to_string(getpid());
        // Watching the session's path as the portal makes it, before it exists.
        if (!WatchSession(std::string(kPortalPath) + "/session/" + sender + "/" + handleToken, reason))
            return false;
        Response created;
        if (!CallForResponse(bus_, calls_, kind, "CreateSession", "", nullptr,
                             {{"session_handle_token", 's', handleToken}}, endReason_, whileWaiting_, created,
                             reason)) {
            return false;
        }
        // The handle may come as plain text or as an object path; ReadText takes both.
        r = ReadOptions(created.results.m, [this](const char* key, sd_bus_message* m) {
            return std::strcmp(key, "session_handle") == 0 ? ReadText(m, session_) : 0;
        });
        if (r < 0 || session_.empty()) {
            reason = "the portal made no session";
            return false;
        }
        // Replaces the watch on the expected path by one on the path the portal really gave, in
        // case the two differ.
        if (!WatchSession(session_, reason)) return false;
    }

    // A RemoteDesktop session persists through its devices, a ScreenCast one through its sources.
    const bool persist = !remoteDesktop_ || remoteDesktopVersion >= kRemoteDesktopPersists;
    // Sent once, with SelectDevices or with SelectSources depending on the kind of session, never
    // with both. The token is left out on a first start, when there is none to restore.
    std::vector<Option> persistence;
    if (persist) {
        persistence.push_back({"persist_mode", 'u', {}, kPersistUntilRevoked});
        if (!restoreToken.empty()) persistence.push_back({"restore_token", 's', restoreToken});
    }
    if (remoteDesktop_) {
        std::vector<Option> options = {{"types", 'u', {}, kPointer}};
        options.insert(options.end(), persistence.begin(), persistence.end());
        Response selected;
        if (!CallForResponse(bus_, calls_, kRemoteDesktop, "SelectDevices", session_, nullptr, options,
                             endReason_, whileWaiting_, selected, reason)) {
            return false;
        }
    }
    {
        // One monitor only, so a single stream is expected, and without the pointer drawn into its
        // pictures.
        std::vector<Option> options = {
            {"types", 'u', {}, kMonitor}, {"multiple", 'b', {}, 0}, {"cursor_mode", 'u', {}, kCursorHidden}};
        if (!remoteDesktop_) options.insert(options.end(), persistence.begin(), persistence.end());
        Response selected;
        if (!CallForResponse(bus_, calls_, kScreenCast, "SelectSources", session_, nullptr, options,
                             endReason_, whileWaiting_, selected, reason)) {
            return false;
        }
    }

    {
        Response started;
        if (!CallForResponse(bus_, calls_, kind, "Start", session_, "", {}, endReason_, whileWaiting_,
                             started, reason))
            return false;
        bool found = false;
        std::uint32_t devices = 0;
        // A restore token serves for one use, so the one given here takes the place of the one
        // passed in and is what the next start needs.
        r = ReadOptions(started.results.m, [&](const char* key, sd_bus_message* m) {
            if (std::strcmp(key, "streams") == 0) return ReadFirstStream(m, node_, size_, position_, found);
            if (std::strcmp(key, "restore_token") == 0) return ReadText(m, restoreToken_);
            if (std::strcmp(key, "devices") == 0) return ReadVariant(m, 'u', devices);
            return 0;
        });
        // A session without a stream is of no use, so it fails here, even though the portal
        // reported success.
        if (r < 0 || !found) {
            reason = "the portal started no stream";
            return false;
        }
        // The player may grant the screen and refuse the pointer; then the cast goes on and the
        // two pointer methods answer false.
        pointer_ = remoteDesktop_ && (devices & kPointer);
    }

    Error error;
    // Holds the descriptor read below, so it must live until that has been duplicated.
    Message reply;
    {
        Message call;
        r = sd_bus_message_new_method_call(bus_, &call.m, kPortal, kPortalPath, kScreenCast,
                                           "OpenPipeWireRemote");
        if (r >= 0) r = sd_bus_message_append(call.m, "o", session_.c_str());
        // This method answers directly in its reply, without a Request, so it gets no handle
        // token.
        if (r >= 0) r = AppendOptions(call.m, {});
        if (r >= 0) r = sd_bus_call(bus_, call.m, 0, &error.e, &reply.m);
    }
    int remote = -1;
    if (r >= 0) r = sd_bus_message_read(reply.m, "h", &remote);
    if (r < 0) {
        reason = "the portal opened no PipeWire remote: " + error.Text(r);
        return false;
    }
    // The message owns its descriptor.
    remote_ = fcntl(remote, F_DUPFD_CLOEXEC, 3);
    if (remote_ < 0) {
        reason = std::string("cannot keep the PipeWire remote: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool PortalSession::WatchSession(const std::string& path, std::string& reason) {
    // Dropping the slot ends the old watch. The call returns null, so the member holds no stale
    // slot if the new watch fails.
    closedWatch_ = sd_bus_slot_unref(closedWatch_);
    int r = sd_bus_match_signal(bus_, &closedWatch_, nullptr, path.c_str(), kSession, "Closed",
                                PortalWatch::OnClosed, this);
    if (r < 0) reason = std::string("cannot watch the portal's session: ") + std::strerror(-r);
    return r >= 0;
}

// Keeps the first reason, since later ones tend to follow from it: a portal that stops may also
// end the session or the connection.
void PortalSession::End(const char* reason) {
    if (endReason_.empty()) endReason_ = reason;
}

// Ownership passes to the caller, who must close the descriptor or hand it to something that does.
// A second call gives -1, and Close then has nothing left to close.
int PortalSession::TakePipeWireRemote() {
    int fd = remote_;
    remote_ = -1;
    return fd;
}

bool PortalSession::Poll() {
    // False before a successful Start and after Close, as well as once the session has ended.
    if (!started_ || !bus_) return false;
    // Bounded: a bus that keeps talking does not keep us.
    for (int i = 0; i < 64 && endReason_.empty(); ++i) {
        int r = sd_bus_process(bus_, nullptr);
        if (r < 0) End(kBusClosed);
        if (r <= 0) break;
    }
    // Asked even when nothing was left to handle, so a connection that closed quietly is noticed
    // too.
    if (sd_bus_is_open(bus_) <= 0) End(kBusClosed);
    return endReason_.empty();
}

// Sleeps until the bus or otherFd has something, the bus has a deadline of its own, or the limit
// is up. It handles nothing and does not say which of these happened, so the caller follows it
// with Poll and looks at its own descriptor.
void PortalSession::Wait(int otherFd, std::chrono::milliseconds limit) {
    pollfd fds[2];
    nfds_t count = 0;
    // A negative limit becomes 0, since poll would take a negative number as waiting without end.
    std::int64_t timeout = std::max<std::int64_t>(limit.count(), 0);
    // A closed bus is left out, and the wait then depends on otherFd and the limit.
    if (bus_ && sd_bus_is_open(bus_) > 0) {
        const int fd = sd_bus_get_fd(bus_);
        const int events = sd_bus_get_events(bus_);
        std::uint64_t until = 0;
        if (fd >= 0 && events >= 0) {
            fds[count++] = {fd, static_cast<short>(events), 0};
            // sd-bus gives a point in time on the monotonic clock, in microseconds, and the
            // highest value for none. It must be honoured, or the bus's own timeouts would be
            // handled late.
            if (sd_bus_get_timeout(bus_, &until) >= 0 && until != UINT64_MAX) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const std::uint64_t nowUsec = now.tv_sec * 1'000'000ull + now.tv_nsec / 1000;
                // Rounded up to whole milliseconds: 1500 µs left give (1500 + 999) / 1000 = 2 ms.
                // Rounding down would wake just before the deadline and then spin with waits of 0.
                // A deadline already past gives 0.
                const std::int64_t left =
                    until > nowUsec ? static_cast<std::int64_t>((until - nowUsec + 999) / 1000) : 0;
                timeout = std::min(timeout, left);
            }
        }
    }
    if (otherFd >= 0) fds[count++] = {otherFd, POLLIN, 0};
    // With no descriptor at all this is a plain sleep. The cap of a minute also keeps the number
    // within an int, so a longer limit can return early.
    poll(fds, count, static_cast<int>(std::min<std::int64_t>(timeout, 60'000)));
}

bool PortalSession::PointerMoveTo(double x, double y) {
    // Polling first handles a pending end of the session, so no call is sent to a portal already
    // known to be gone.
    if (!pointer_ || !Poll()) return false;
    // The position is within the stream node_, not on the desktop as a whole. After the session
    // come the empty options, the stream, x and y.
    return QuickCall(bus_, kPortalPath, kRemoteDesktop, "NotifyPointerMotionAbsolute", "oa{sv}udd",
                     session_.c_str(), 0, node_, x, y) >= 0;
}

// A press and its release are two calls; after a press that succeeded, the button stays down for
// the desktop until the release is sent.
bool PortalSession::PointerButton(bool right, bool down) {
    if (!pointer_ || !Poll()) return false;
    return QuickCall(bus_, kPortalPath, kRemoteDesktop, "NotifyPointerButton", "oa{sv}iu", session_.c_str(),
                     0, right ? kButtonRight : kButtonLeft, static_cast<std::uint32_t>(down ? 1 : 0)) >= 0;
}

void PortalSession::Close() {
    // A session the portal ended, or a portal gone, has nothing left to close.
    if (bus_ && !session_.empty() && endReason_.empty() && sd_bus_is_open(bus_) > 0) {
        // Must come while the bus is still open. The result is ignored: the connection goes next,
        // whatever the portal answers.
        QuickCall(bus_, session_.c_str(), kSession, "Close", nullptr);
    }
    // The watches point at this object and belong to the bus, so they go before it.
    closedWatch_ = sd_bus_slot_unref(closedWatch_);
    ownerWatch_ = sd_bus_slot_unref(ownerWatch_);
    // Sends what is still queued before closing, and returns null, which clears the member.
    if (bus_) bus_ = sd_bus_flush_close_unref(bus_);
    if (remote_ >= 0) close(remote_);
    remote_ = -1;
    // Counting can start over, because the next connection has another unique name and so other
    // request paths.
    calls_ = 0;
    session_.clear();
    remoteDesktop_ = false;
    pointer_ = false;
    node_ = 0;
    size_ = {};
    position_.reset();
    // The new token goes with the session, so it must be read before Close or the next Start if it
    // is to be kept.
    restoreToken_.clear();
    started_ = false;
    // Emptied so that the next Start does not take the old end for its own; whoever wants the
    // reason reads it before closing.
    endReason_.clear();
}
