/*
 * Runs one command in sway over its IPC socket and reports whether sway accepted it. Each call
 * makes its own connection, sends a framed message, reads the fixed-size reply header and then as
 * many payload bytes as that header announces. Sending and both reads go through one helper and
 * draw on one shared deadline, so a stalled peer cannot hold the caller for a full wait at each
 * step. No state is kept between calls.
 */
#include "platform/wayland/SwayCommand.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Spelled as single characters so that there is no terminating zero: sizeof is 6, which the
// framing below counts on.
constexpr char Magic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t RunCommand = 0;
// sway answers at once; one that does not is not waited for.
constexpr auto Patience = std::chrono::milliseconds(1000);

// Closes the descriptor on every return path; -1 means there is nothing to close.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// Sends or receives all of `size` bytes before the deadline.
bool Transfer(int fd, char* data, std::size_t size, bool sending,
              std::chrono::steady_clock::time_point deadline) {
    while (size > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a whole millisecond left rounds down to 0 and counts as the deadline passed.
        pollfd wait{fd, static_cast<short>(sending ? POLLOUT : POLLIN), 0};
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
        // MSG_DONTWAIT keeps the call from blocking past the deadline if the readiness poll
        // reported is gone; EAGAIN then leads back to poll. MSG_NOSIGNAL turns a closed peer into
        // an error instead of a SIGPIPE that could end the process.
        const ssize_t done = sending ? ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT)
                                     : ::recv(fd, data, size, MSG_DONTWAIT);
        if (done < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero from recv means the peer closed before all the bytes came, so a partial read is a
        // failure.
        if (done <= 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}
}  // namespace

// Looks at the environment only; nothing is connected, so a command may still fail after this
// returns true.
bool SwaySession() {
    const char* path = std::getenv("SWAYSOCK");
    return path != nullptr && path[0] != '\0';
}

// `reason` is written only on failure.
bool RunSwayCommand(const std::string& command, std::string& reason) {
    const char* path = std::getenv("SWAYSOCK");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which makes the strcpy below fit: with a
    // 108-byte sun_path, 107 characters pass and 108 are refused.
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= sizeof address.sun_path) {
        reason = "no sway socket (SWAYSOCK)";
        return false;
    }
    std::strcpy(address.sun_path, path);
    Socket socket;
    // A local socket connects at once or not at all; what follows waits only as long as poll says.
    socket.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket.fd < 0 ||
        ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        reason = std::string("sway does not answer at ") + path + ": " + std::strerror(errno);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    // The message: the magic, the payload's length and the message's type (native order), the payload.
    std::string message(Magic, sizeof Magic);
    const std::uint32_t header[2] = {static_cast<std::uint32_t>(command.size()), RunCommand};
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    message += command;
    if (!Transfer(socket.fd, message.data(), message.size(), true, deadline)) {
        reason = "sway took no command";
        return false;
    }
    // 6 bytes of magic and two 4-byte fields: 14 bytes, read before the payload's length is known.
    char replyHeader[sizeof Magic + sizeof header];
    std::uint32_t replyFields[2] = {0, 0};
    if (!Transfer(socket.fd, replyHeader, sizeof replyHeader, false, deadline) ||
        std::memcmp(replyHeader, Magic, sizeof Magic) != 0) {
        reason = "sway did not answer the command";
        return false;
    }
    // Copied out because the fields start at offset 6, which is not aligned for a 32-bit read.
    std::memcpy(replyFields, replyHeader + sizeof Magic, sizeof replyFields);
    // The length comes from the peer, so it is bounded before it sizes the buffer below.
    if (replyFields[1] != RunCommand || replyFields[0] > 65536) {
        reason = "sway answered something else";
        return false;
    }
    std::string reply(replyFields[0], '\0');
    if (!Transfer(socket.fd, reply.data(), reply.size(), false, deadline)) {
        reason = "sway's answer broke off";
        return false;
    }
    // [{"success": true}], or false with an "error".
    if (reply.find("\"success\": true") == std::string::npos &&
        reply.find("\"success\":true") == std::string::npos) {
        reason = "sway refused \"" + command + "\": " + reply;
        return false;
    }
    return true;
}
