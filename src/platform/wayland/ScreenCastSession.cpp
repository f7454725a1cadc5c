#include "platform/wayland/ScreenCastSession.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

#include <systemd/sd-bus.h>

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kScreenCast[] = "org.freedesktop.portal.ScreenCast";
constexpr std::uint32_t kMonitor = 1;
constexpr std::uint32_t kCursorHidden = 1;
constexpr std::uint32_t kPersistUntilRevoked = 2;
// The portal answers once the player has chosen; with no chooser that is at once, but a
// desktop that asks may wait for them.
constexpr auto kAnswerTimeout = std::chrono::seconds(60);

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
    std::string Text(int r) const {
        if (sd_bus_error_is_set(&e)) return std::string(e.name) + ": " + (e.message ? e.message : "");
        return std::strerror(-r);
    }
};

// One entry of a method's a{sv} options.
struct Option {
    const char* key;
    char type;  // 's', 'u' or 'b'
    std::string text = {};
    std::uint32_t number = 0;
};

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

// A string or object path held in a variant.
int ReadText(sd_bus_message* m, std::string& out) {
    char type = 0;
    const char* contents = nullptr;
    int r = sd_bus_message_peek_type(m, &type, &contents);
    if (r < 0) return r;
    if (!contents || (std::strcmp(contents, "s") != 0 && std::strcmp(contents, "o") != 0)) return 0;
    const char* text = nullptr;
    r = sd_bus_message_enter_container(m, 'v', contents);
    if (r >= 0) r = sd_bus_message_read_basic(m, contents[0], &text);
    if (r >= 0) r = sd_bus_message_exit_container(m);
    if (r < 0) return r;
    out = text ? text : "";
    return 1;
}

// The node of the first stream of Start's "streams", a(ua{sv}).
int ReadFirstNode(sd_bus_message* m, std::uint32_t& node, bool& found) {
    int r = sd_bus_message_enter_container(m, 'v', "a(ua{sv})");
    if (r >= 0) r = sd_bus_message_enter_container(m, 'a', "(ua{sv})");
    if (r < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'r', "ua{sv}")) > 0) {
        std::uint32_t id = 0;
        r = sd_bus_message_read(m, "u", &id);
        if (r >= 0) r = sd_bus_message_skip(m, "a{sv}");
        if (r >= 0) r = sd_bus_message_exit_container(m);
        if (r < 0) return r;
        if (!found) node = id;
        found = true;
    }
    if (r >= 0) r = sd_bus_message_exit_container(m);
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r < 0 ? r : 1;
}

// The portal's methods answer through a Request object's Response signal, (u code, a{sv} results).
struct Response {
    bool came = false;
    std::uint32_t code = 0;
    Message results;  // read up to the results
};

int OnResponse(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* response = static_cast<Response*>(data);
    if (response->came) return 0;
    if (sd_bus_message_read(m, "u", &response->code) < 0) response->code = 2;
    response->results.m = sd_bus_message_ref(m);
    response->came = true;
    return 0;
}

// Calls a ScreenCast method whose answer comes as a Response, and waits for it.
// `calls` counts the calls on this bus connection: the tokens of its requests differ by it.
bool CallForResponse(sd_bus* bus, std::uint32_t& calls, const char* method, const std::string& session,
                     const char* extraString, std::vector<Option> options, Response& response,
                     std::string& reason) {
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0 || !unique || unique[0] != ':') {
        reason = "no name on the session bus";
        return false;
    }
    std::string sender = unique + 1;
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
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
    struct SlotGuard {
        sd_bus_slot* s;
        ~SlotGuard() { sd_bus_slot_unref(s); }
    } guard{slot};

    Message call;
    r = sd_bus_message_new_method_call(bus, &call.m, kPortal, kPortalPath, kScreenCast, method);
    if (r >= 0 && !session.empty()) r = sd_bus_message_append(call.m, "o", session.c_str());
    if (r >= 0 && extraString) r = sd_bus_message_append(call.m, "s", extraString);
    options.push_back({"handle_token", 's', token});
    if (r >= 0) r = AppendOptions(call.m, options);
    Error error;
    Message reply;
    if (r >= 0) r = sd_bus_call(bus, call.m, 0, &error.e, &reply.m);
    if (r < 0) {
        reason = std::string("the portal's ") + method + " failed: " + error.Text(r);
        return false;
    }

    auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!response.came) {
        r = sd_bus_process(bus, nullptr);
        if (r < 0) {
            reason = std::string("the session bus failed: ") + std::strerror(-r);
            return false;
        }
        if (r > 0) continue;
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            reason = std::string("the portal did not answer ") + method;
            return false;
        }
        sd_bus_wait(bus, std::chrono::duration_cast<std::chrono::microseconds>(left).count());
    }
    if (response.code != 0) {
        reason = std::string("the portal's ") + method +
                 (response.code == 1 ? " was cancelled" : " ended with an error") + " (response " +
                 std::to_string(response.code) + ")";
        return false;
    }
    return true;
}

}  // namespace

ScreenCastSession::ScreenCastSession() = default;

ScreenCastSession::~ScreenCastSession() { Stop(); }

bool ScreenCastSession::Start(const std::string& restoreToken, std::string& reason) {
    std::string token = restoreToken;  // it may be our own, which a new start replaces
    Stop();
    restoreToken_.clear();
    if (StartOrFail(token, reason)) return true;
    Stop();
    return false;
}

bool ScreenCastSession::StartOrFail(const std::string& restoreToken, std::string& reason) {
    int r = sd_bus_open_user(&bus_);
    if (r < 0) {
        reason = std::string("no session bus: ") + std::strerror(-r);
        return false;
    }

    {
        Response created;
        std::string handleToken = "zentaro" + std::to_string(getpid());
        if (!CallForResponse(bus_, calls_, "CreateSession", "", nullptr,
                             {{"session_handle_token", 's', handleToken}}, created, reason)) {
            return false;
        }
        r = ReadOptions(created.results.m, [this](const char* key, sd_bus_message* m) {
            return std::strcmp(key, "session_handle") == 0 ? ReadText(m, session_) : 0;
        });
        if (r < 0 || session_.empty()) {
            reason = "the portal made no session";
            return false;
        }
    }

    {
        std::vector<Option> options = {{"types", 'u', {}, kMonitor},
                                       {"multiple", 'b', {}, 0},
                                       {"cursor_mode", 'u', {}, kCursorHidden},
                                       {"persist_mode", 'u', {}, kPersistUntilRevoked}};
        if (!restoreToken.empty()) options.push_back({"restore_token", 's', restoreToken});
        Response selected;
        if (!CallForResponse(bus_, calls_, "SelectSources", session_, nullptr, options, selected, reason))
            return false;
    }

    std::uint32_t node = 0;
    {
        Response started;
        if (!CallForResponse(bus_, calls_, "Start", session_, "", {}, started, reason)) return false;
        bool found = false;
        r = ReadOptions(started.results.m, [&](const char* key, sd_bus_message* m) {
            if (std::strcmp(key, "streams") == 0) return ReadFirstNode(m, node, found);
            if (std::strcmp(key, "restore_token") == 0) return ReadText(m, restoreToken_);
            return 0;
        });
        if (r < 0 || !found) {
            reason = "the portal started no stream";
            return false;
        }
    }

    Error error;
    Message reply;
    {
        Message call;
        r = sd_bus_message_new_method_call(bus_, &call.m, kPortal, kPortalPath, kScreenCast,
                                           "OpenPipeWireRemote");
        if (r >= 0) r = sd_bus_message_append(call.m, "o", session_.c_str());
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
    int fd = fcntl(remote, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) {
        reason = std::string("cannot keep the PipeWire remote: ") + std::strerror(errno);
        return false;
    }
    return stream_.Open(fd, node, reason);
}

void ScreenCastSession::Stop() {
    stream_.Close();
    if (bus_ && !session_.empty()) {
        sd_bus_call_method(bus_, kPortal, session_.c_str(), "org.freedesktop.portal.Session", "Close",
                           nullptr, nullptr, "");
    }
    session_.clear();
    if (bus_) bus_ = sd_bus_flush_close_unref(bus_);
}
