#pragma once
// Faults of the file system for tests: a full disk, and a FIFO where a file was expected.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <future>
#include <string>

// While it lives, every write that would make a file longer than `bytes` fails with
// EFBIG, as writes fail on a full disk; unlike a read-only folder this holds for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// Runs `call`, which is handed the FIFO at `fifo`; answers whether it came back on
// its own. A call still blocked after a long while is freed (a writer opens the FIFO
// and closes it again, so the reader sees its end) so that the test fails instead of hanging.
inline bool ReturnsWithoutBlocking(const std::string& fifo, const std::function<void()>& call) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return true;
    for (;;) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        if (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) return false;
    }
}
